// Menus: TMenuItem (a caption, shortcut, check mark and click, with items of its own), TMenu
// with its root item, TMainMenu (a form's menu bar) and TPopupMenu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/gui_module.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/events.h"

namespace vcl {

RTL_DECLARE_EXCEPTION(EMenuError, Exception)

class TMenu;

// A key code with $2000 for Shift, $4000 for Ctrl and $8000 for Alt.
using TShortCut = uint16_t;

class TMenuItem : public TComponent, protected gui::MenuItemEvents {
  VCL_CLASS
 public:
  explicit TMenuItem(TComponent* AOwner);
  // Frees its own items too.
  ~TMenuItem() override;

  const std::string& Caption() const noexcept { return FCaption; }
  void SetCaption(std::string_view Value);
  bool IsLine() const noexcept { return FCaption == "-"; }
  bool Checked() const noexcept { return FChecked; }
  // A radio item checked unchecks the others of its group.
  void SetChecked(bool Value);
  bool Default() const noexcept { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool Value);
  bool RadioItem() const noexcept { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value) { FGroupIndex = Value; }
  TShortCut ShortCut() const noexcept { return FShortCut; }
  void SetShortCut(TShortCut Value);
  const std::string& Hint() const noexcept { return FHint; }
  void SetHint(std::string_view Value);
  int32_t HelpContext = 0;
  int32_t ImageIndex = -1;
  std::string ImageName;
  bool AutoCheck = false;
  // The action the item stands for: any component (see TControl::Action).
  TComponent* Action() const noexcept { return FAction; }
  void SetAction(TComponent* Value) { SetReference(FAction, Value); }

  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t Index) const;  // EMenuError out of range
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  // EMenuError when the index is out of range or the item sits in a menu already.
  void Insert(int32_t Index, TMenuItem* Item);
  void Delete(int32_t Index);
  void Remove(TMenuItem* Item);
  void Clear();
  int32_t IndexOf(const TMenuItem* Item) const noexcept;
  // The item of this one whose caption, without accelerator marks, is ACaption.
  TMenuItem* Find(std::string_view ACaption) const noexcept;
  TMenuItem* Parent() const noexcept { return FParent; }
  // The widget, while the menu has its own.
  gui::MenuItemPeer* Peer() const noexcept { return FPeer.get(); }
  int32_t MenuIndex() const noexcept { return FParent ? FParent->IndexOf(this) : -1; }
  void SetMenuIndex(int32_t Value);
  // The menu the item is in, through its parents.
  TMenu* GetParentMenu() const noexcept;
  // Checks an AutoCheck item, then OnClick; nothing when disabled.
  virtual void Click();

  // The streaming system's parent: the item or menu that holds this one.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // The items of this one that Root owns: written inside this one's block.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override;

  TNotifyEvent OnClick;

 protected:
  friend class TMenu;
  void clicked() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The widgets, made while the menu has its own.
  void CreatePeers(gui::GuiModule& gui, gui::MenuPeer& menu);
  void DestroyPeers() noexcept;
  void PlacePeer();

 private:
  void removeFromParent();

  std::string FCaption;
  bool FChecked = false;
  bool FDefault = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  TShortCut FShortCut = 0;
  std::string FHint;
  TComponent* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> FItems;
  std::unique_ptr<gui::MenuItemPeer> FPeer;
  gui::MenuPeer* FMenuPeer = nullptr;
};

class TMenu : public TComponent {
  VCL_CLASS
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const noexcept { return FItems.get(); }
  // The item whose shortcut is ShortCut, searched through every level.
  TMenuItem* FindItem(TShortCut ShortCut) const noexcept;
  bool HasVisibleItems() const noexcept;
  // The widget, made on first need.
  gui::MenuPeer& PeerNeeded();
  gui::MenuPeer* Peer() const noexcept { return FPeer.get(); }
  // An item was added, changed or removed: its widget follows.
  void ItemChanged(TMenuItem* Item);
  // The top-level items Root owns: written inside the menu's block.
  void GetChildren(const TChildProc& Proc, TComponent* Root) override { FItems->GetChildren(Proc, Root); }
  // The image list of the items' images: any component (see TControl::Images).
  TComponent* Images() const noexcept { return FImages; }
  void SetImages(TComponent* Value) { SetReference(FImages, Value); }

 protected:
  virtual bool IsBar() const { return false; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DestroyPeers() noexcept;

 private:
  std::unique_ptr<TMenuItem> FItems;
  std::unique_ptr<gui::MenuPeer> FPeer;
  TComponent* FImages = nullptr;
};

class TMainMenu : public TMenu {
  VCL_CLASS
 public:
  using TMenu::TMenu;
  bool AutoMerge = false;
  // Puts the bar in a form's window.
  void AttachTo(gui::FormPeer& form);

 protected:
  bool IsBar() const override { return true; }
};

enum class TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
VCL_DECLARE_TYPE_INFO(TPopupAlignment);

class TPopupMenu : public TMenu {
  VCL_CLASS
 public:
  using TMenu::TMenu;
  // OnPopup, then the menu at a screen point, until it closes.
  virtual void Popup(int32_t X, int32_t Y);
  TComponent* PopupComponent() const noexcept { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  bool AutoPopup = true;
  TPopupAlignment Alignment = TPopupAlignment::paLeft;

  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FPopupComponent = nullptr;
};

}  // namespace vcl
