/*
 * Gives controls their bounds, alignment, inherited looks and input events, and mirrors them in
 * toolkit peers that exist only once a handle is needed. Setters store the value first, pass it to
 * the peer if there is one, and CreateHandle later sends the whole state. A change of bounds goes
 * up to the parent's alignControl, which lays out the children and comes back through SetBounds;
 * FAnchorMove and FAlignLevel keep that circle from feeding itself. Input travels the other way,
 * from the peer through the lower-case handlers to the published events, with EventsAllowed
 * silencing controls that are being destroyed.
 */
#include "platform/vcl/controls.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gui/gui_loader.h"
#include "platform/rtl/format.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/public_methods.h"

namespace vcl {
namespace {

constexpr TIdentMapEntry kCursorNames[] = {
    {crDefault, "crDefault"},   {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},       {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},   {crNo, "crNo"},             {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},         {crSize, "crSize"},
};

// The anchors an alignment implies.
TAnchors anchorsOf(TAlign align) {
  using enum TAnchorKind;
  // An aligned control is tied to the edges it touches, and the missing one is where it keeps its
  // own size: alTop lacks akBottom, so its height is its own. SetAlign applies this set, and
  // IsAnchorsStored and AlignControls compare against it to find anchors that were set by hand.
  switch (align) {
    case TAlign::alNone: return {akLeft, akTop};
    case TAlign::alTop: return {akLeft, akTop, akRight};
    case TAlign::alBottom: return {akLeft, akRight, akBottom};
    case TAlign::alLeft: return {akLeft, akTop, akBottom};
    case TAlign::alRight: return {akRight, akTop, akBottom};
    case TAlign::alClient: return {akLeft, akTop, akRight, akBottom};
  }
  return {akLeft, akTop};
}

// The mask keeps the seven bits that have a TShiftStateElement, ssShift to ssDouble. The toolkit's
// bits must stand in the same order as those elements.
TShiftState shiftStateOf(uint32_t bits) { return TShiftState::fromBits(bits & 0x7F); }

TMouseButton buttonOf(gui::MouseButton button) {
  switch (button) {
    case gui::MouseButton::Right: return TMouseButton::mbRight;
    case gui::MouseButton::Middle: return TMouseButton::mbMiddle;
    case gui::MouseButton::Left: break;
  }
  return TMouseButton::mbLeft;
}

// The part of a hint shown as the tool tip: up to the first '|'.
std::string_view shortHint(std::string_view hint) { return hint.substr(0, hint.find('|')); }

}  // namespace

VCL_IDENT_TYPE_INFO(TCursor, kCursorNames)
VCL_ENUM_TYPE_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")
VCL_ENUM_TYPE_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
VCL_SET_TYPE_INFO(TAnchors)
VCL_ENUM_TYPE_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
VCL_ENUM_TYPE_INFO(THelpType, "htKeyword", "htContext")
VCL_ENUM_TYPE_INFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle")
VCL_ENUM_TYPE_INFO(TShiftStateElement, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble")
VCL_SET_TYPE_INFO(TShiftState)
VCL_ENUM_TYPE_INFO(TBorderStyle, "bsNone", "bsSingle")
VCL_ENUM_TYPE_INFO(TStyleElement, "seFont", "seClient", "seBorder")
VCL_SET_TYPE_INFO(TStyleElements)
VCL_EVENT_TYPE_INFO(TKeyEvent)
VCL_EVENT_TYPE_INFO(TKeyPressEvent)
VCL_EVENT_TYPE_INFO(TMouseEvent)
VCL_EVENT_TYPE_INFO(TMouseMoveEvent)

bool IdentToCursor(std::string_view ident, int32_t& cursor) noexcept { return IdentToInt(ident, cursor, kCursorNames); }
bool CursorToIdent(int32_t cursor, std::string& ident) { return IntToIdent(cursor, ident, kCursorNames); }

// ---- TSizeConstraints

const TClass& TSizeConstraints::staticClass() {
  using Self = TSizeConstraints;
  static const TClass info("TSizeConstraints", &TPersistent::staticClass(),
                           []() -> TObject* { return new TSizeConstraints(); },
                           {publishedProperty<&Self::MaxHeight, &Self::SetMaxHeight>("MaxHeight", 0),
                            publishedProperty<&Self::MaxWidth, &Self::SetMaxWidth>("MaxWidth", 0),
                            publishedProperty<&Self::MinHeight, &Self::SetMinHeight>("MinHeight", 0),
                            publishedProperty<&Self::MinWidth, &Self::SetMinWidth>("MinWidth", 0)});
  return info;
}

void TSizeConstraints::set(int32_t& field, int32_t value) {
  // A negative limit becomes 0, which means no limit, so setting -5 on an unlimited field changes
  // nothing and raises no event.
  value = std::max(value, 0);
  if (field == value) return;
  field = value;
  OnChange(this);
}
void TSizeConstraints::SetMinWidth(int32_t v) { set(FMinWidth, v); }
void TSizeConstraints::SetMinHeight(int32_t v) { set(FMinHeight, v); }
void TSizeConstraints::SetMaxWidth(int32_t v) { set(FMaxWidth, v); }
void TSizeConstraints::SetMaxHeight(int32_t v) { set(FMaxHeight, v); }

void TSizeConstraints::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TSizeConstraints*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The fields are set directly and one event follows, so the control is fitted to the complete
  // set of limits and not to a mixture of old and new ones.
  FMinWidth = source->FMinWidth;
  FMinHeight = source->FMinHeight;
  FMaxWidth = source->FMaxWidth;
  FMaxHeight = source->FMaxHeight;
  OnChange(this);
}

// The minimum is applied last and wins a conflict: width 120 with a maximum of 100 and a minimum
// of 150 becomes 100, then 150. An unset minimum of 0 still lifts a negative size to 0.
void TSizeConstraints::Constrain(int32_t& width, int32_t& height) const noexcept {
  if (FMaxWidth > 0) width = std::min(width, FMaxWidth);
  if (FMaxHeight > 0) height = std::min(height, FMaxHeight);
  width = std::max(width, FMinWidth);
  height = std::max(height, FMinHeight);
}

// ---- TMargins

const TClass& TMargins::staticClass() {
  using Self = TMargins;
  static const TClass info("TMargins", &TPersistent::staticClass(), []() -> TObject* { return new TMargins(); },
                           {publishedProperty<&Self::Bottom, &Self::SetBottom>("Bottom", DefaultMargin),
                            publishedProperty<&Self::Left, &Self::SetLeft>("Left", DefaultMargin),
                            publishedProperty<&Self::Right, &Self::SetRight>("Right", DefaultMargin),
                            publishedProperty<&Self::Top, &Self::SetTop>("Top", DefaultMargin)});
  return info;
}

void TMargins::set(int32_t& field, int32_t value) {
  if (field == value) return;
  field = value;
  OnChange(this);
}

// Changing the four sides together raises one event, and so at most one alignment request from the
// control.
void TMargins::SetBounds(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  OnChange(this);
}

void TMargins::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TMargins*>(Source))
    SetBounds(source->FLeft, source->FTop, source->FRight, source->FBottom);
  else
    TPersistent::Assign(Source);
}

