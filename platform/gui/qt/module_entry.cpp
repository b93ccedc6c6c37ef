// The module's table over the toolkit.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QScreen>

#include "platform/gui/gui_module.h"
#include "platform/gui/qt/qt_application.h"
#include "platform/gui/qt/qt_code_editor.h"
#include "platform/gui/qt/qt_controls.h"
#include "platform/gui/qt/qt_common_dialogs.h"
#include "platform/gui/qt/qt_form.h"
#include "platform/gui/qt/qt_keys.h"
#include "platform/gui/qt/qt_menus.h"
#include "platform/gui/qt/qt_message_box.h"
#include "platform/gui/qt/qt_timer.h"

namespace gui::qt {
namespace {

// Holds no data of its own; the methods pass straight to Qt or to free functions in this
// namespace. Where a method and a free function share a name, the qt:: prefix is needed: without
// it the call would find the method itself and recurse.
class QtGuiModule final : public GuiModule {
 public:
  // The sense is turned round here: ensureApplication gives null and fills problem on failure,
  // while the caller gets the text on failure and an empty optional on success.
  std::optional<std::string> startApplication() override {
    std::string problem;
    if (!ensureApplication(&problem)) return problem;
    return std::nullopt;
  }
  bool displayUsable() override { return qt::displayUsable(); }
  bool onGuiThread() override { return qt::onGuiThread(); }
  void endApplication() override { qt::endApplication(); }

  // Uses the dispatcher of the calling thread, so it gives false at once on a thread that has
  // none. With waitForMore the call blocks until an event arrives if none is pending; otherwise it
  // handles what is there and returns. The result tells whether something was handled.
  bool processEvents(bool waitForMore) override {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return false;
    return dispatcher->processEvents(waitForMore ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  }
  void runEventLoop() override { QCoreApplication::exec(); }
  void quitEventLoop() override { QCoreApplication::quit(); }
  // The queued connection makes the task run from the application's event loop in its own thread,
  // even when the caller is already on that thread, so a task never runs inside post itself.
  void post(std::function<void()> task) override {
    // Without an application (a thread may post after its end) there is no loop to run it.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
  }

  ScreenInfo screen() override {
    ScreenInfo info;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      info.Width = screen->geometry().width();
      info.Height = screen->geometry().height();
      // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96, where a
      // bare cast would give 95. Without a primary screen the defaults of ScreenInfo are returned.
      info.PixelsPerInch = static_cast<int32_t>(screen->logicalDotsPerInch() + 0.5);
    }
    return info;
  }
  // Links neighbours pairwise. A peer without a native widget is skipped and previous stays put,
  // so for A, none, C the link made is A to C and the chain doesn't break.
  void setTabOrder(const std::vector<ControlPeer*>& chain) override {
    QWidget* previous = nullptr;
    for (ControlPeer* peer : chain) {
      auto* widget = static_cast<QWidget*>(peer->nativeHandle());
      if (previous && widget) QWidget::setTabOrder(previous, widget);
      if (widget) previous = widget;
    }
  }
  std::vector<std::string> fontFamilies() override {
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
    return families;
  }
  void setScreenCursor(int32_t cursor) override {
    // Qt keeps override cursors on a stack. Popping one before pushing the next makes repeated
    // calls replace the cursor rather than pile up, and lets a later 0 bring back the widgets' own
    // cursors.
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (cursor != 0) QGuiApplication::setOverrideCursor(QCursor(cursorShape(cursor)));
  }

  ui::DialogResult messageBox(const ui::MessageBoxRequest& request) override { return showMessageBox(request); }
  int32_t messageDialog(const ui::MessageDialogRequest& request) override { return showMessageDialog(request); }
  std::optional<std::string> askText(const ui::TextRequest& request) override { return qt::askText(request); }
  std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) override {
    return qt::chooseDirectory(request);
  }
  std::optional<ui::FileChoice> chooseFile(const ui::FileRequest& request) override { return qt::chooseFile(request); }
  std::optional<ui::ColorChoice> chooseColor(const ui::ColorRequest& request) override {
    return qt::chooseColor(request);
  }
  std::optional<ui::Font> chooseFont(const ui::FontRequest& request) override { return qt::chooseFont(request); }
  std::optional<ui::PrintChoice> choosePrinter(const ui::PrintRequest& request) override {
    return qt::choosePrinter(request);
  }
  std::optional<ui::PageLayout> choosePageSetup(const ui::PageSetupRequest& request) override {
    return qt::choosePageSetup(request);
  }
  bool openFindDialog(const ui::FindRequest& request, ui::FindListener listener) override {
    return qt::openFindDialog(request, std::move(listener));
  }

  std::unique_ptr<FormPeer> createForm(ControlEvents& events) override { return makeFormPeer(events); }
  std::unique_ptr<ControlPeer> createControl(ControlKind kind, ControlEvents& events) override {
    return makeControlPeer(kind, events);
  }
  std::unique_ptr<MenuPeer> createMenu(bool bar) override { return makeMenuPeer(bar); }
  std::unique_ptr<MenuItemPeer> createMenuItem(MenuItemEvents& events) override { return makeMenuItemPeer(events); }
  std::unique_ptr<TimerPeer> createTimer(TimerEvents& events) override { return makeTimerPeer(events); }
  // Gives null when the memo's native widget is not a QPlainTextEdit, so the caller must test the
  // result.
  std::unique_ptr<CodeEditorPeer> createCodeEditor(ControlPeer& memo, CodeEditorEvents& events) override {
    return makeCodeEditor(memo, events);
  }
};

}  // namespace
}  // namespace gui::qt

// C linkage and default visibility keep the symbol findable under its plain name. A caller with
// another interface version gets null instead of a table whose layout may differ. The module is a
// static object, so the caller must not delete it.
extern "C" __attribute__((visibility("default"))) gui::GuiModule* scriptel_gui_module(int interfaceVersion) {
  static gui::qt::QtGuiModule module;
  return interfaceVersion == gui::kModuleInterfaceVersion ? &module : nullptr;
}
