/*
 * Gives a form its top-level window and the peer that drives it. The window stacks an optional
 * menu bar above a client area, which holds the controls, and reports closing, sizing, moving and
 * activation through the relay. The peer turns border style, state, modality and owner into the
 * toolkit's terms. The sizes it is given and reports are the client area's, with the menu's height
 * added for the window. The toolkit hides a window when its flags or owner change, so the peer
 * shows it again if it was visible.
 */
#include "platform/gui/qt/qt_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "platform/gui/qt/qt_application.h"
#include "platform/gui/qt/qt_menus.h"

namespace gui::qt {
namespace {

// bsNone ... bsSizeToolWin, and the border icons' bits.
enum : int32_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// Bits to be combined: 3 is the system menu with a minimise button.
enum : uint32_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

// The top-level window of the widget a handle names (its address, or a window's native id),
// when it is one of this application's; else nil. The handle is compared, never followed.
QWidget* windowNamedBy(intptr_t handle) {
  // Widgets without a native window have the id 0, so zero must never be looked up.
  if (handle == 0) return nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (reinterpret_cast<intptr_t>(widget) == handle) return widget->window();
    // Asks for the id without making one; the plain winId would create a native window for each
    // widget tested.
    if (widget->isWindow() && widget->internalWinId() != 0 && static_cast<intptr_t>(widget->internalWinId()) == handle)
      return widget;
  }
  return nullptr;
}

// The window reports what the window system and the user do to it; closing is asked, never
// done here.
class FormWindow : public QWidget {
 public:
  FormWindow() : client_(new QWidget(this)) {}
  QWidget* client() const noexcept { return client_; }
  void setRelay(Relay* relay) noexcept { relay_ = relay; }

  void setMenuBar(QMenuBar* bar) {
    if (bar_ == bar) return;
    if (bar_) {
      // The old bar is let go, not deleted: it is left hidden and without a parent.
      bar_->hide();
      bar_->setParent(nullptr);
    }
    bar_ = bar;
    if (bar_) {
      bar_->setParent(this);
      bar_->show();
    }
    // Asks for the client's present height plus the new bar's: 300 with a bar of 24 makes 324, and
    // without a bar 300 again.
    resize(width(), client_->height() + menuHeight());
    // The resize may change nothing, or its event may wait while the window is hidden, so the
    // children are placed here as well.
    placeChildren();
  }
  int menuHeight() const { return bar_ ? bar_->sizeHint().height() : 0; }
  void resizeClient(int width, int height) { resize(width, height + menuHeight()); }
  // The frame's place: the toolkit learns the frame's size only when the window shows, so
  // the place is taken again then.
  void placeFrame(QPoint at) {
    framePlace_ = at;
    // Moves made between here and the restore are our own, and moveEvent ignores them. The old
    // value is put back, not false, so that a nested call doesn't end the outer one's guard.
    const bool was = applying_;
    applying_ = true;
    move(at);
    applying_ = was;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window stays open; the component decides what follows from the request.
    event->ignore();
    if (ControlEvents* events = relay_ ? relay_->events() : nullptr) events->closeRequested();
  }
  void resizeEvent(QResizeEvent*) override {
    // The children come first, so that the size reported is the client's new one.
    placeChildren();
    if (ControlEvents* events = relay_ ? relay_->events() : nullptr)
      events->resized(client_->width(), client_->height());
  }
  void moveEvent(QMoveEvent*) override {
    if (applying_ || !isVisible()) return;  // our own placing, not the user's
    framePlace_ = pos();
    if (ControlEvents* events = relay_ ? relay_->events() : nullptr) events->moved(x(), y());
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // A move by the toolkit while showing would otherwise leave the frame beside the place asked
    // for.
    if (pos() != framePlace_) placeFrame(framePlace_);
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (ControlEvents* events = relay_ ? relay_->events() : nullptr) events->activeChanged(isActiveWindow());
  }

 private:
  void placeChildren() {
    const int menu = menuHeight();
    if (bar_) bar_->setGeometry(0, 0, width(), menu);
    client_->setGeometry(0, menu, width(), std::max(height() - menu, 0));
  }

  QWidget* client_;
  // Falls to nil by itself when the bar is deleted elsewhere; the menu height is then zero.
  QPointer<QMenuBar> bar_;
  QPointer<Relay> relay_;
  // The last place asked for or reached by the user's own move, which showEvent restores.
  QPoint framePlace_;
  bool applying_ = false;
};

class QtFormPeer final : public FormPeer, public QtControlPeer {
 public:
  explicit QtFormPeer(ControlEvents& events) : QtFormPeer(new FormWindow, events) {}

  // Controls go on the client area, so their top edge starts below the menu.
  QWidget* container() const noexcept override { return window_->client(); }