// ---- TControl

// Each concrete class publishes the groups below that it shows, each property once.
const TClass& TControl::staticClass() {
  using Self = TControl;
  // The null in place of a factory means that this class information cannot create a plain
  // TControl, unlike that of TSizeConstraints or TMargins.
  static const TClass info("TControl", &TComponent::staticClass(), nullptr, {},
                           {publicMethod<&Self::BringToFront>("BringToFront"), publicMethod<&Self::Hide>("Hide"),
                            publicMethod<&Self::Invalidate>("Invalidate"), publicMethod<&Self::Refresh>("Refresh"),
                            publicMethod<&Self::Repaint>("Repaint"), publicMethod<&Self::SendToBack>("SendToBack"),
                            publicMethod<&Self::SetBounds>("SetBounds"), publicMethod<&Self::Show>("Show"),
                            publicMethod<&Self::Update>("Update")});
  return info;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FConstraints(std::make_unique<TSizeConstraints>()),
      FMargins(std::make_unique<TMargins>()),
      FFont(std::make_unique<TFont>()) {
  // The handlers are attached after the three objects are made, so changes to them from here on
  // reach the control. The control owns these objects, so the pointer to it in the handlers does
  // not outlast it.
  FFont->OnChange = MethodHandler<TNotifyEvent, &TControl::fontChangedHandler>(this);
  FConstraints->OnChange = MethodHandler<TNotifyEvent, &TControl::constraintsChangedHandler>(this);
  FMargins->OnChange = MethodHandler<TNotifyEvent, &TControl::marginsChangedHandler>(this);
}

TControl::~TControl() {
  // The flag comes first, so that EventsAllowed turns off events for this control and those inside
  // it while it is taken apart. RemoveControl also drops the peer; the call to DestroyHandle
  // serves a control without a parent.
  FDestroyingControl = true;
  if (FParent) FParent->RemoveControl(this);
  DestroyHandle();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  // The references are compared by address and nothing is called on AComponent, which may already
  // be partly destroyed when this arrives from its destructor.
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FAction) FAction = nullptr;
  if (AComponent == FImages) FImages = nullptr;
}

// One control under destruction silences its whole subtree. Callers ask again between two
// handlers, because the first may have changed the answer.
bool TControl::EventsAllowed() const noexcept {
  for (const TControl* c = this; c; c = c->FParent)
    if (c->FDestroyingControl) return false;
  return true;
}

// The limits are applied before the comparison, so a request that is cut back to the present size
// ends here. Otherwise the fields are stored before the peer, the anchor rules and the parent's
// alignment use them. The parent may move the control again in RequestAlign, before Resize reports
// the change of size.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Bounds given by anchoring or alignment are not kept as explicit ones, so the last bounds set
  // in another way remain known.
  if (!FAnchorMove) FExplicitBounds = {ALeft, ATop, AWidth, AHeight};
  if (FPeer) UpdatePeerBounds();
  UpdateAnchorRules();
  RequestAlign();
  if (resized) Resize();
}

TRect TControl::ClientRect() const { return {0, 0, FWidth, FHeight}; }

// The difference between outer and client width is carried over: at width 200 with a client width
// of 190, asking for 300 sets the width to 310.
void TControl::SetClientWidth(int32_t Value) { SetWidth(FWidth - ClientWidth() + Value); }
void TControl::SetClientHeight(int32_t Value) { SetHeight(FHeight - ClientHeight() + Value); }

// Adds up the positions along the chain of parents. A control at (10, 20) in a panel at (5, 5) in
// a window at (100, 100) starts at (115, 125), provided none of them overrides this.
// ClientToScreen adds the result and ScreenToClient subtracts it.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint origin = FParent->ClientOrigin();
  return {origin.x + FLeft, origin.y + FTop};
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.x + origin.x, point.y + origin.y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.x - origin.x, point.y - origin.y};
}

