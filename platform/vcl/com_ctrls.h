// Page controls with their tab sheets, and status bars.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/collection.h"
#include "platform/vcl/controls.h"

namespace vcl {

class TPageControl;

enum class TTabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };
VCL_DECLARE_TYPE_INFO(TTabPosition);
enum class TTabStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };
VCL_DECLARE_TYPE_INFO(TTabStyle);
VCL_EVENT_TYPE(TTabChangingEvent, void(TObject* Sender, bool& AllowChange));

class TTabSheet : public TWinControl {
  VCL_CLASS
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const noexcept { return FPageControl; }
  // A sheet belongs to the page control it is put in; it also becomes its parent.
  void SetPageControl(TPageControl* Value);
  int32_t PageIndex() const noexcept;
  void SetPageIndex(int32_t Value);
  // Its index among the visible tabs, -1 when its tab is hidden.
  int32_t TabIndex() const noexcept;
  bool TabVisible() const noexcept { return FTabVisible; }
  void SetTabVisible(bool Value);
  void SetParent(TWinControl* AParent) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

class TPageControl : public TWinControl {
  VCL_CLASS
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int32_t PageCount() const noexcept { return static_cast<int32_t>(FPages.size()); }
  TTabSheet* Pages(int32_t Index) const noexcept;  // nil out of range
  TTabSheet* ActivePage() const noexcept { return FActivePage; }
  // Shows that sheet and hides the others; nil shows none.
  void SetActivePage(TTabSheet* Page);
  int32_t ActivePageIndex() const noexcept;
  void SetActivePageIndex(int32_t Value);
  // The index among the visible tabs.
  int32_t TabIndex() const noexcept { return FActivePage ? FActivePage->TabIndex() : -1; }
  void SetTabIndex(int32_t Value);
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const noexcept;
  void SelectNextPage(bool GoForward);
  void ShowControl(TControl* AControl) override;
  bool MultiLine = false;
  TTabPosition TabPosition = TTabPosition::tpTop;
  TTabStyle Style = TTabStyle::tsTabs;  // kept: the toolkit draws tabs
  bool HotTrack = false;
  int32_t TabHeight = 0;
  int32_t TabWidth = 0;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int32_t Index);
  void TabsChanged();

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::PageControl; }
  void InitializePeer(gui::ControlPeer& peer) override;
  // Below the tabs, inside the frame: where the sheets lie.
  TRect AdjustClientRect(TRect rect) const override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void selectionChanged(int32_t index) override;

 private:
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

class TStatusBar;

enum class TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };
VCL_DECLARE_TYPE_INFO(TStatusPanelBevel);
enum class TStatusPanelStyle : uint8_t { psText, psOwnerDraw };
VCL_DECLARE_TYPE_INFO(TStatusPanelStyle);

// One part of a status bar; the last one takes the width that is left.
class TStatusPanel : public TCollectionItem {
  VCL_CLASS
 public:
  explicit TStatusPanel(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  // The text, else the class name.
  std::string GetDisplayName() const override;

  TAlignment Alignment() const noexcept { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const noexcept { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const noexcept { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  const std::string& Text() const noexcept { return FText; }
  void SetText(std::string_view Value);
  int32_t Width() const noexcept { return FWidth; }
  void SetWidth(int32_t Value);

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TStatusPanelBevel FBevel = TStatusPanelBevel::pbLowered;
  TStatusPanelStyle FStyle = TStatusPanelStyle::psText;
  std::string FText;
  int32_t FWidth = 50;
};

class TStatusPanels : public TCollection {
  VCL_CLASS
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Insert(int32_t Index) { return static_cast<TStatusPanel*>(TCollection::Insert(Index)); }
  TStatusPanel* Items(int32_t Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar& FStatusBar;
};

// A status bar at the bottom of its form: its panels, or one text (SimplePanel).
class TStatusBar : public TWinControl {
  VCL_CLASS
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const noexcept { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

  bool SimplePanel() const noexcept { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const std::string& SimpleText() const noexcept { return FSimpleText; }
  void SetSimpleText(std::string_view Value);
  bool SizeGrip = true;

 protected:
  gui::ControlKind PeerKind() const override { return gui::ControlKind::StatusBar; }
  void InitializePeer(gui::ControlPeer& peer) override;

 private:
  friend class TStatusPanels;
  void panelsChanged();
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  std::string FSimpleText;
};

}  // namespace vcl
