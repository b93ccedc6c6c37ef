/*
 * Implements two picture buttons that keep their state in fields and pass it on to a native peer
 * when one exists. Setters therefore work without a peer, and InitializePeer copies the stored
 * state onto a new one. Speed buttons with the same parent and nonzero group index form a group,
 * and SetDown keeps at most one of them down by walking the parent's controls. A bitmap button
 * takes its caption, result and roles from a table when its kind changes.
 */
#include "platform/vcl/buttons.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/public_methods.h"

namespace vcl {
namespace {

// What SetKind gives a button. The table below is indexed by the enumerator's value, so its rows
// must keep the order of TBitBtnKind.
struct KindDefaults {
  const char* Caption;
  TModalResult Result;
};
// By kind, from bkCustom on.
constexpr KindDefaults kKindDefaults[] = {
    {"", mrNone},       {"OK", mrOk},        {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},    {"&No", mrNo},       {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

}  // namespace

VCL_ENUM_TYPE_INFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
VCL_ENUM_TYPE_INFO(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                   "bkRetry", "bkIgnore", "bkAll")
VCL_ENUM_TYPE_INFO(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew")

// ---- TSpeedButton

const TClass& TSpeedButton::staticClass() {
  using Self = TSpeedButton;
  // An ordinal property that equals its default is left out of a form file, so the defaults listed
  // here have to match what a new button starts with, such as -1 for Margin and 4 for Spacing.
  static const TClass info(
      "TSpeedButton", &TGraphicControl::staticClass(), []() -> TObject* { return new TSpeedButton(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::caption(), published::mouseEvents(), published::action(), published::images(),
                       published::imageIndex(),
                       {publishedProperty<&Self::AllowAllUp, &Self::SetAllowAllUp>("AllowAllUp", 0),
                        publishedProperty<&Self::Down, &Self::SetDown>("Down", 0),
                        publishedProperty<&Self::Flat, &Self::SetFlat>("Flat", 0),
                        publishedProperty<&Self::Glyph, &Self::SetGlyph>("Glyph"),
                        publishedProperty<&Self::GroupIndex, &Self::SetGroupIndex>("GroupIndex", 0),
                        publishedProperty<&Self::Layout, &Self::Layout>("Layout", 0),
                        publishedProperty<&Self::Margin, &Self::Margin>("Margin", -1),
                        publishedProperty<&Self::NumGlyphs, &Self::NumGlyphs>("NumGlyphs", 1),
                        publishedProperty<&Self::Spacing, &Self::Spacing>("Spacing", 4),
                        publishedProperty<&Self::Transparent, &Self::Transparent>("Transparent", 1)}}),
      {publicMethod<&Self::Click>("Click")});
  return info;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // Changes made inside the bitmap, and not only those through SetGlyph, reach the peer through
  // this handler.
  FGlyph->OnChange = MethodHandler<TNotifyEvent, &TSpeedButton::glyphChanged>(this);
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Click() {
  // The group state changes before the inherited Click, so whatever that call runs already reads
  // the new Down value. An ungrouped button skips this step.
  if (FGroupIndex != 0) {
    if (!FDown) SetDown(true);
    else if (FAllowAllUp) SetDown(false);
    else if (FPeer) FPeer->setChecked(1);  // the widget let go; the button stays down
  }
  TGraphicControl::Click();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;  // only a grouped button stays down
  if (FDown == Value) return;
  // With A down, B up and AllowAllUp off in group 1, A.SetDown(false) finds no other button down
  // and returns with A unchanged. A button without a parent has no siblings to find, so it stays
  // down as well.
  if (!Value && !FAllowAllUp) {
    // The last button of a group that may not be all up stays down.
    bool another = false;
    if (TWinControl* parent = Parent())
      for (int32_t i = 0; i < parent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(parent->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex && b->FDown)
          another = true;
    if (!another) return;
  }
  FDown = Value;
  if (FPeer) FPeer->setChecked(Value ? 1 : 0);
  if (!Value) return;
  // Pressing A while B is down releases B here. The siblings' fields are written directly, since
  // going through SetDown would repeat the group search for each of them.
  if (TWinControl* parent = Parent())
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(parent->Controls(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
        b->FDown = false;
        if (b->FPeer) b->FPeer->setChecked(0);
      }
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  if (FPeer) FPeer->setFlat(Value);
}

void TSpeedButton::glyphChanged(TObject*) {
  if (FPeer) FPeer->setPicture(FGlyph->Data(), false, true);
}

void TSpeedButton::InitializePeer(gui::ControlPeer& peer) {
  TGraphicControl::InitializePeer(peer);
  peer.setFlat(FFlat);
  peer.setChecked(FDown ? 1 : 0);
  // An empty glyph is not sent, so a new peer without a picture gets no picture call.
  if (!FGlyph->Empty()) peer.setPicture(FGlyph->Data(), false, true);
}

// ---- TBitBtn

const TClass& TBitBtn::staticClass() {
  using Self = TBitBtn;
  static const TClass info("TBitBtn", &TButton::staticClass(), []() -> TObject* { return new TBitBtn(nullptr); },
                           {publishedProperty<&Self::Glyph, &Self::SetGlyph>("Glyph"),
                            publishedProperty<&Self::Kind, &Self::SetKind>("Kind", 0),
                            publishedProperty<&Self::Layout, &Self::Layout>("Layout", 0),
                            publishedProperty<&Self::Margin, &Self::Margin>("Margin", -1),
                            publishedProperty<&Self::NumGlyphs, &Self::NumGlyphs>("NumGlyphs", 1),
                            publishedProperty<&Self::Spacing, &Self::Spacing>("Spacing", 4),
                            publishedProperty<&Self::Style, &Self::Style>("Style", 0)});
  return info;
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = MethodHandler<TNotifyEvent, &TBitBtn::glyphChanged>(this);
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::Click() {
  if (FKind == TBitBtnKind::bkClose) {
    // With a parent form the inherited Click is not reached, so closing replaces the normal button
    // action. Without one, the button falls back to that action.
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  // Setting the same kind again changes nothing, so a caption or result altered after the first
  // call survives.
  if (FKind == Value) return;
  FKind = Value;
  // A custom kind keeps the caption, result and roles the button has at that moment.
  if (Value == TBitBtnKind::bkCustom) return;
  // The remainder keeps an out-of-range value inside the table of 11 rows: 11 % 11 reads row 0. In
  // range, bkYes is 4 and reads "&Yes" with mrYes.
  const KindDefaults& defaults = kKindDefaults[static_cast<size_t>(Value) % std::size(kKindDefaults)];
  // Both roles are written for each standard kind, so going from bkOK to bkCancel also takes the
  // default role away.
  SetDefault(Value == TBitBtnKind::bkOK || Value == TBitBtnKind::bkYes);
  SetCancel(Value == TBitBtnKind::bkCancel || Value == TBitBtnKind::bkNo);
  ModalResult = defaults.Result;
  SetCaption(defaults.Caption);
}

void TBitBtn::glyphChanged(TObject*) {
  if (FPeer) FPeer->setPicture(FGlyph->Data(), false, false);
}

void TBitBtn::InitializePeer(gui::ControlPeer& peer) {
  TButton::InitializePeer(peer);
  if (!FGlyph->Empty()) peer.setPicture(FGlyph->Data(), false, false);
}

}  // namespace vcl