bool TControl::IsAnchorsStored() const noexcept { return FAnchors != anchorsOf(FAlign); }

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  // FAlign is already the new value here, and the anchors follow it, replacing any that were set
  // by hand before.
  SetAnchors(anchorsOf(Value));
  // Turning a top or bottom band into a left or right one turns its height into its width.
  const auto horizontalBand = [](TAlign a) { return a == TAlign::alTop || a == TAlign::alBottom; };
  const auto verticalBand = [](TAlign a) { return a == TAlign::alLeft || a == TAlign::alRight; };
  // A band 200 wide and 30 high at the top becomes 30 wide and 200 high at the left. Keeping the
  // old width would make it cover far more of the parent.
  if ((horizontalBand(old) && verticalBand(Value)) || (verticalBand(old) && horizontalBand(Value)))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  // There are four anchor kinds, so bits above the lowest four are dropped before the comparison.
  Value.Bits &= 0xF;
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  // Rules taken from a computed position would carry its rounding and its size limits into the
  // next one, and the control would drift as the parent changes size.
  if (FAnchorMove) return;
  using enum TAnchorKind;
  if (FAnchors == TAnchors{akLeft, akTop}) {
    // Left and top anchors need no work when the parent changes size. The empty size tells
    // AnchorToParent to leave the control alone.
    FOriginalParentSize = {};
    return;
  }
  // The rule is the width when both sides are anchored, the left edge when only the right one is,
  // and the centre when neither is. A control held by the left alone gets a rule too, but
  // AnchorToParent does not use it. The vertical rule follows the same scheme.
  if (FAnchors.contains(akRight)) FAnchorRules.x = FAnchors.contains(akLeft) ? FWidth : FLeft;
  else FAnchorRules.x = FLeft + FWidth / 2;
  if (FAnchors.contains(akBottom)) FAnchorRules.y = FAnchors.contains(akTop) ? FHeight : FTop;
  else FAnchorRules.y = FTop + FHeight / 2;
  if (!FParent) return;
  // While a form file is read the parent may not have its final size yet: the rules are
  // taken against the size they were designed at, and hold once the parent has its own.
  if ((ComponentState() & csLoading) && FParent->FDesignSize.x > 0 && FParent->FDesignSize.y > 0) {
    FOriginalParentSize = FParent->FDesignSize;
    return;
  }
  const TRect client = FParent->ClientRect();
  FOriginalParentSize = {client.Right, client.Bottom};
}

// Keeps the distances the anchors hold as the parent's client area changes.
void TControl::AnchorToParent(const TRect& parentClient) {
  using enum TAnchorKind;
  // Besides marking controls without rules, this keeps a zero size from becoming the divisor
  // below.
  if (FOriginalParentSize.x == 0 || FOriginalParentSize.y == 0) return;
  int32_t left = FLeft, top = FTop, width = FWidth, height = FHeight;
  const int32_t parentWidth = parentClient.Right, parentHeight = parentClient.Bottom;
  // Take a parent that grows from 400 to 500. With both sides anchored, a width of 380 becomes 500
  // - (400 - 380) = 480. With the right side alone, a left edge of 300 becomes 400.
  if (FAnchors.contains(akRight)) {
    if (FAnchors.contains(akLeft)) width = parentWidth - (FOriginalParentSize.x - FAnchorRules.x);
    else left = parentWidth - (FOriginalParentSize.x - FAnchorRules.x);
  } else if (!FAnchors.contains(akLeft)) {
    // The centre keeps its share of the parent's width: for a width of 100 centred at 200, growth
    // from 400 to 500 moves the centre to 250 and the left edge to 200. The product is formed in
    // 64 bits so that it cannot overflow.
    left = static_cast<int32_t>(static_cast<int64_t>(FAnchorRules.x) * parentWidth / FOriginalParentSize.x) - width / 2;
  }
  if (FAnchors.contains(akBottom)) {
    if (FAnchors.contains(akTop)) height = parentHeight - (FOriginalParentSize.y - FAnchorRules.y);
    else top = parentHeight - (FOriginalParentSize.y - FAnchorRules.y);
  } else if (!FAnchors.contains(akTop)) {
    top = static_cast<int32_t>(static_cast<int64_t>(FAnchorRules.y) * parentHeight / FOriginalParentSize.y) - height / 2;
  }
  // Tells SetBounds to keep both the explicit bounds and the rules this result was computed from.
  FAnchorMove = true;
  SetBounds(left, top, width, height);
  FAnchorMove = false;
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// A value that is not a TWinControl, null included, leaves the present parent unchanged.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = dynamic_cast<TWinControl*>(Value)) SetParent(parent);
}

void TControl::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // An explicit edge is written when it differs from the actual one, that is, where alignment or
  // anchors have moved or resized the control.
  const auto explicitEdge = [&](const char* name, int32_t ExplicitBounds::*field, int32_t actual) {
    Filer.DefineProperty(
        name, [this, field](TReader& r) { FExplicitBounds.*field = r.ReadInteger(); },
        [this, field](TWriter& w) { w.WriteInteger(FExplicitBounds.*field); }, FExplicitBounds.*field != actual);
  };
  explicitEdge("ExplicitLeft", &ExplicitBounds::Left, FLeft);
  explicitEdge("ExplicitTop", &ExplicitBounds::Top, FTop);
  explicitEdge("ExplicitWidth", &ExplicitBounds::Width, FWidth);
  explicitEdge("ExplicitHeight", &ExplicitBounds::Height, FHeight);
  Filer.DefineProperty(
      "IsControl", [this](TReader& r) { IsControl = r.ReadBoolean(); },
      [this](TWriter& w) { w.WriteBoolean(IsControl); }, IsControl);
}

void TControl::RequestAlign() {
  if (FParent) FParent->alignControl(this);
}

void TControl::Resize() { OnResize(this); }

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(std::string(rtl::messageText(rtl::Msg::SControlParentSetToSelf)));
  // RemoveControl clears FParent, so the control is without a parent until InsertControl links it
  // to the new one. A null AParent leaves it that way.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TCustomForm* TControl::ParentForm() const noexcept {
  // Climbs to the topmost control, which need not be a form; the result is then null, and callers
  // have to allow for it.
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  if (FPeer) UpdatePeerVisible();
  // Aligned controls take up room only while visible, so showing or hiding one changes the space
  // left for its siblings.
  RequestAlign();
}

void TControl::Show() {
  // The parents are asked first, so that a container which shows one part at a time can bring the
  // right part forward. TWinControl passes the request on upwards.
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

bool TControl::IsShowing() const noexcept { return FVisible && FParent && FParent->IsShowing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FPeer) FPeer->setEnabled(Value);
}

void TControl::SetText(std::string_view Value) {
  if (GetText() == Value) return;
  FText = std::string(Value);
  if (FPeer) UpdatePeerText();
  TextChanged();
}

void TControl::SetHint(std::string_view Value) {
  FHint = std::string(Value);
  if (FPeer) FPeer->setHint(FShowHint ? shortHint(FHint) : "");
}

