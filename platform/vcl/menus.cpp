/*
 * Builds trees of menu items and mirrors them in GUI widgets, called peers. A menu owns a hidden
 * root item, items hold their children in order, and setters for what a widget shows store the
 * value first and pass it on if a peer exists. Peers are made when PeerNeeded is first called,
 * which walks the tree with CreatePeers; after that, Insert reaches new items through ItemChanged.
 * Item peers must go before the menu's peer, because each is taken out of it on destruction.
 */
#include "platform/vcl/menus.h"

#include <algorithm>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/public_methods.h"

namespace vcl {
namespace {

[[noreturn]] void raiseMenuError(rtl::Msg id) { throw EMenuError(std::string(rtl::messageText(id))); }

// A caption as it reads without its accelerator marks.
std::string withoutMarks(std::string_view caption) {
  // A mark is dropped and the character after it kept, so "&Open" gives "Open" and "A&&B" gives
  // "A&B". A lone mark at the end is dropped.
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    plain += caption[i];
  }
  return plain;
}

}  // namespace

VCL_ENUM_TYPE_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter")

// ---- TMenuItem

const TClass& TMenuItem::staticClass() {
  using Self = TMenuItem;
  // The numbers given with the properties equal the member initialisers in the header; change both
  // together.
  static const TClass info(
      "TMenuItem", &TComponent::staticClass(), []() -> TObject* { return new TMenuItem(nullptr); },
      {publishedProperty<&Self::Action, &Self::SetAction>("Action"),
       publishedProperty<&Self::AutoCheck, &Self::AutoCheck>("AutoCheck", 0),
       publishedProperty<&Self::Caption, &Self::SetCaption>("Caption"),
       publishedProperty<&Self::Checked, &Self::SetChecked>("Checked", 0),
       publishedProperty<&Self::Default, &Self::SetDefault>("Default", 0),
       publishedProperty<&Self::Enabled, &Self::SetEnabled>("Enabled", 1),
       publishedProperty<&Self::GroupIndex, &Self::SetGroupIndex>("GroupIndex", 0),
       publishedProperty<&Self::HelpContext, &Self::HelpContext>("HelpContext", 0),
       publishedProperty<&Self::Hint, &Self::SetHint>("Hint"),
       publishedProperty<&Self::ImageIndex, &Self::ImageIndex>("ImageIndex", -1),
       publishedProperty<&Self::ImageName, &Self::ImageName>("ImageName"),
       publishedProperty<&Self::RadioItem, &Self::SetRadioItem>("RadioItem", 0),
       publishedProperty<&Self::ShortCut, &Self::SetShortCut>("ShortCut", 0),
       publishedProperty<&Self::Visible, &Self::SetVisible>("Visible", 1),
       publishedProperty<&Self::OnClick, &Self::OnClick>("OnClick")},
      {publicMethod<&Self::Add>("Add"), publicMethod<&Self::Clear>("Clear"), publicMethod<&Self::Click>("Click"),
       publicMethod<&Self::Delete>("Delete"), publicMethod<&Self::Find>("Find"), publicMethod<&Self::IndexOf>("IndexOf"),
       publicMethod<&Self::Insert>("Insert"), publicMethod<&Self::Remove>("Remove")});
  return info;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this the item would keep a pointer to an action that is being removed.
  if (Operation == TOperation::opRemove && AComponent == FAction) FAction = nullptr;
}

TMenuItem::~TMenuItem() {
  // Children go while this item is still linked to its parent and menu; each one's destructor
  // takes it out of FItems.
  Clear();
  removeFromParent();
  FPeer.reset();
}

TMenuItem* TMenuItem::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) raiseMenuError(rtl::Msg::SMenuIndexError);
  return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Insert(int32_t Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent || Item == this) raiseMenuError(rtl::Msg::SMenuReinserted);
  if (Index < 0 || Index > Count()) raiseMenuError(rtl::Msg::SMenuIndexError);
  // A cycle would make the walks up the parents, here and in GetParentMenu, run forever.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) raiseMenuError(rtl::Msg::SMenuReinserted);  // an item cannot hold its own parent
  FItems.insert(FItems.begin() + Index, Item);
  // The parent link has to be set before ItemChanged, as placing the new widget looks up the
  // parent and the item's index in it.
  Item->FParent = this;
  if (TMenu* menu = GetParentMenu()) menu->ItemChanged(Item);
}