  void setBounds(const Rect& b) override {
    window_->placeFrame(QPoint(b.Left, b.Top));
    // A fixed size bars the user from sizing the window, and each new set of bounds fixes it
    // afresh. The menu's height is added in both cases.
    if (fixedSize_) window_->setFixedSize(std::max(b.Width, 0), std::max(b.Height, 0) + window_->menuHeight());
    else window_->resizeClient(std::max(b.Width, 0), std::max(b.Height, 0));
  }
  void setColor(std::optional<uint32_t> rgb) override {
    QPalette palette = window_->palette();
    if (rgb) palette.setColor(QPalette::Window, toQColor(*rgb));
    else palette.setColor(QPalette::Window, QApplication::palette(window_).color(QPalette::Window));
    window_->setPalette(palette);
  }

  void setBorderStyle(int32_t style, uint32_t icons) override {
    Qt::WindowFlags flags = Qt::Window;
    if (style == bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      // Switches off the toolkit's default title bar buttons, so that only those added below
      // appear.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (style == bsToolWindow || style == bsSizeToolWin) flags = (flags & ~Qt::Window) | Qt::Tool;
      if (style == bsDialog) flags = (flags & ~Qt::Window) | Qt::Dialog;
      if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      // Of the icons 7, a bsSizeable window gets close, minimise and maximise, bsSingle loses
      // maximise, and a dialog or tool window keeps only close.
      const bool dialog = style == bsDialog || style == bsToolWindow || style == bsSizeToolWin;
      if ((icons & biMinimize) && !dialog) flags |= Qt::WindowMinimizeButtonHint;
      if ((icons & biMaximize) && !dialog && style != bsSingle) flags |= Qt::WindowMaximizeButtonHint;
      if (icons & biHelp) flags |= Qt::WindowContextHelpButtonHint;
    }
    // The flags are built from nothing here, so the wish to stay on top has to be added again from
    // its own field.
    if (stayOnTop_) flags |= Qt::WindowStaysOnTopHint;
    const bool sizeable = style == bsSizeable || style == bsSizeToolWin;
    fixedSize_ = !sizeable;
    if (!fixedSize_) {
      // Lifts the limits an earlier fixed size left behind. A style that isn't sizeable only sets
      // fixedSize_, which the next setBounds acts on.
      window_->setMinimumSize(0, 0);
      window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    applyFlags(flags);
  }
  void setStayOnTop(bool onTop) override {
    stayOnTop_ = onTop;
    applyFlags(onTop ? window_->windowFlags() | Qt::WindowStaysOnTopHint
                     : window_->windowFlags() & ~Qt::WindowStaysOnTopHint);
  }
  void setWindowState(int32_t state) override {
    // Only these two bits are replaced; others, such as full screen, stay. 1 minimises, 2
    // maximises, and any other value restores the normal size.
    Qt::WindowStates states = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1) states |= Qt::WindowMinimized;
    if (state == 2) states |= Qt::WindowMaximized;
    window_->setWindowState(states);
  }
  void setModal(bool modal) override {
    const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
    // Spares a visible window a needless hide and show.
    if (window_->windowModality() == modality) return;
    // The toolkit takes a change of modality only while the window is hidden.
    const bool visible = window_->isVisible();
    if (visible) window_->hide();
    window_->setWindowModality(modality);
    if (visible) window_->show();
  }
  void activate() override {
    // A headless platform stacks no windows and says so for each raise asked of it.
    if (displayUsable()) window_->raise();
    window_->activateWindow();
  }
  bool active() override { return window_->isActiveWindow(); }
  void setMenu(MenuPeer* menu) override { window_->setMenuBar(menu ? menuBarOf(*menu) : nullptr); }
  void setOwnerWindow(intptr_t handle) override {
    QWidget* owner = windowNamedBy(handle);
    // A window can't be its own parent.
    if (owner == window_) owner = nullptr;
    if (window_->parentWidget() == owner) return;
    // A window with a parent is the toolkit's owned window; reparenting hides it.
    const bool visible = window_->isVisible();
    // The flags are passed along because reparenting without them would turn the window into a
    // plain child inside its owner.
    window_->setParent(owner, window_->windowFlags());
    if (visible) window_->show();
  }

 private:
  QtFormPeer(FormWindow* window, ControlEvents& events) : QtControlPeer(window, events), window_(window) {
    window_->setRelay(&relay());
  }

  void applyFlags(Qt::WindowFlags flags) {
    // Setting even the same flags could hide the window, so unchanged ones are left alone.
    if (window_->windowFlags() == flags) return;
    const bool visible = window_->isVisible();
    window_->setWindowFlags(flags);  // hides the window
    if (visible) window_->show();
  }

  FormWindow* window_;
  bool fixedSize_ = false;
  bool stayOnTop_ = false;
};

}  // namespace

std::unique_ptr<FormPeer> makeFormPeer(ControlEvents& events) { return std::make_unique<QtFormPeer>(events); }

}  // namespace gui::qt