void TControl::SetShowHint(bool Value) {
  // Setting the value directly ends the inheritance from the parent, even if the value stays the
  // same. The peer gets an empty hint while hints are off, though FHint keeps its text.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (FPeer) FPeer->setHint(FShowHint ? shortHint(FHint) : "");
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int32_t i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  // SetShowHint clears FParentShowHint, so the flag is raised again afterwards. Without that, the
  // control would follow its parent once and then never again.
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

// The 3-D look is only kept (the toolkit's style draws the controls), but it is inherited
// from the parent like the font and colour, so that a form file holds it only where it is set.
void TControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int32_t i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentCtl3DChanged();
}

void TControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  ParentCtl3DChanged();
}

void TControl::ParentCtl3DChanged() {
  if (!FParentCtl3D || !FParent) return;
  // SetCtl3D clears the inheritance flag in the same way, and the next line restores it.
  SetCtl3D(FParent->Ctl3D());
  FParentCtl3D = true;
}

void TControl::fontChangedHandler(TObject*) {
  // A change made to the font object itself counts as giving the control its own font.
  // ParentFontChanged sets the flag back when the change came from the parent.
  FParentFont = false;
  FontChanged();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::marginsChangedHandler(TObject*) {
  // Margins count in alignment only while AlignWithMargins is on; otherwise a change to them moves
  // nothing.
  if (FAlignWithMargins) RequestAlign();
}

void TControl::constraintsChangedHandler(TObject*) {
  int32_t width = FWidth, height = FHeight;
  FConstraints->Constrain(width, height);
  // A control already within the new limits stays as it is, because SetBounds returns when nothing
  // differs.
  SetBounds(FLeft, FTop, width, height);
}

void TControl::FontChanged() {
  if (FPeer) UpdatePeerFont();
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FFont->Assign(FParent->Font());
  FParentFont = true;
}

void TControl::SetColor(TColor Value) {
  FParentColor = false;
  if (FColor == Value) return;
  FColor = Value;
  ColorChanged();
}

void TControl::ColorChanged() {
  if (FPeer) UpdatePeerColor();
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent || FColor == FParent->Color()) return;
  // The field is written directly, since SetColor would clear FParentColor. ColorChanged then
  // updates the peer and, in a TWinControl, offers the colour to the children.
  FColor = FParent->Color();
  ColorChanged();
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (FPeer) FPeer->setCursor(Value);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  // SetReference also asks for a free notification, which lets Notification clear the pointer when
  // the menu is destroyed.
  SetReference(FPopupMenu, Value);
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

// The parent's list runs from back to front, so the last entry is on top. GetChildren and
// AlignControls walk the same list, so this also changes the streaming order and the order of
// controls that alignment does not sort.
void TControl::BringToFront() {
  if (FParent) {
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.push_back(this);
  }
  if (FPeer) FPeer->bringToFront();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.insert(list.begin(), this);
  }
  if (FPeer) FPeer->sendToBack();
}

void TControl::Invalidate() {
  if (FPeer) FPeer->repaint();
}

// ---- the peer

std::unique_ptr<gui::ControlPeer> TControl::CreatePeer(gui::GuiModule& gui) { return gui.createControl(PeerKind(), *this); }

// The request climbs to the topmost control, which must be a form, and handles are then made from
// the top down. The final check covers a control that still has no peer after its parent was
// asked.
void TControl::HandleNeeded() {
  if (FPeer) return;
  if (FParent) FParent->HandleNeeded();  // makes this control's widget with its own
  else if (!dynamic_cast<TCustomForm*>(this))
    throw EInvalidOperation(rtl::formatMessage(rtl::Msg::SParentRequired, Name()));
  if (!FPeer) CreateHandle();
}

void TControl::CreateHandle() {
  if (FPeer) return;
  gui::GuiModule& gui = gui::application();
  FPeer = CreatePeer(gui);
  // The parent's peer has to exist by now. FPeer is set before InitializePeer runs because the
  // update functions called there work through it.
  if (FParent) FPeer->setParent(FParent->FPeer.get());
  InitializePeer(*FPeer);
}

void TControl::DestroyHandle() { FPeer.reset(); }

void TControl::InitializePeer(gui::ControlPeer& peer) {
  UpdatePeerBounds();
  UpdatePeerText();
  UpdatePeerFont();
  UpdatePeerColor();
  peer.setCursor(FCursor);
  peer.setHint(FShowHint ? shortHint(FHint) : "");
  peer.setEnabled(FEnabled);
  // Visibility comes last in this function, so the widget has its place, text, font and colour
  // when it appears.
  peer.setVisible(FVisible);
}

void TControl::UpdatePeerBounds() { FPeer->setBounds({FLeft, FTop, FWidth, FHeight}); }
void TControl::UpdatePeerVisible() { FPeer->setVisible(FVisible); }
void TControl::UpdatePeerText() { FPeer->setText(GetText()); }

void TControl::UpdatePeerColor() {
  // A colour equal to the style's own is passed as no colour instead of a fixed value.
  FPeer->setColor(FColor == StyleColor() ? std::nullopt : std::optional<uint32_t>(colorToToolkit(FColor)));
}

void TControl::UpdatePeerFont() { FPeer->setFont(FontSpecOf(*FFont)); }

gui::FontSpec TControl::FontSpecOf(const TFont& font) const {
  gui::FontSpec spec;
  spec.Name = font.Name();
  // A positive height includes the internal leading, about a fifth of the cell.
  spec.PixelHeight = font.Height() < 0 ? -font.Height() : std::max(font.Height() * 4 / 5, 1);
  spec.Bold = font.Style().contains(TFontStyle::fsBold);
  spec.Italic = font.Style().contains(TFontStyle::fsItalic);
  spec.Underline = font.Style().contains(TFontStyle::fsUnderline);
  spec.StrikeOut = font.Style().contains(TFontStyle::fsStrikeOut);
  spec.Rgb = colorToToolkit(font.Color());
  return spec;
}

// ---- mouse