// Only detaches the item: it is not freed, unlike in Clear, and can be inserted again.
void TMenuItem::Delete(int32_t Index) {
  TMenuItem* item = Items(Index);
  item->removeFromParent();
}

void TMenuItem::Remove(TMenuItem* Item) {
  // Only direct children are accepted. Null is never stored in FItems, so it ends here too, before
  // Item is used.
  if (IndexOf(Item) < 0) raiseMenuError(rtl::Msg::SMenuNotFound);
  Item->removeFromParent();
}

void TMenuItem::removeFromParent() {
  if (!FParent) return;
  // Widgets go first, through the menu peer they sit in. A detached item must not keep its pointer
  // to that peer, which can be destroyed without the item knowing.
  DestroyPeers();
  std::erase(FParent->FItems, this);
  FParent = nullptr;
}

// The loop ends because each deleted item erases itself from FItems through removeFromParent.
// Every pointer held here must therefore be deletable.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int32_t TMenuItem::IndexOf(const TMenuItem* Item) const noexcept {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(std::string_view ACaption) const noexcept {
  // Both sides lose their marks, so "Open" finds "&Open". Only direct children are searched.
  const std::string wanted = withoutMarks(ACaption);
  for (TMenuItem* item : FItems)
    if (rtl::sameName(withoutMarks(item->FCaption), wanted)) return item;
  return nullptr;
}

void TMenuItem::SetMenuIndex(int32_t Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  removeFromParent();
  // The index counts places after the item has been taken out: with A, B, C, moving A to 2 gives
  // B, C, A, and 9 is clamped to the same place. Insert also makes the widgets anew that the
  // removal destroyed.
  parent->Insert(std::clamp(Value, 0, parent->Count()), this);
}

