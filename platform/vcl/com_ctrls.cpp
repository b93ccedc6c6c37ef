/*
 * Implements a tabbed page control with its sheets, and a status bar with its collection of
 * panels. A sheet joins through SetParent or SetPageControl, which both end in InsertPage; FPages
 * then holds the order and FActivePage the sheet on show. Changes to the tabs go through
 * TabsChanged, which sends the whole strip to the peer, and the peer's selectionChanged brings the
 * user's choice back. The status bar works alike: its setters and its collection's Update lead to
 * panelsChanged, which resends the panels. Both controls send nothing until a peer exists, and
 * InitializePeer then sends the current state.
 */
#include "platform/vcl/com_ctrls.h"

#include <algorithm>

#include "platform/vcl/forms.h"
#include "platform/vcl/public_methods.h"

namespace vcl {
namespace {

// The tab strip's height and the frame around the sheets.
constexpr int32_t kTabStripHeight = 24, kSheetFrame = 4;

}  // namespace

VCL_ENUM_TYPE_INFO(TTabPosition, "tpTop", "tpBottom", "tpLeft", "tpRight")
VCL_ENUM_TYPE_INFO(TTabStyle, "tsTabs", "tsButtons", "tsFlatButtons")
VCL_ENUM_TYPE_INFO(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")
VCL_ENUM_TYPE_INFO(TStatusPanelStyle, "psText", "psOwnerDraw")
VCL_EVENT_TYPE_INFO(TTabChangingEvent)

// ---- TTabSheet

const TClass& TTabSheet::staticClass() {
  using Self = TTabSheet;
  // PageControl, PageIndex and Visible are marked as not stored because they follow from other
  // state: the control the sheet has joined, its place in FPages, and whether it is the active
  // page.
  static const TClass info(
      "TTabSheet", &TWinControl::staticClass(), []() -> TObject* { return new TTabSheet(nullptr); },
      published::join({published::appearance(), published::hints(), published::caption(), published::mouseEvents(),
                       published::focusEvents(), published::resizeEvent(), published::imageIndex(),
                       {// Typed as its base: the page control's class names the sheet's in turn.
                        accessorProperty<TWinControl*,
                                         [](const TObject* o) -> TWinControl* { return static_cast<const Self*>(o)->PageControl(); },
                                         [](TObject* o, TWinControl* v) {
                                           // A control that is not a page control becomes null in
                                           // the cast, so assigning one takes the sheet out of its
                                           // present page control.
                                           static_cast<Self*>(o)->SetPageControl(dynamic_cast<TPageControl*>(v));
                                         }>("PageControl"),
                        publishedProperty<&Self::PageIndex, &Self::SetPageIndex>("PageIndex"),
                        publishedProperty<&Self::TabVisible, &Self::SetTabVisible>("TabVisible", 1),
                        publishedProperty<&Self::OnHide, &Self::OnHide>("OnHide"),
                        publishedProperty<&Self::OnShow, &Self::OnShow>("OnShow")}},
                       {{"ImageIndex", 0},
                        {"PageControl", published::kNotStored},
                        {"PageIndex", published::kNotStored},
                        {"Visible", published::kNotStored}}));
  return info;
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // A sheet starts hidden, and SetActivePage shows it when it becomes the active page.
  SetVisible(false);
  SetParentColor(true);
  ImageIndex = 0;
}

TTabSheet::~TTabSheet() {
  FDestroyingControl = true;
  DestroyControls();
  SetPageControl(nullptr);
}

// The base call comes first, so Parent() is already the new control when SetPageControl compares
// it and the parent is not set twice. A parent that is not a page control ends the sheet's
// membership.
void TTabSheet::SetParent(TWinControl* AParent) {
  TWinControl::SetParent(AParent);
  auto* pages = dynamic_cast<TPageControl*>(AParent);
  if (pages != FPageControl) SetPageControl(pages);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // Must be set before InsertPage, which may call SetActivePage, and that ignores a sheet whose
  // FPageControl is another control. It also ends the mutual calls between this method and
  // SetParent.
  FPageControl = Value;
  if (Value) {
    if (Parent() != Value) TWinControl::SetParent(Value);
    Value->InsertPage(this);
  }
}

int32_t TTabSheet::PageIndex() const noexcept {
  if (!FPageControl) return -1;
  for (int32_t i = 0; i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::SetPageIndex(int32_t Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// The position among the visible tabs, which can differ from PageIndex. With sheets A, B and C and
// B's tab hidden, C has PageIndex 2 but TabIndex 1, and B has TabIndex -1.
int32_t TTabSheet::TabIndex() const noexcept {
  if (!FPageControl || !FTabVisible) return -1;
  int32_t index = 0;
  for (int32_t i = 0; i < FPageControl->PageCount(); ++i) {
    TTabSheet* page = FPageControl->Pages(i);
    if (page == this) return index;
    if (page->FTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  FTabVisible = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::TextChanged() {
  // The caption is the tab's text, so the strip has to be sent again.
  if (FPageControl) FPageControl->TabsChanged();
}

// ---- TPageControl

const TClass& TPageControl::staticClass() {
  using Self = TPageControl;
  static const TClass info(
      "TPageControl", &TWinControl::staticClass(), []() -> TObject* { return new TPageControl(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::mouseEvents(), published::focusEvents(),
                       published::resizeEvent(), published::images(),
                       {publishedProperty<&Self::ActivePage, &Self::SetActivePage>("ActivePage"),
                        publishedProperty<&Self::HotTrack, &Self::HotTrack>("HotTrack", 0),
                        publishedProperty<&Self::MultiLine, &Self::MultiLine>("MultiLine", 0),
                        publishedProperty<&Self::TabHeight, &Self::TabHeight>("TabHeight", 0),
                        publishedProperty<&Self::TabIndex, &Self::SetTabIndex>("TabIndex", -1),
                        publishedProperty<&Self::Style, &Self::Style>("Style", 0),
                        publishedProperty<&Self::TabPosition, &Self::TabPosition>("TabPosition", 0),
                        publishedProperty<&Self::TabWidth, &Self::TabWidth>("TabWidth", 0),
                        publishedProperty<&Self::OnChange, &Self::OnChange>("OnChange"),
                        publishedProperty<&Self::OnChanging, &Self::OnChanging>("OnChanging")}},
                       {{"TabStop", 1}, {"TabIndex", published::kNotStored}}),
      {publicMethod<&Self::FindNextPage>("FindNextPage"), publicMethod<&Self::SelectNextPage>("SelectNextPage")});
  return info;
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // Set before the children go, so RemovePage does not activate a neighbour, firing its OnShow,
  // for each sheet that leaves.
  FDestroyingControl = true;
  DestroyControls();
}

// Returns null for an index out of range and does not raise. SetActivePageIndex relies on this: an
// index such as -1 leaves no page active.
TTabSheet* TPageControl::Pages(int32_t Index) const noexcept {
  if (Index < 0 || Index >= PageCount()) return nullptr;
  return FPages[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  if (std::find(FPages.begin(), FPages.end(), Page) != FPages.end()) return;
  FPages.push_back(Page);
  Page->FreeNotification(this);
  // The first sheet to arrive becomes the active one; later ones are hidden, so one sheet at a
  // time is on show.
  if (!FActivePage) SetActivePage(Page);
  else Page->SetVisible(false);
  TabsChanged();
  Realign();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // Chosen before the erase, because FindNextPage needs the sheet's position. The search wraps
  // round: with A, B and C, removing an active C activates A. When no other tab is visible it can
  // return the leaving sheet itself, which the next line turns into null.
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  if (next == Page) next = nullptr;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (!FDestroyingControl) {
    if (FActivePage == Page) {
      // Cleared first so that SetActivePage has no old page to deal with: the leaving sheet is
      // neither hidden nor sent OnHide.
      FActivePage = nullptr;
      SetActivePage(next);
    }
    TabsChanged();
  } else if (FActivePage == Page) {
    FActivePage = nullptr;
  }
}

void TPageControl::MovePage(TTabSheet* Page, int32_t Index) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // The sheet is already out of the list, so Index is its final position: in A B C D, moving A to
  // 2 gives B C A D. Larger values are clamped and put it last.
  const size_t at = std::clamp<int32_t>(Index, 0, PageCount());
  FPages.insert(FPages.begin() + static_cast<std::ptrdiff_t>(at), Page);
  TabsChanged();
}

// FActivePage changes before the events run, so handlers already see the new page. The new sheet
// is shown before the old one is hidden, and OnShow comes before OnHide. OnChanging and OnChange
// are not fired here; SelectNextPage and selectionChanged do that.
void TPageControl::SetActivePage(TTabSheet* Page) {
  if (Page && Page->FPageControl != this) return;
  if (FActivePage == Page) return;
  TTabSheet* old = FActivePage;
  FActivePage = Page;
  if (Page) {
    Page->SetVisible(true);
    Page->BringToFront();
    Page->OnShow(Page);
  }
  if (old) {
    old->SetVisible(false);
    old->OnHide(old);
  }
  TabsChanged();
}

int32_t TPageControl::ActivePageIndex() const noexcept { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int32_t Value) { SetActivePage(Pages(Value)); }

// Sheets with a hidden tab report -1, so a negative Value must not match or it would activate one
// of them. A Value that no tab has changes nothing.
void TPageControl::SetTabIndex(int32_t Value) {
  for (TTabSheet* page : FPages)
    if (page->TabIndex() == Value && Value >= 0) {
      SetActivePage(page);
      return;
    }
}

// Searches in a circle, testing CurPage itself last, so it is returned when it is the only match.
// A CurPage that is not in the list starts the search just outside it: going forward the first
// sheet tested is 0, going back it is the last.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const noexcept {
  if (FPages.empty()) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  int32_t start = it == FPages.end() ? (GoForward ? PageCount() - 1 : 0) : static_cast<int32_t>(it - FPages.begin());
  int32_t i = start;
  do {
    // Adding PageCount() - 1 steps back without a negative remainder: from 0 with three pages, (0
    // + 2) % 3 is 2.
    i = GoForward ? (i + 1) % PageCount() : (i + PageCount() - 1) % PageCount();
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
  TTabSheet* next = FindNextPage(FActivePage, GoForward, true);
  if (!next || next == FActivePage) return;
  bool allow = true;
  // The handler can refuse the move by clearing allow; OnChange follows after the page has
  // changed.
  OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(next);
  OnChange(this);
}

// A control on an inactive sheet cannot be seen, so the sheet holding it is activated before the
// base class does its part.
void TPageControl::ShowControl(TControl* AControl) {
  for (TTabSheet* page : FPages)
    if (page == AControl || page->ContainsControl(AControl)) SetActivePage(page);
  TWinControl::ShowControl(AControl);
}

void TPageControl::TabsChanged() {
  if (!FPeer) return;
  std::vector<std::string> tabs;
  for (TTabSheet* page : FPages)
    if (page->TabVisible()) tabs.push_back(page->Caption());
  // The list leaves out hidden tabs and TabIndex counts the same way, so the index sent fits the
  // list sent.
  FPeer->setTabs(tabs, TabIndex());
}

TRect TPageControl::AdjustClientRect(TRect rect) const {
  // A rectangle of 0, 0, 289, 193 becomes 4, 28, 285, 189, which leaves the sheets 281 by 161.
  return {rect.Left + kSheetFrame, rect.Top + kTabStripHeight + kSheetFrame, rect.Right - kSheetFrame,
          rect.Bottom - kSheetFrame};
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  // The sheets fill the area below the tabs; other controls align as anywhere.
  const TRect sheets = AdjustClientRect(ClientRect());
  // Hidden sheets get their bounds too, so a sheet already has the right size when it is
  // activated.
  for (TTabSheet* page : FPages) page->SetBounds(sheets.Left, sheets.Top, sheets.Width(), sheets.Height());
  TWinControl::AlignControls(AControl, Rect);
}

// Called with the tab index the peer reports. An index equal to the current one is ignored, so a
// report of the tab already selected fires no events.
void TPageControl::selectionChanged(int32_t index) {
  if (!EventsAllowed() || index == TabIndex()) return;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) {
    TabsChanged();  // the tab the user chose is not taken
    return;
  }
  SetTabIndex(index);
  // Tested again because OnChanging, OnShow and OnHide handlers have run since the first test and
  // may have changed the control's state.
  if (EventsAllowed()) OnChange(this);
}

void TPageControl::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  TabsChanged();
}

// ---- TStatusPanel, TStatusPanels

const TClass& TStatusPanel::staticClass() {
  using Self = TStatusPanel;
  static const TClass info(
      "TStatusPanel", &TCollectionItem::staticClass(), []() -> TObject* { return new TStatusPanel(); },
      {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 0),
       publishedProperty<&Self::Bevel, &Self::SetBevel>("Bevel", static_cast<int64_t>(TStatusPanelBevel::pbLowered)),
       publishedProperty<&Self::Style, &Self::SetStyle>("Style", 0),
       publishedProperty<&Self::Text, &Self::SetText>("Text"),
       publishedProperty<&Self::Width, &Self::SetWidth>("Width")});
  return info;
}

// Copies the fields directly instead of through the setters, so the bar is refreshed once and not
// five times.
void TStatusPanel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStatusPanel*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  FAlignment = source->FAlignment;
  FBevel = source->FBevel;
  FStyle = source->FStyle;
  FText = source->FText;
  FWidth = source->FWidth;
  Changed(false);
}

std::string TStatusPanel::GetDisplayName() const { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetText(std::string_view Value) {
  FText = std::string(Value);
  Changed(false);
}

void TStatusPanel::SetWidth(int32_t Value) {
  FWidth = Value;
  Changed(true);  // the panels after it move
}

const TClass& TStatusPanels::staticClass() {
  // There is no factory, because the constructor needs a status bar to bind its reference to.
  static const TClass info("TStatusPanels", &TCollection::staticClass(), nullptr);
  return info;
}

// StatusBar must not be null, as it is dereferenced here. The bar passes itself while still under
// construction, so this may keep the reference but must not call the bar.
TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::staticClass(), StatusBar), FStatusBar(*StatusBar) {}

// The item is ignored because the peer takes the panels as a whole. Wrapping several panel changes
// in BeginUpdate and EndUpdate sends them once.
void TStatusPanels::Update(TCollectionItem*) { FStatusBar.panelsChanged(); }

// ---- TStatusBar

const TClass& TStatusBar::staticClass() {
  using Self = TStatusBar;
  static const TClass info(
      "TStatusBar", &TWinControl::staticClass(), []() -> TObject* { return new TStatusBar(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::mouseEvents(), published::resizeEvent(),
                       {publishedProperty<&Self::Panels, &Self::SetPanels>("Panels"),
                        publishedProperty<&Self::SimplePanel, &Self::SetSimplePanel>("SimplePanel", 0),
                        publishedProperty<&Self::SimpleText, &Self::SetSimpleText>("SimpleText"),
                        publishedProperty<&Self::SizeGrip, &Self::SizeGrip>("SizeGrip", 1)}},
                       {{"Align", static_cast<int64_t>(TAlign::alBottom)}}));
  return info;
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  SetBounds(0, 0, 185, 19);
  // Matches the alBottom default given for Align in staticClass; the two have to change together.
  SetAlign(TAlign::alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  panelsChanged();
}

void TStatusBar::SetSimpleText(std::string_view Value) {
  FSimpleText = std::string(Value);
  panelsChanged();
}

// The simple text and its flag travel with the panels, so switching SimplePanel on and off loses
// neither. Alignment is sent as its ordinal, which ties the order of TAlignment to what the peer
// expects.
void TStatusBar::panelsChanged() {
  if (!FPeer) return;
  std::vector<gui::StatusPanelSpec> panels;
  for (int32_t i = 0; i < FPanels->Count(); ++i) {
    const TStatusPanel& panel = *FPanels->Items(i);
    panels.push_back({panel.Text(), panel.Width(), static_cast<int32_t>(panel.Alignment())});
  }
  FPeer->setPanels(panels, FSimplePanel, FSimpleText);
}

void TStatusBar::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  panelsChanged();
}

}  // namespace vcl