void TControl::mouseDown(gui::MouseButton button, uint32_t shift, int32_t x, int32_t y) {
  if (!EventsAllowed()) return;
  // The second press of a double click does not arm a click, so its release does not raise another
  // OnClick.
  if (button == gui::MouseButton::Left && !(shift & gui::kDouble)) FClickPending = true;
  OnMouseDown(this, buttonOf(button), shiftStateOf(shift), x, y);
}

void TControl::mouseUp(gui::MouseButton button, uint32_t shift, int32_t x, int32_t y) {
  if (!EventsAllowed()) return;
  // A click needs a left press that began here and a release inside the control: at width 80, x =
  // 79 counts and x = 80 does not. This is settled before OnMouseUp runs, since that handler may
  // resize the control.
  const bool click = button == gui::MouseButton::Left && FClickPending && ClickEvents() && x >= 0 && y >= 0 &&
                     x < FWidth && y < FHeight;
  if (button == gui::MouseButton::Left) FClickPending = false;
  OnMouseUp(this, buttonOf(button), shiftStateOf(shift), x, y);
  // OnMouseUp comes before OnClick. The handler may have started the destruction of the control or
  // a parent, so permission is checked again.
  if (click && EventsAllowed()) Click();
  // The menu opens on the release of the right button, after OnMouseUp and at the pointer's place
  // on the screen. It needs the peer to convert the position, and a handler may have removed that
  // peer.
  if (button == gui::MouseButton::Right && FPopupMenu && EventsAllowed() && FPeer) {
    const auto [screenX, screenY] = FPeer->clientToScreen(x, y);
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(screenX, screenY);
  }
}

void TControl::mouseMove(uint32_t shift, int32_t x, int32_t y) {
  if (!EventsAllowed()) return;
  OnMouseMove(this, shiftStateOf(shift), x, y);
}

// ---- TWinControl

const TClass& TWinControl::staticClass() {
  using Self = TWinControl;
  static const TClass info("TWinControl", &TControl::staticClass(), nullptr, {},
                           {publicMethod<&Self::CanFocus>("CanFocus"),
                            publicMethod<&Self::ContainsControl>("ContainsControl"),
                            publicMethod<&Self::FindChildControl>("FindChildControl"),
                            publicMethod<&Self::Focused>("Focused"), publicMethod<&Self::Realign>("Realign"),
                            publicMethod<&Self::SetFocus>("SetFocus")});
  return info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  FDestroyingControl = true;
  // The parent's tab list holds this control as a TWinControl, which it no longer is when
  // TControl's destructor takes it from the parent.
  if (TWinControl* parent = Parent()) std::erase(parent->FTabList, this);
  // The children go while this is still a TWinControl, because their destructors call
  // RemoveControl on it. The flag set above keeps those calls from realigning the remaining
  // children.
  DestroyControls();
}

void TWinControl::DestroyControls() {
  // A child removes itself from the list as it goes.
  while (!FControls.empty()) delete FControls.back();
}

TControl* TWinControl::Controls(int32_t Index) const noexcept {
  if (Index < 0 || Index >= ControlCount()) return nullptr;
  return FControls[static_cast<size_t>(Index)];
}

// The link to the parent comes first, since the steps after it read FParent. Inherited looks are
// settled before the peer is made, and alignment comes last, once the anchor rules are taken
// against this parent.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(win);
    // Moves the new entry from the end of the tab list to the place asked for before the control
    // had a parent.
    win->SetTabOrder(win->FPendingTabOrder);
  }
  AControl->ParentFontChanged();
  AControl->ParentColorChanged();
  AControl->ParentShowHintChanged();
  AControl->ParentCtl3DChanged();
  // Without a peer here, the child waits until this control's CreateHandle makes both. The tab
  // chain is built again because SetTabOrder ran before the child had a peer, and controls without
  // one are left out.
  if (FPeer) {
    AControl->CreateHandle();
    if (dynamic_cast<TWinControl*>(AControl)) UpdateTabChain();
  }
  AControl->UpdateAnchorRules();
  alignControl(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // The form is told while the control is still linked to its parents and has its peer.
  if (auto* form = ParentForm()) form->ControlRemoving(AControl);
  AControl->DestroyHandle();
  std::erase(FControls, AControl);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) std::erase(FTabList, win);
  AControl->FParent = nullptr;
  // The space the control held is given to the others, unless this container is itself being
  // destroyed.
  if (!FDestroyingControl) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const noexcept {
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(std::string_view ControlName) const noexcept {
  for (TControl* c : FControls)
    if (rtl::sameName(c->Name(), ControlName)) return c;
  return nullptr;
}

void TWinControl::Realign() { alignControl(nullptr); }

void TWinControl::GetChildren(const TChildProc& Proc, TComponent* Root) {
  // Only children owned by Root are reported. A child belonging to another owner, such as one a
  // compound control made for itself, is left out.
  for (TControl* control : FControls)
    if (control->Owner() == Root) Proc(control);
}

bool TWinControl::HasDesignedAnchors() const noexcept {
  using enum TAnchorKind;
  return std::any_of(FControls.begin(), FControls.end(), [](const TControl* c) {
    // Aligned controls do not count, nor do those held at left and top, because neither kind makes
    // the design size necessary.
    return c->Align() == TAlign::alNone && c->Anchors() != TAnchors{akLeft, akTop};
  });
}

void TWinControl::DefineProperties(TFiler& Filer) {
  TControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "DesignSize",
      [this](TReader& r) {
        r.ReadListBegin();
        // UpdateAnchorRules measures against this size while the form is loading. Writing stores
        // the present client size, and only when HasDesignedAnchors finds a child that needs it.
        FDesignSize.x = r.ReadInteger();
        FDesignSize.y = r.ReadInteger();
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(ClientWidth());
        w.WriteInteger(ClientHeight());
        w.WriteListEnd();
      },
      HasDesignedAnchors());
}

void TWinControl::Loaded() {
  // The base call clears csLoading. Before that, Realign would only mark the alignment as pending.
  TControl::Loaded();
  Realign();
}