TMenu* TMenuItem::GetParentMenu() const noexcept {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  // Only a menu's root item has FMenu set, so an item in a loose tree gives null.
  return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  // The hidden root is skipped: a top-level item reports the menu itself, and SetParentComponent
  // turns that menu back into its root.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) removeFromParent();
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::GetChildren(const TChildProc& Proc, TComponent* Root) {
  for (TMenuItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TMenuItem::SetCaption(std::string_view Value) {
  FCaption = std::string(Value);
  if (FPeer) FPeer->setCaption(FCaption);
  if (TMenu* menu = GetParentMenu(); menu && FParent == menu->Items()) menu->ItemChanged(nullptr);
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (FPeer) FPeer->setChecked(Value);
  // Only siblings under the same parent are unchecked. The nested calls pass false, so they do not
  // spread further.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* other : FParent->FItems)
      if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
}

void TMenuItem::SetDefault(bool Value) {
  FDefault = Value;
  if (FPeer) FPeer->setDefault(Value);
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  if (FPeer) FPeer->setEnabled(Value);
}

void TMenuItem::SetVisible(bool Value) {
  FVisible = Value;
  if (FPeer) FPeer->setVisible(Value);
  if (TMenu* menu = GetParentMenu()) menu->ItemChanged(nullptr);
}

void TMenuItem::SetRadioItem(bool Value) {
  FRadioItem = Value;
  if (FPeer) FPeer->setRadioItem(Value);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  FShortCut = Value;
  if (FPeer) FPeer->setShortCut(Value);
}

void TMenuItem::SetHint(std::string_view Value) {
  FHint = std::string(Value);
  if (FPeer) FPeer->setHint(FHint);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // The mark changes before OnClick, so the handler sees the new state.
  if (AutoCheck) SetChecked(!FChecked);
  OnClick(this);
}

// The widget's click takes the same path as a call from code, so overrides of Click see both.
void TMenuItem::clicked() { Click(); }

void TMenuItem::CreatePeers(gui::GuiModule& gui, gui::MenuPeer& menu) {
  FMenuPeer = &menu;
  // A root item gets no widget of its own. An item that has one already is left alone, so the walk
  // can be repeated over a tree that is only partly built.
  if (!FMenu && !FPeer) {
    FPeer = gui.createMenuItem(*this);
    FPeer->setCaption(FCaption);
    FPeer->setShortCut(FShortCut);
    FPeer->setRadioItem(FRadioItem);
    FPeer->setChecked(FChecked);
    FPeer->setEnabled(FEnabled);
    FPeer->setVisible(FVisible);
    FPeer->setDefault(FDefault);
    FPeer->setHint(FHint);
    PlacePeer();
  }
  // Children come after their parent, whose widget they are placed under, and in list order, so
  // each index is already reachable when used.
  for (TMenuItem* item : FItems) item->CreatePeers(gui, menu);
}

void TMenuItem::PlacePeer() {
  if (!FPeer || !FMenuPeer || !FParent) return;
  // For a top-level item the parent is the root, which has no peer, so null is passed as the
  // parent widget.
  FMenuPeer->insertItem(*FPeer, FParent->FPeer.get(), FParent->IndexOf(this));
}

void TMenuItem::DestroyPeers() noexcept {
  // Submenu widgets are removed before the widget that holds them.
  for (TMenuItem* item : FItems) item->DestroyPeers();
  if (FPeer && FMenuPeer) FMenuPeer->removeItem(*FPeer);
  FPeer.reset();
  FMenuPeer = nullptr;
}

// ---- TMenu

const TClass& TMenu::staticClass() {
  using Self = TMenu;
  static const TClass info("TMenu", &TComponent::staticClass(), nullptr,
                           {publishedProperty<&Self::Images, &Self::SetImages>("Images")});
  return info;
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FImages) FImages = nullptr;
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // The items' destructors still call the menu peer to remove their widgets, so it must outlive
  // them.
  FItems->Clear();
  FPeer.reset();
}

TMenuItem* TMenu::FindItem(TShortCut ShortCut) const noexcept {
  std::vector<const TMenuItem*> pending{FItems.get()};
  while (!pending.empty()) {
    // The last entry is taken first: if File and Edit both hold an item with the same shortcut,
    // the one in Edit, the later menu, is returned. An item's direct children are compared before
    // anything deeper.
    const TMenuItem* item = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < item->Count(); ++i) {
      TMenuItem* child = item->FItems[static_cast<size_t>(i)];
      // Zero means no shortcut, so it must not match the items that have none.
      if (ShortCut != 0 && child->ShortCut() == ShortCut) return child;
      pending.push_back(child);
    }
  }
  return nullptr;
}

bool TMenu::HasVisibleItems() const noexcept {
  for (int32_t i = 0; i < FItems->Count(); ++i)
    if (FItems->FItems[static_cast<size_t>(i)]->Visible()) return true;
  return false;
}

gui::MenuPeer& TMenu::PeerNeeded() {
  if (!FPeer) {
    gui::GuiModule& gui = gui::application();
    FPeer = gui.createMenu(IsBar());
    FItems->CreatePeers(gui, *FPeer);
  }
  return *FPeer;
}

void TMenu::ItemChanged(TMenuItem* Item) {
  // Before the menu has a peer there is nothing to do, as PeerNeeded will walk the whole tree.
  if (!FPeer || !Item) return;
  Item->CreatePeers(gui::application(), *FPeer);
}

void TMenu::DestroyPeers() noexcept {
  FItems->DestroyPeers();
  FPeer.reset();
}

// ---- TMainMenu

const TClass& TMainMenu::staticClass() {
  using Self = TMainMenu;
  static const TClass info("TMainMenu", &TMenu::staticClass(), []() -> TObject* { return new TMainMenu(nullptr); },
                           {publishedProperty<&Self::AutoMerge, &Self::AutoMerge>("AutoMerge", 0)});
  return info;
}

void TMainMenu::AttachTo(gui::FormPeer& form) { form.setMenu(&PeerNeeded()); }

// ---- TPopupMenu

const TClass& TPopupMenu::staticClass() {
  using Self = TPopupMenu;
  static const TClass info("TPopupMenu", &TMenu::staticClass(), []() -> TObject* { return new TPopupMenu(nullptr); },
                           {publishedProperty<&Self::Alignment, &Self::Alignment>("Alignment", 0),
                            publishedProperty<&Self::AutoPopup, &Self::AutoPopup>("AutoPopup", 1),
                            publishedProperty<&Self::OnPopup, &Self::OnPopup>("OnPopup")},
                           {publicMethod<&Self::Popup>("Popup")});
  return info;
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  // The old component's registration is withdrawn before the pointer is replaced. The new one is
  // registered so that Notification can clear the pointer when it is removed.
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int32_t X, int32_t Y) {
  // The handler runs before the widget is asked for, so items it adds are in the menu that opens.
  OnPopup(this);
  PeerNeeded().popup(X, Y);
}

}  // namespace vcl
