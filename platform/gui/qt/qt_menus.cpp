/*
 * Builds menus from the toolkit's actions, with one peer for a menu and one for an item. An item
 * peer owns a relay object, which in turn owns the action; a click runs from the action through
 * the relay to the component's events. Inserting an item puts its action into the menu's own
 * widget or into the parent item's submenu, and the item remembers that container so it can be
 * taken out again. Widgets and relays are deleted from the event loop, because a peer may be
 * destroyed while its own click is still being delivered.
 */
#include "platform/gui/qt/qt_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/gui/qt/qt_keys.h"
#include "platform/gui/qt/qt_peer.h"

namespace gui::qt {
namespace {

// Carries an item's clicks to its component while the item is there; a click's handler
// may free the item, so the relay outlives it and goes from the event loop.
class ItemRelay : public QObject {
 public:
  explicit ItemRelay(MenuItemEvents* events) : events_(events) {}
  void detach() noexcept { events_ = nullptr; }
  void clicked() {
    if (events_) events_->clicked();
  }

 private:
  // Null once the peer is gone; a click that arrives after that is dropped.
  MenuItemEvents* events_;
};

class QtMenuItemPeer final : public MenuItemPeer {
 public:
  explicit QtMenuItemPeer(MenuItemEvents& events) : relay_(new ItemRelay(&events)) {
    // As a child of the relay the action dies with it, so the raw action_ pointer holds as long as
    // the relay does.
    action_ = new QAction(relay_);
    QObject::connect(action_, &QAction::triggered, relay_, [relay = relay_.data()] { relay->clicked(); });
  }
  ~QtMenuItemPeer() override {
    if (!relay_) return;
    relay_->detach();
    // Taken out at once, since the deletion below is deferred and the menu would go on showing the
    // item until then.
    if (container_) container_->removeAction(action_);
    relay_->deleteLater();  // with the action and its submenu
  }

  QAction* action() const noexcept { return action_; }
  QWidget* container() const noexcept { return container_; }
  void setContainer(QWidget* container) noexcept { container_ = container; }
  // The submenu that holds this item's own items, made on first need.
  QMenu* submenu() {
    if (!action_->menu()) {
      auto* menu = new QMenu;
      // QAction::setMenu does not take ownership, so the submenu is tied to the relay's end
      // instead.
      QObject::connect(relay_, &QObject::destroyed, menu, &QObject::deleteLater);
      action_->setMenu(menu);
    }
    return action_->menu();
  }

  void setCaption(std::string_view caption) override {
    // A caption of exactly "-" makes a separator; setting another caption later turns the item
    // back into an ordinary one.
    action_->setSeparator(caption == "-");
    action_->setText(toQString(caption));
  }
  void setShortCut(uint16_t shortCut) override { action_->setShortcut(shortCutSequence(shortCut)); }
  void setChecked(bool checked) override {
    // A check mark needs a checkable action, so that comes first. A plain item that is unchecked
    // stops being checkable, which keeps the toolkit from ticking it by itself on a click.
    action_->setCheckable(checked || radio_);
    action_->setChecked(checked);
  }
  void setRadioItem(bool radio) override {
    radio_ = radio;
    if (radio) action_->setCheckable(true);
  }
  void setEnabled(bool enabled) override { action_->setEnabled(enabled); }
  void setVisible(bool visible) override { action_->setVisible(visible); }
  void setDefault(bool isDefault) override {
    QFont font = action_->font();
    font.setBold(isDefault);
    action_->setFont(font);
  }
  void setHint(std::string_view hint) override { action_->setStatusTip(toQString(hint)); }
  void* nativeHandle() override { return action_; }

 private:
  QPointer<ItemRelay> relay_;
  QAction* action_;
  QPointer<QWidget> container_;
  bool radio_ = false;
};

class QtMenuPeer final : public MenuPeer {
 public:
  explicit QtMenuPeer(bool bar) {
    if (bar) widget_ = new QMenuBar;
    else widget_ = new QMenu;
  }
  ~QtMenuPeer() override {
    if (!widget_) return;
    widget_->hide();
    widget_->deleteLater();
  }

  // Null for a popup menu, and also once the widget has been destroyed.
  QMenuBar* bar() const noexcept { return qobject_cast<QMenuBar*>(widget_); }

  void insertItem(MenuItemPeer& peer, MenuItemPeer* parent, int32_t index) override {
    auto& item = static_cast<QtMenuItemPeer&>(peer);
    QWidget* target = parent ? static_cast<QtMenuItemPeer*>(parent)->submenu() : widget_.data();
    // Leaving the old container comes before the list is read, so the index counts the other items
    // only. Moving A to index 2 in A, B, C leaves B, C; 2 is past the end, so A is appended and
    // the order is B, C, A.
    if (item.container()) item.container()->removeAction(item.action());
    const QList<QAction*> present = target->actions();
    // A null action makes insertAction append, which is what a negative or too large index leads
    // to.
    QAction* before = index >= 0 && index < present.size() ? present[index] : nullptr;
    target->insertAction(before, item.action());
    item.setContainer(target);
  }
  void removeItem(MenuItemPeer& peer) override {
    auto& item = static_cast<QtMenuItemPeer&>(peer);
    if (item.container()) item.container()->removeAction(item.action());
    // The action itself lives on with its peer and can be inserted again.
    item.setContainer(nullptr);
  }
  void popup(int32_t x, int32_t y) override {
    // Takes screen coordinates and returns when the menu closes; on a menu bar it does nothing.
    if (auto* menu = qobject_cast<QMenu*>(widget_)) menu->exec(QPoint(x, y));
  }
  void* nativeHandle() override { return widget_.data(); }

 private:
  // The widget can be destroyed from outside, for instance by a window that owns it, and this
  // pointer then turns null.
  QPointer<QWidget> widget_;
};

}  // namespace

std::unique_ptr<MenuPeer> makeMenuPeer(bool bar) { return std::make_unique<QtMenuPeer>(bar); }
std::unique_ptr<MenuItemPeer> makeMenuItemPeer(MenuItemEvents& events) { return std::make_unique<QtMenuItemPeer>(events); }
QMenuBar* menuBarOf(MenuPeer& menu) { return static_cast<QtMenuPeer&>(menu).bar(); }

}  // namespace gui::qt