void TWinControl::ShowControl(TControl*) {
  if (Parent()) Parent()->ShowControl(this);
}

void TWinControl::EnableAlign() {
  // Calls pair with DisableAlign and may be nested. Requests made in between are merged into one
  // Realign when the count returns to 0.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) {
    FAlignPending = false;
    Realign();
  }
}

void TWinControl::alignControl(TControl* AControl) {
  if (FDestroyingControl) return;
  // While a form file is read, the children come one by one with the places the file
  // gives; aligning each as it comes would move it before the ones that belong above it
  // have arrived. Loaded aligns them all.
  if (FAlignLevel > 0 || (ComponentState() & csLoading)) {
    FAlignPending = true;
    return;
  }
  // The raised level turns requests from the children's own SetBounds into a pending mark, so this
  // function does not enter itself again for the same container.
  DisableAlign();
  TRect rect = ClientRect();
  AlignControls(AControl, rect);
  // What this alignment moved asks for none again (a control whose anchors and alignment
  // disagree would otherwise go back and forth).
  FAlignPending = false;
  EnableAlign();
}

// Rect is the space still free, and it shrinks as children are placed: top and bottom bands first,
// then left and right ones, then client controls, and unaligned ones last. In an area of 400 by
// 300, a top band of 30 and a left one of 100 leave a client control 300 by 270 at (100, 30).
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  Rect = AdjustClientRect(Rect);
  const TRect parentClient = ClientRect();
  // A control aligned with margins takes the place of its bounds with the margins around.
  const auto margins = [](const TControl* c) {
    const TMargins& m = *c->Margins();
    return c->AlignWithMargins() ? TRect{m.Left(), m.Top(), m.Right(), m.Bottom()} : TRect{};
  };
  const auto placeOf = [&](const TControl* c) {
    const TRect m = margins(c);
    return TRect{c->Left() - m.Left, c->Top() - m.Top, c->Left() + c->Width() + m.Right,
                 c->Top() + c->Height() + m.Bottom};
  };
  // Controls nearest their edge are placed first: the smallest Top for alTop, the largest Bottom
  // for alBottom. Bands thus keep the order in which they lie. Client and unaligned controls are
  // never put before another, so they stay in list order.
  const auto insertBefore = [&](const TControl* c1, const TControl* c2, TAlign align) {
    const TRect r1 = placeOf(c1), r2 = placeOf(c2);
    switch (align) {
      case TAlign::alTop: return r1.Top < r2.Top;
      case TAlign::alBottom: return r1.Bottom >= r2.Bottom;
      case TAlign::alLeft: return r1.Left < r2.Left;
      case TAlign::alRight: return r1.Right >= r2.Right;
      default: return false;
    }
  };
  const auto position = [&](TControl* control, TAlign align) {
    // An aligned control with anchors set by hand follows those first. The size this gives it is
    // what the alignment below works with.
    if (align == TAlign::alNone || control->Anchors() != anchorsOf(align)) {
      control->AnchorToParent(parentClient);
      if (align == TAlign::alNone) return;
    }
    const TRect m = margins(control);
    const int32_t marginWidth = m.Left + m.Right, marginHeight = m.Top + m.Bottom;
    int32_t width = Rect.Width() - marginWidth, height = Rect.Height() - marginHeight;
    // A side band keeps its own width and a top or bottom band its own height. If the free space
    // is already used up, the control keeps its size instead of getting a negative one.
    if (width < 0 || align == TAlign::alLeft || align == TAlign::alRight) width = control->Width();
    if (height < 0 || align == TAlign::alTop || align == TAlign::alBottom) height = control->Height();
    int32_t left = Rect.Left + m.Left, top = Rect.Top + m.Top;
    switch (align) {
      case TAlign::alTop: Rect.Top += height + marginHeight; break;
      // The free area is cut before the position is taken from it. With its bottom at 300, a
      // height of 30 and margins of 3, it ends at 264 and the control starts at 267.
      case TAlign::alBottom:
        Rect.Bottom -= height + marginHeight;
        top = Rect.Bottom + m.Top;
        break;
      case TAlign::alLeft: Rect.Left += width + marginWidth; break;
      case TAlign::alRight:
        Rect.Right -= width + marginWidth;
        left = Rect.Right + m.Left;
        break;
      default: break;
    }
    // This position comes from the alignment, so the flag keeps the explicit bounds and the anchor
    // rules as they were.
    control->FAnchorMove = true;
    control->SetBounds(left, top, width, height);
    control->FAnchorMove = false;
    // A control that would not take the size it was given keeps its own; the rest moves.
    switch (align) {
      // If a band asked to be 30 high ends up 40 high, the free area starts 10 lower, so the next
      // control does not overlap it.
      case TAlign::alTop: Rect.Top -= height - control->Height(); break;
      case TAlign::alBottom: Rect.Bottom += height - control->Height(); break;
      case TAlign::alLeft: Rect.Left -= width - control->Width(); break;
      case TAlign::alRight: Rect.Right += width - control->Width(); break;
      case TAlign::alClient:
        Rect.Right += width - control->Width();
        Rect.Bottom += height - control->Height();
        break;
      default: break;
    }
  };
  std::vector<TControl*> list;
  for (TAlign align : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient,
                       TAlign::alNone}) {
    list.clear();
    // The control being moved goes in first, so that it wins a tie with one already there.
    if (AControl && AControl->Align() == align && (align == TAlign::alNone || AControl->Visible())) list.push_back(AControl);
    for (TControl* control : FControls) {
      // Hidden aligned controls take no room. Hidden unaligned ones still follow their anchors, so
      // they are in the right place when shown.
      if (control == AControl || control->Align() != align || (align != TAlign::alNone && !control->Visible())) continue;
      size_t at = 0;
      while (at < list.size() && !insertBefore(control, list[at], align)) ++at;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), control);
    }
    // Placing starts after the sorting is finished, because it changes the very bounds the sorting
    // compares.
    for (TControl* control : list) position(control, align);
  }
}

int32_t TWinControl::TabOrder() const noexcept {
  // Without a parent there is no list to be in, so the order last asked for is returned.
  if (!Parent()) return FPendingTabOrder;
  const auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void TWinControl::SetTabOrder(int32_t Value) {
  FPendingTabOrder = Value;
  if (!Parent()) return;
  auto& list = Parent()->FTabList;
  std::erase(list, this);
  // The place counts among the siblings without this control. A negative value, or one beyond the
  // end, puts it last: with two siblings, 7 gives index 2.
  const size_t at = Value < 0 ? list.size() : std::min(static_cast<size_t>(Value), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
  UpdateTabChain();
}

void TWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  if (FPeer) FPeer->setTabStop(Value);
}

void TWinControl::UpdateTabChain() {
  TCustomForm* form = ParentForm();
  // Without the form's peer there is nothing to order yet. CreateHandle builds the chain once the
  // window exists.
  if (!form || !form->FPeer) return;
  std::vector<gui::ControlPeer*> chain;
  // Visits a control and then those inside it before its next sibling, which makes one chain for
  // the whole form. The lambda receives itself as an argument so that it can recurse.
  const auto walk = [&chain](const TWinControl& parent, const auto& self) -> void {
    for (TWinControl* control : parent.FTabList) {
      if (control->FPeer) chain.push_back(control->FPeer.get());
      self(*control, self);
    }
  };
  walk(*form, walk);
  gui::application().setTabOrder(chain);
}

void TWinControl::InitializePeer(gui::ControlPeer& peer) {
  TControl::InitializePeer(peer);
  peer.setTabStop(FTabStop);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = ParentForm();
  if (!form) return false;
  // The control and the containers between it and the form must be visible and enabled. The form's
  // own state is not looked at.
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (!form) throw EInvalidOperation(rtl::formatMessage(rtl::Msg::SParentRequired, Name()));
  form->FocusControl(this);
}

bool TWinControl::Focused() const { return FPeer && FPeer->focused(); }

intptr_t TWinControl::Handle() {
  HandleNeeded();
  return reinterpret_cast<intptr_t>(FPeer->nativeHandle());
}

void TWinControl::CreateHandle() {
  if (FPeer) return;
  TControl::CreateHandle();
  // Children come after their parent, because CreateHandle hands them the parent's peer.
  for (TControl* child : FControls) child->CreateHandle();
  if (!Parent()) UpdateTabChain();  // the window with all its controls is there now
}

void TWinControl::DestroyHandle() {
  // Children drop their peers first, so none of them outlasts the peer it was placed in.
  for (TControl* child : FControls) child->DestroyHandle();
  TControl::DestroyHandle();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Children with ParentFont set copy the font and pass it on in their turn; one with its own font
  // ends the inheritance for its branch.
  for (TControl* child : FControls) child->ParentFontChanged();
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* child : FControls) child->ParentColorChanged();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const TRect before = ClientRect();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Moving the control leaves its client area unchanged, so the children are realigned only when
  // that area really differs.
  if (ClientRect() != before) Realign();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomForm* form = ParentForm();
  // With KeyPreview the form sees the key first and can use it up by setting it to 0. The test
  // against this keeps a form from calling itself for its own keys.
  if (form && form != this && form->KeyPreview()) form->KeyDown(Key, Shift);
  if (Key == 0 || !EventsAllowed()) return;
  OnKeyDown(this, Key, Shift);
  // A key that neither the preview nor the handler used up goes to the form as a dialog key.
  if (Key != 0 && form && EventsAllowed()) form->DialogKey(Key, this);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomForm* form = ParentForm();
  // The same order as in KeyDown, but no dialog key follows.
  if (form && form != this && form->KeyPreview()) form->KeyUp(Key, Shift);
  if (Key == 0 || !EventsAllowed()) return;
  OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  TCustomForm* form = ParentForm();
  if (form && form != this && form->KeyPreview()) form->KeyPress(Key);
  if (Key == 0 || !EventsAllowed()) return;
  OnKeyPress(this, Key);
}

void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

void TWinControl::keyDown(uint16_t& key, uint32_t shift) {
  if (EventsAllowed()) KeyDown(key, shiftStateOf(shift));
}
void TWinControl::keyUp(uint16_t& key, uint32_t shift) {
  if (EventsAllowed()) KeyUp(key, shiftStateOf(shift));
}
void TWinControl::keyPress(char& key) {
  if (EventsAllowed()) KeyPress(key);
}

void TWinControl::focusChanged(bool focused) {
  if (!EventsAllowed()) return;
  if (!focused) {
    DoExit();
    return;
  }
  // The form learns of the new focus before OnEnter runs. Its reaction may start a destruction,
  // hence the second check.
  if (TCustomForm* form = ParentForm()) form->ControlFocused(this);
  if (EventsAllowed()) DoEnter();
}

const TClass& TGraphicControl::staticClass() {
  static const TClass info("TGraphicControl", &TControl::staticClass(), nullptr);
  return info;
}

const TClass& TCustomControl::staticClass() {
  static const TClass info("TCustomControl", &TWinControl::staticClass(), nullptr);
  return info;
}

// ---- the published groups

namespace published {

// The groups are joined in the order given and duplicates are kept, so a class must not list two
// groups that share a property.
std::vector<TPropInfo> join(std::initializer_list<std::vector<TPropInfo>> groups) {
  std::vector<TPropInfo> all;
  for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
  return all;
}

std::vector<TPropInfo> join(std::initializer_list<std::vector<TPropInfo>> groups,
                            std::initializer_list<std::pair<std::string_view, int64_t>> defaults) {
  std::vector<TPropInfo> all = join(groups);
  for (const auto& [name, value] : defaults) {
    auto p = std::find_if(all.begin(), all.end(), [&](const TPropInfo& p) { return name == p.Name; });
    // A default for a name that is in none of the groups is an error in the class definition and
    // stops it, instead of being ignored.
    if (p == all.end()) throw std::logic_error("no published property " + std::string(name) + " to give a default");
    if (value == kNotStored)
      p->Stored = false;
    else
      p->Default = value;
  }
  return all;
}

std::vector<TPropInfo> bounds() {
  using C = TControl;
  return {publishedProperty<&C::Left, &C::SetLeft>("Left"), publishedProperty<&C::Top, &C::SetTop>("Top"),
          publishedProperty<&C::Width, &C::SetWidth>("Width"), publishedProperty<&C::Height, &C::SetHeight>("Height")};
}

std::vector<TPropInfo> placement() {
  using C = TControl;
  // The default 0b0011 stands for akLeft and akTop, the two lowest elements. IsAnchorsStored
  // decides about writing, since an aligned control has other anchors as its normal state.
  return {publishedProperty<&C::Align, &C::SetAlign>("Align", 0),
          publishedProperty<&C::AlignWithMargins, &C::SetAlignWithMargins>("AlignWithMargins", 0),
          storedWhen<&C::IsAnchorsStored>(publishedProperty<&C::Anchors, &C::SetAnchors>("Anchors", 0b0011)),
          publishedProperty<&C::Constraints, &C::SetConstraints>("Constraints"),
          publishedProperty<&C::Margins, &C::SetMargins>("Margins")};
}

std::vector<TPropInfo> appearance() {
  using C = TControl;
  return {storedWhen<&C::IsColorStored>(publishedProperty<&C::Color, &C::SetColor>("Color", clWindow)),
          storedWhen<&C::IsCtl3DStored>(publishedProperty<&C::Ctl3D, &C::SetCtl3D>("Ctl3D")),
          publishedProperty<&C::Cursor, &C::SetCursor>("Cursor", crDefault),
          publishedProperty<&C::Enabled, &C::SetEnabled>("Enabled", 1),
          storedWhen<&C::IsFontStored>(publishedProperty<&C::Font, &C::SetFont>("Font")),
          publishedProperty<&C::ParentColor, &C::SetParentColor>("ParentColor", 1),
          publishedProperty<&C::ParentCtl3D, &C::SetParentCtl3D>("ParentCtl3D", 1),
          publishedProperty<&C::ParentFont, &C::SetParentFont>("ParentFont", 1),
          publishedProperty<&C::StyleElements, &C::StyleElements>("StyleElements", C::AllStyleElements.Bits),
          publishedProperty<&C::Visible, &C::SetVisible>("Visible", 1)};
}

std::vector<TPropInfo> hints() {
  using C = TControl;
  return {publishedProperty<&C::HelpContext, &C::HelpContext>("HelpContext", 0),
          publishedProperty<&C::HelpKeyword, &C::HelpKeyword>("HelpKeyword"),
          publishedProperty<&C::HelpType, &C::HelpType>("HelpType", static_cast<int64_t>(THelpType::htContext)),
          publishedProperty<&C::Hint, &C::SetHint>("Hint"),
          publishedProperty<&C::ParentShowHint, &C::SetParentShowHint>("ParentShowHint", 1),
          publishedProperty<&C::PopupMenu, &C::SetPopupMenu>("PopupMenu"),
          storedWhen<&C::IsShowHintStored>(publishedProperty<&C::ShowHint, &C::SetShowHint>("ShowHint"))};
}

std::vector<TPropInfo> tabbing() {
  using C = TWinControl;
  // The default of -1 matches SetTabOrder, where a negative value means the end of the list.
  return {publishedProperty<&C::TabOrder, &C::SetTabOrder>("TabOrder", -1),
          publishedProperty<&C::TabStop, &C::SetTabStop>("TabStop", 0)};
}

std::vector<TPropInfo> action() {
  using C = TControl;
  return {publishedProperty<&C::Action, &C::SetAction>("Action")};
}

std::vector<TPropInfo> images() {
  using C = TControl;
  return {publishedProperty<&C::Images, &C::SetImages>("Images")};
}

std::vector<TPropInfo> imageIndex() {
  using C = TControl;
  return {publishedProperty<&C::ImageIndex, &C::ImageIndex>("ImageIndex", -1),
          publishedProperty<&C::ImageName, &C::ImageName>("ImageName")};
}

std::vector<TPropInfo> caption() {
  // The casts are unchecked, so this group may be joined only into classes that descend from
  // TControl. The same holds for text.
  return {accessorProperty<std::string, [](const TObject* o) { return static_cast<const TControl*>(o)->Caption(); },
                           [](TObject* o, std::string v) { static_cast<TControl*>(o)->SetCaption(v); }>("Caption")};
}

std::vector<TPropInfo> text() {
  return {accessorProperty<std::string, [](const TObject* o) { return static_cast<const TControl*>(o)->Text(); },
                           [](TObject* o, std::string v) { static_cast<TControl*>(o)->SetText(v); }>("Text")};
}

std::vector<TPropInfo> mouseEvents() {
  using C = TControl;
  return {publishedProperty<&C::OnClick, &C::OnClick>("OnClick"),
          publishedProperty<&C::OnDblClick, &C::OnDblClick>("OnDblClick"),
          publishedProperty<&C::OnMouseDown, &C::OnMouseDown>("OnMouseDown"),
          publishedProperty<&C::OnMouseMove, &C::OnMouseMove>("OnMouseMove"),
          publishedProperty<&C::OnMouseUp, &C::OnMouseUp>("OnMouseUp")};
}

std::vector<TPropInfo> focusEvents() {
  using C = TWinControl;
  return {publishedProperty<&C::OnEnter, &C::OnEnter>("OnEnter"),
          publishedProperty<&C::OnExit, &C::OnExit>("OnExit"),
          publishedProperty<&C::OnKeyDown, &C::OnKeyDown>("OnKeyDown"),
          publishedProperty<&C::OnKeyPress, &C::OnKeyPress>("OnKeyPress"),
          publishedProperty<&C::OnKeyUp, &C::OnKeyUp>("OnKeyUp")};
}

std::vector<TPropInfo> resizeEvent() {
  using C = TControl;
  return {publishedProperty<&C::OnResize, &C::OnResize>("OnResize")};
}

}  // namespace published

}  // namespace vcl
