/*
 * Implements the standard controls: labels, buttons, check boxes, radio buttons, edits, memos,
 * list boxes, combo boxes and group boxes. The controls keep their state in fields and pass
 * changes on to the widget behind FPeer when there is one; InitializePeer sends the stored state
 * to a new widget, so properties can be set before it exists. User actions come back through
 * textChanged, checkChanged and selectionChanged, which drop the report unless EventsAllowed.
 * Memos and lists show their contents as string lists that call back into the control after a
 * change. The staticClass functions describe the classes, their properties and factories for
 * loading.
 */
#include "platform/vcl/std_ctrls.h"

#include <algorithm>

#include "platform/rtl/ansi_case.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/public_methods.h"

namespace vcl {
namespace {

// A text's lines, cut as a string list cuts its text.
std::vector<std::string> splitLines(std::string_view text) {
  TStringList list;
  list.SetTextStr(text);
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
  return lines;
}

// Puts a break between lines and none after the last: a, b becomes a, break, b.
// TMemoStrings::GetTextStr differs, ending the last line with a break as well.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += sLineBreak;
    text += lines[i];
  }
  return text;
}

// Characters of UTF-8 text, counted as the widgets count them (code points).
int32_t characterCount(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character and aren't counted: é is C3 A9, and only C3
  // adds to the count.
  int32_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}
// The byte offset of a character index, clamped to the text.
size_t byteOffset(std::string_view text, int32_t index) {
  // In aéb, index 2 gives offset 3: a is character 0 at byte 0, é is 1 at byte 1, its second byte
  // is passed over, and b is 2 at byte 3. An index past the last character gives the text's size,
  // which substr accepts.
  size_t at = 0;
  for (int32_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (seen++ == index) return at;
  }
  return text.size();
}

}  // namespace

VCL_ENUM_TYPE_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom")
VCL_ENUM_TYPE_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
VCL_ENUM_TYPE_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
VCL_ENUM_TYPE_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")
VCL_ENUM_TYPE_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                   "csOwnerDrawVariable")
VCL_ENUM_TYPE_INFO(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")

// ---- TCustomLabel

const TClass& TCustomLabel::staticClass() {
  // There is no factory for this class; TReader::createComponent makes a TGenericComponent when it
  // meets a class without one.
  static const TClass info("TCustomLabel", &TGraphicControl::staticClass(), nullptr);
  return info;
}

const TClass& TLabel::staticClass() {
  using Self = TLabel;
  static const TClass info(
      "TLabel", &TCustomLabel::staticClass(), []() -> TObject* { return new TLabel(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::caption(), published::mouseEvents(),
                       {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 0),
                        publishedProperty<&Self::AutoSize, &Self::SetAutoSize>("AutoSize", 1),
                        publishedProperty<&Self::FocusControl, &Self::SetFocusControl>("FocusControl"),
                        publishedProperty<&Self::Layout, &Self::SetLayout>("Layout", 0),
                        publishedProperty<&Self::ShowAccelChar, &Self::ShowAccelChar>("ShowAccelChar", 1),
                        publishedProperty<&Self::Transparent, &Self::SetTransparent>("Transparent", 0),
                        publishedProperty<&Self::WordWrap, &Self::SetWordWrap>("WordWrap", 0)}}));
  return info;
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

// The widget takes both directions in one call, so SetAlignment and SetLayout each send the pair.
void TCustomLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (FPeer) FPeer->setAlignment(static_cast<int32_t>(FAlignment), static_cast<int32_t>(FLayout));
}
void TCustomLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  if (FPeer) FPeer->setAlignment(static_cast<int32_t>(FAlignment), static_cast<int32_t>(FLayout));
}
void TCustomLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}
// The widget hears of the change before AdjustBounds measures it. With wrapping on, AdjustBounds
// leaves the size alone; turning it off fits an auto-sized label to its text again.
void TCustomLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (FPeer) FPeer->setWordWrap(Value);
  AdjustBounds();
}
void TCustomLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  if (FPeer) UpdatePeerColor();
}

// The label holds a raw pointer to a control it doesn't own. It registers for free notification
// with the new control and withdraws from the old one, so that Notification can clear the pointer
// when the control goes.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Uses FPeer without a check, so a caller must make sure the widget is there; InitializePeer
// relies on FPeer being set by then.
void TCustomLabel::UpdatePeerColor() {
  // A transparent label shows what lies under it.
  if (FTransparent) FPeer->setColor(std::nullopt);
  else TControl::UpdatePeerColor();
}

void TCustomLabel::ColorChanged() {
  if (FPeer) UpdatePeerColor();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::InitializePeer(gui::ControlPeer& peer) {
  TGraphicControl::InitializePeer(peer);
  peer.setAlignment(static_cast<int32_t>(FAlignment), static_cast<int32_t>(FLayout));
  peer.setWordWrap(FWordWrap);
  UpdatePeerColor();
  // Runs last, so the widget is measured with the state just sent and its size replaces one
  // estimated without a widget.
  AdjustBounds();
}

// Does nothing for wrapped labels, which keep the bounds they were given.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || FWordWrap) return;
  int32_t width = 0, height = 0;
  if (FPeer) {
    std::tie(width, height) = FPeer->preferredSize();
  } else {
    // Without a widget to measure, the font's average character: half its height wide.
    const int32_t pixels = Font()->Height() < 0 ? -Font()->Height() : Font()->Height();
    int32_t longest = 0, lines = 0;
    for (const std::string& line : splitLines(GetText())) {
      longest = std::max(longest, characterCount(line));
      ++lines;
    }
    // With a font height of -13 and the text Hello, the width is 5 * 13 / 2 = 32 and the height 1
    // * (13 + 2 + 1) = 16. Empty text still gets the height of one line.
    width = longest * pixels / 2;
    height = std::max(lines, 1) * (pixels + pixels / 5 + 1);
  }
  // Right-justified text keeps its right edge: a label at 10, 65 wide, that shrinks to 32 moves to
  // 10 + 65 - 32 = 43. Width() must be read before SetBounds changes it.
  int32_t left = Left();
  if (FAlignment == TAlignment::taRightJustify) left += Width() - width;
  SetBounds(left, Top(), width, height);
}

// ---- TButton

const TClass& TButtonControl::staticClass() {
  static const TClass info("TButtonControl", &TWinControl::staticClass(), nullptr);
  return info;
}

const TClass& TButton::staticClass() {
  using Self = TButton;
  // The closing list gives TabStop the value 1 for this class, in step with SetTabStop(true) in
  // the constructor; change them together.
  static const TClass info(
      "TButton", &TButtonControl::staticClass(), []() -> TObject* { return new TButton(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::caption(), published::mouseEvents(), published::focusEvents(),
                       published::action(), published::images(), published::imageIndex(),
                       {publishedProperty<&Self::Cancel, &Self::SetCancel>("Cancel", 0),
                        publishedProperty<&Self::Default, &Self::SetDefault>("Default", 0),
                        publishedProperty<&Self::ModalResult, &Self::ModalResult>("ModalResult", 0),
                        publishedProperty<&Self::CommandLinkHint, &Self::CommandLinkHint>("CommandLinkHint"),
                        publishedProperty<&Self::WordWrap, &Self::WordWrap>("WordWrap", 0),
                        publishedProperty<&Self::OnDropDownClick, &Self::OnDropDownClick>("OnDropDownClick")}},
                       {{"TabStop", 1}}),
      {publicMethod<&Self::Click>("Click")});
  return info;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

// A button with a ModalResult sets it on its form first. TButtonControl::Click follows, so code
// run from there finds the result already set and can still change it. With mrNone or no parent
// form the first step is left out.
void TButton::Click() {
  if (TCustomForm* form = GetParentForm(this); form && ModalResult != mrNone) form->SetModalResult(ModalResult);
  TButtonControl::Click();
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (FPeer) FPeer->setDefault(Value);
}

void TButton::InitializePeer(gui::ControlPeer& peer) {
  TButtonControl::InitializePeer(peer);
  peer.setDefault(FDefault);
}

// ---- TCheckBox

const TClass& TCustomCheckBox::staticClass() {
  static const TClass info("TCustomCheckBox", &TButtonControl::staticClass(), nullptr, {},
                           {publicMethod<&TCustomCheckBox::Click>("Click")});
  return info;
}

const TClass& TCheckBox::staticClass() {
  using Self = TCheckBox;
  static const TClass info(
      "TCheckBox", &TCustomCheckBox::staticClass(), []() -> TObject* { return new TCheckBox(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::caption(), published::mouseEvents(), published::focusEvents(),
                       published::action(),
                       {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 1),
                        publishedProperty<&Self::AllowGrayed, &Self::SetAllowGrayed>("AllowGrayed", 0),
                        publishedProperty<&Self::Checked, &Self::SetChecked>("Checked", 0),
                        publishedProperty<&Self::State, &Self::SetState>("State", 0)}}, {{"TabStop", 1}}));
  return info;
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

// A new state set from code runs Click just as a user's click does; the same state again does
// nothing. FState changes before the widget is told, so if the widget reports that state back,
// checkChanged finds no difference and stops.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (FPeer) FPeer->setChecked(static_cast<int32_t>(Value));
  Click();
}

// Takes the state the widget reports, with numbers outside 0 to 2 clamped into that range. On a
// checked box without FAllowGrayed, a reported 2 becomes 0.
void TCustomCheckBox::checkChanged(int32_t state) {
  if (!EventsAllowed()) return;
  // A box without a grey state skips it when the user clicks through.
  TCheckBoxState next = static_cast<TCheckBoxState>(std::clamp(state, 0, 2));
  if (next == TCheckBoxState::cbGrayed && !FAllowGrayed) next = TCheckBoxState::cbUnchecked;
  if (next == FState) return;
  FState = next;
  // The widget may be showing the grey state that was just skipped, so it is set to the state
  // kept.
  if (FPeer) FPeer->setChecked(static_cast<int32_t>(next));
  Click();
}

void TCustomCheckBox::InitializePeer(gui::ControlPeer& peer) {
  TButtonControl::InitializePeer(peer);
  peer.setChecked(static_cast<int32_t>(FState));
}

// ---- TRadioButton

const TClass& TRadioButton::staticClass() {
  using Self = TRadioButton;
  static const TClass info(
      "TRadioButton", &TButtonControl::staticClass(), []() -> TObject* { return new TRadioButton(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::caption(), published::mouseEvents(), published::focusEvents(),
                       published::action(),
                       {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 1),
                        publishedProperty<&Self::Checked, &Self::SetChecked>("Checked", 0)}}),
      {publicMethod<&Self::Click>("Click")});
  return info;
}

// No tab stop is set here: SetChecked gives it to the button that gets checked.
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

// Checking a button unchecks the other radio buttons of its parent, then runs Click. The
// SetChecked(false) calls on siblings return before the loop, so they neither spread further nor
// run Click. If A is checked and B gets checked, A is off by the time B's Click runs.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  if (FPeer) FPeer->setChecked(Value ? 1 : 0);
  if (!Value) return;
  if (TWinControl* parent = Parent())
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  Click();
}

// A report of 0 is ignored: the stored state goes off when a sibling goes on or when code clears
// it, not on the widget's word.
void TRadioButton::checkChanged(int32_t state) {
  if (EventsAllowed() && state != 0) SetChecked(true);
}

void TRadioButton::InitializePeer(gui::ControlPeer& peer) {
  TButtonControl::InitializePeer(peer);
  peer.setChecked(FChecked ? 1 : 0);
}

// ---- TCustomEdit

namespace {
// Shared by TEdit and TMemo, so a property added here is published by both.
std::vector<TPropInfo> editProperties() {
  using C = TCustomEdit;
  return {publishedProperty<&C::AutoSelect, &C::AutoSelect>("AutoSelect", 1),
          publishedProperty<&C::AutoSize, &C::AutoSize>("AutoSize", 1),
          publishedProperty<&C::BorderStyle, &C::SetBorderStyle>("BorderStyle", 1),
          publishedProperty<&C::CharCase, &C::SetCharCase>("CharCase", 0),
          publishedProperty<&C::HideSelection, &C::HideSelection>("HideSelection", 1),
          publishedProperty<&C::MaxLength, &C::SetMaxLength>("MaxLength", 0),
          publishedProperty<&C::NumbersOnly, &C::NumbersOnly>("NumbersOnly", 0),
          publishedProperty<&C::OEMConvert, &C::OEMConvert>("OEMConvert", 0),
          publishedProperty<&C::ReadOnly, &C::SetReadOnly>("ReadOnly", 0),
          publishedProperty<&C::OnChange, &C::OnChange>("OnChange")};
}
}  // namespace

const TClass& TCustomEdit::staticClass() {
  using Self = TCustomEdit;
  static const TClass info("TCustomEdit", &TWinControl::staticClass(), nullptr, {},
                           {publicMethod<&Self::Clear>("Clear"), publicMethod<&Self::ClearSelection>("ClearSelection"),
                            publicMethod<&Self::SelectAll>("SelectAll")});
  return info;
}

const TClass& TEdit::staticClass() {
  using Self = TEdit;
  // TabStop 1 and ParentColor 0 match what the TCustomEdit constructor sets; TMemo repeats the
  // pair because it goes through the same constructor.
  static const TClass info(
      "TEdit", &TCustomEdit::staticClass(), []() -> TObject* { return new TEdit(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::text(), published::mouseEvents(), published::focusEvents(),
                       editProperties(),
                       {publishedProperty<&Self::PasswordChar, &Self::SetPasswordChar>("PasswordChar", 0),
                        publishedProperty<&Self::TextHint, &Self::SetTextHint>("TextHint")}},
                      {{"TabStop", 1}, {"ParentColor", 0}}));
  return info;
}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

void TCustomEdit::SetTextHint(std::string_view Value) {
  FTextHint = std::string(Value);
  if (FPeer) FPeer->setPlaceholderText(FTextHint);
}

void TCustomEdit::SetMaxLength(int32_t Value) {
  FMaxLength = std::max(Value, 0);
  if (FPeer) FPeer->setMaxLength(FMaxLength);
}
void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FPeer) FPeer->setReadOnly(Value);
}
void TCustomEdit::SetPasswordChar(char Value) {
  FPasswordChar = Value;
  if (FPeer) FPeer->setPasswordChar(Value);
}
// Applies the new case to the text already there. SetText is called only when the case alters
// something, so text that conforms isn't set again.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  const std::string text = GetText();
  const std::string conformed = Conformed(text);
  if (conformed != text) SetText(conformed);
}

std::string TCustomEdit::Conformed(std::string_view text) const {
  switch (FCharCase) {
    case TEditCharCase::ecUpperCase: return rtl::ansiUpper(text);
    case TEditCharCase::ecLowerCase: return rtl::ansiLower(text);
    case TEditCharCase::ecNormal: break;
  }
  return std::string(text);
}

// Corrects the text already stored: with ecUpperCase, abc is replaced by ABC in the store and in
// the widget before Change runs.
void TCustomEdit::TextChanged() {
  const std::string text = GetText();
  const std::string conformed = Conformed(text);
  if (conformed != text) {
    StoreText(conformed);
    if (FPeer) UpdatePeerText();
  }
  Change();
}

// Handles text reported by the widget. It is stored in conformed form and written back only if
// conforming altered it, so ordinary typing doesn't reset the widget's text. Modified is set
// before Change, so code run from there sees it; TextChanged doesn't set it.
void TCustomEdit::textChanged(std::string_view text) {
  if (!EventsAllowed()) return;
  const std::string conformed = Conformed(text);
  StoreText(conformed);
  if (conformed != text && FPeer) UpdatePeerText();
  Modified = true;
  Change();
}

// The widget is asked while there is one, because the user can move the selection without the
// fields being updated; the fields serve until then.
int32_t TCustomEdit::SelStart() const { return FPeer ? FPeer->selection().first : FSelStart; }
int32_t TCustomEdit::SelLength() const { return FPeer ? FPeer->selection().second : FSelLength; }

// Positions count characters, not bytes. Setting the start drops the selection, so a caller who
// wants a range sets the start first and the length after.
void TCustomEdit::SetSelStart(int32_t Value) {
  FSelStart = std::clamp(Value, 0, characterCount(GetText()));
  FSelLength = 0;
  if (FPeer) FPeer->setSelection(FSelStart, 0);
}

void TCustomEdit::SetSelLength(int32_t Value) {
  const int32_t start = SelStart();
  FSelStart = start;
  // The length can't run past the text: with 5 characters and start 3, a length of 10 becomes 2.
  FSelLength = std::clamp(Value, 0, characterCount(GetText()) - start);
  if (FPeer) FPeer->setSelection(FSelStart, FSelLength);
}

// Turns the character range into bytes before cutting: in aéb, start 1 and length 1 give bytes 1
// up to 3, the two bytes of é.
std::string TCustomEdit::SelText() const {
  const std::string text = GetText();
  const size_t from = byteOffset(text, SelStart());
  const size_t to = byteOffset(text, SelStart() + SelLength());
  return text.substr(from, to - from);
}

// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// after the new text: in abcd with start 1 and length 2, X gives aXd and SelStart 2.
void TCustomEdit::SetSelText(std::string_view Value) {
  const std::string text = GetText();
  // Start and offsets are worked out before SetText, since new text may move the widget's
  // selection.
  const int32_t start = SelStart();
  const size_t from = byteOffset(text, start);
  const size_t to = byteOffset(text, start + SelLength());
  SetText(text.substr(0, from) + std::string(Value) + text.substr(to));
  SetSelStart(start + characterCount(Value));
}

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = characterCount(GetText());
  if (FPeer) FPeer->setSelection(0, FSelLength);
}

void TCustomEdit::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  peer.setReadOnly(FReadOnly);
  peer.setMaxLength(FMaxLength);
  peer.setPasswordChar(FPasswordChar);
  peer.setPlaceholderText(FTextHint);
  // Comes after the base class has prepared the widget, and carries over a selection made before
  // there was one.
  peer.setSelection(FSelStart, FSelLength);
}

// ---- TCustomMemo and its lines

const TClass& TMemoStrings::staticClass() {
  static const TClass info("TMemoStrings", &TStrings::staticClass(), nullptr);
  return info;
}

// Cuts the text into lines on first use and keeps them until TextChanged or textChanged marks them
// stale. The reference is to the cache itself: TMemoStrings edits it in place and must then call
// LinesChanged, or the text and the widget don't follow.
std::vector<std::string>& TCustomMemo::LineList() const {
  if (!FLineListValid) {
    FLineList = splitLines(TControl::GetText());
    FLineListValid = true;
  }
  return FLineList;
}

// Rebuilds the text from the lines. It is stored even during an update, so the text stays in step
// with the lines; the widget and Change wait until SetUpdateState(false) calls this again.
void TCustomMemo::LinesChanged() {
  StoreText(joinLines(FLineList));
  if (FUpdatingLines) return;
  if (FPeer) UpdatePeerText();
  Change();
}

void TMemoStrings::Clear() {
  FMemo.LineList().clear();
  FMemo.LinesChanged();
}

void TMemoStrings::Delete(int32_t Index) {
  auto& lines = FMemo.LineList();
  if (Index < 0 || Index >= static_cast<int32_t>(lines.size())) return;  // as the widget ignores it
  lines.erase(lines.begin() + Index);
  FMemo.LinesChanged();
}

std::string TMemoStrings::Get(int32_t Index) const {
  const auto& lines = FMemo.LineList();
  if (Index < 0 || Index >= static_cast<int32_t>(lines.size())) return {};
  return lines[static_cast<size_t>(Index)];
}

int32_t TMemoStrings::GetCount() const { return static_cast<int32_t>(FMemo.LineList().size()); }

// An index past the end appends, and a negative one is ignored. Inserting a text of two lines, a
// and b, at 1 into x, y gives x, a, b, y with a single LinesChanged.
void TMemoStrings::Insert(int32_t Index, std::string_view S) {
  auto& lines = FMemo.LineList();
  if (Index < 0) return;
  const size_t at = std::min(static_cast<size_t>(Index), lines.size());
  // A line given with breaks in it becomes several, as it would in the widget.
  std::vector<std::string> parts = splitLines(S);
  // An empty string may be cut into no lines at all, yet inserting it must add an empty line.
  if (parts.empty()) parts.emplace_back();
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), parts.begin(), parts.end());
  FMemo.LinesChanged();
}

// Takes the old line out and lets Insert put the new text in its place, so a text with breaks
// turns one line into several. No LinesChanged comes between the two steps, so the widget isn't
// shown the gap.
void TMemoStrings::Put(int32_t Index, std::string_view S) {
  auto& lines = FMemo.LineList();
  if (Index < 0 || Index >= static_cast<int32_t>(lines.size())) return;
  lines.erase(lines.begin() + Index);
  Insert(Index, S);
}

// Ends each line with a break, the last included: a, b becomes a, break, b, break. The memo's own
// text, built by joinLines, has no such last break.
std::string TMemoStrings::GetTextStr() const {
  std::string text;
  for (const std::string& line : FMemo.LineList()) {
    text += line;
    text += sLineBreak;
  }
  return text;
}

void TMemoStrings::SetTextStr(std::string_view Value) {
  FMemo.LineList() = splitLines(Value);
  FMemo.LinesChanged();
}

// The flag must be cleared before LinesChanged runs, or it would stop there again; the whole batch
// then reaches the widget and Change in one step.
void TMemoStrings::SetUpdateState(bool Updating) {
  FMemo.FUpdatingLines = Updating;
  if (!Updating) FMemo.LinesChanged();
}

const TClass& TCustomMemo::staticClass() {
  static const TClass info("TCustomMemo", &TCustomEdit::staticClass(), nullptr);
  return info;
}

const TClass& TMemo::staticClass() {
  using Self = TMemo;
  static const TClass info(
      "TMemo", &TCustomMemo::staticClass(), []() -> TObject* { return new TMemo(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::mouseEvents(), published::focusEvents(), editProperties(),
                       {publishedProperty<&Self::Alignment, &Self::SetAlignment>("Alignment", 0),
                        publishedProperty<&Self::Lines, &Self::SetLines>("Lines"),
                        publishedProperty<&Self::ScrollBars, &Self::SetScrollBars>("ScrollBars", 0),
                        publishedProperty<&Self::WantReturns, &Self::WantReturns>("WantReturns", 1),
                        publishedProperty<&Self::WantTabs, &Self::WantTabs>("WantTabs", 0),
                        publishedProperty<&Self::WordWrap, &Self::SetWordWrap>("WordWrap", 1)}},
                       {{"TabStop", 1}, {"ParentColor", 0}}));
  return info;
}

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(*this)) {
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

// The cached lines are marked stale before the base class runs, because it ends in Change, and
// code run from there may read the lines.
void TCustomMemo::TextChanged() {
  FLineListValid = false;
  TCustomEdit::TextChanged();
}

void TCustomMemo::textChanged(std::string_view text) {
  FLineListValid = false;
  TCustomEdit::textChanged(text);
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (FPeer) FPeer->setAlignment(static_cast<int32_t>(Value), 0);
}
void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  if (FPeer) FPeer->setScrollBars(static_cast<int32_t>(Value));
}
void TCustomMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (FPeer) FPeer->setWordWrap(Value);
}

void TCustomMemo::InitializePeer(gui::ControlPeer& peer) {
  TCustomEdit::InitializePeer(peer);
  peer.setAlignment(static_cast<int32_t>(FAlignment), 0);
  peer.setScrollBars(static_cast<int32_t>(FScrollBars));
  peer.setWordWrap(FWordWrap);
}

// ---- the items of lists

const TClass& TListControlStrings::staticClass() {
  static const TClass info("TListControlStrings", &TStrings::staticClass(), nullptr);
  return info;
}

void TListControlStrings::checkIndex(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) Error(rtl::Msg::SListIndexError, Index);
}

// Lets the owning control drop an index or selection marks that now lie past the end. It is called
// after FItems has changed, since ItemsChanged asks for the new count.
void TListControlStrings::changed() {
  if (auto* list = dynamic_cast<TCustomListBox*>(&FControl)) list->ItemsChanged();
  else if (auto* combo = dynamic_cast<TCustomComboBox*>(&FControl)) combo->ItemsChanged();
}

void TListControlStrings::Clear() {
  FItems.clear();
  // While an update is open the widget is left alone here, in Delete and in Insert; SetUpdateState
  // sends it the whole list at the end.
  if (FControl.Peer() && UpdateCount() == 0) FControl.Peer()->setItems({});
  changed();
}

void TListControlStrings::Delete(int32_t Index) {
  checkIndex(Index);
  FItems.erase(FItems.begin() + Index);
  // The index is right for the widget only while both lists have the same order, which is why Add
  // works out the sorted place itself.
  if (FControl.Peer() && UpdateCount() == 0) FControl.Peer()->deleteItem(Index);
  changed();
}

std::string TListControlStrings::Get(int32_t Index) const {
  checkIndex(Index);
  return FItems[static_cast<size_t>(Index)].FString;
}

TObject* TListControlStrings::GetObject(int32_t Index) const {
  checkIndex(Index);
  return FItems[static_cast<size_t>(Index)].FObject;
}

void TListControlStrings::PutObject(int32_t Index, TObject* AObject) {
  checkIndex(Index);
  FItems[static_cast<size_t>(Index)].FObject = AObject;
}

// Accepts the index just past the end, which appends. It inserts where it is told even when the
// list is sorted; finding the sorted place is Add's work.
void TListControlStrings::Insert(int32_t Index, std::string_view S) {
  if (Index < 0 || Index > GetCount()) Error(rtl::Msg::SListIndexError, Index);
  FItems.insert(FItems.begin() + Index, TStringItem{std::string(S), nullptr});
  if (FControl.Peer() && UpdateCount() == 0) FControl.Peer()->insertItem(Index, S);
  changed();
}

// Returns where the string went, which SetSorted uses to put the object back beside it. In the
// sorted list Apple, Pear, adding apple gives 1: upper_bound passes the equal Apple and stops at
// Pear. The search needs FItems to be in order already.
int32_t TListControlStrings::Add(std::string_view S) {
  int32_t at = GetCount();
  if (FSorted) {
    // The widget's order: without regard to case, a new string after its equals.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), S, [this](std::string_view s, const TStringItem& item) {
      return CompareStrings(s, item.FString) < 0;
    });
    at = static_cast<int32_t>(it - FItems.begin());
  }
  Insert(at, S);
  return at;
}

void TListControlStrings::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  if (!Value) return;
  // Sorting what is there: the items go through the sorted insert again.
  std::vector<TStringItem> items = std::move(FItems);
  // Holds the widget back while the items are added one by one; it is filled once when the update
  // ends.
  TStringsUpdate update(*this);
  // FItems has been moved from, so Clear gives it a known empty state. Through ItemsChanged it
  // also resets the control: with no items left, an item index of 2 becomes -1, so sorting drops
  // the selection.
  Clear();
  for (const TStringItem& item : items) PutObject(Add(item.FString), item.FObject);
}

void TListControlStrings::SetUpdateState(bool Updating) {
  if (!Updating && FControl.Peer()) FillPeer(*FControl.Peer());
}

void TListControlStrings::FillPeer(gui::ControlPeer& peer) const {
  std::vector<std::string> items;
  items.reserve(FItems.size());
  for (const TStringItem& item : FItems) items.push_back(item.FString);
  peer.setItems(items);
}

// ---- TCustomListBox

const TClass& TCustomListBox::staticClass() {
  static const TClass info("TCustomListBox", &TWinControl::staticClass(), nullptr, {},
                           {publicMethod<&TCustomListBox::Clear>("Clear")});
  return info;
}

const TClass& TListBox::staticClass() {
  using Self = TListBox;
  static const TClass info(
      "TListBox", &TCustomListBox::staticClass(), []() -> TObject* { return new TListBox(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::mouseEvents(), published::focusEvents(),
                       {publishedProperty<&Self::Columns, &Self::Columns>("Columns", 0),
                        publishedProperty<&Self::ExtendedSelect, &Self::ExtendedSelect>("ExtendedSelect", 1),
                        publishedProperty<&Self::IntegralHeight, &Self::IntegralHeight>("IntegralHeight", 0),
                        publishedProperty<&Self::ItemHeight, &Self::ItemHeight>("ItemHeight"),
                        publishedProperty<&Self::Items, &Self::SetItems>("Items"),
                        publishedProperty<&Self::MultiSelect, &Self::SetMultiSelect>("MultiSelect", 0),
                        publishedProperty<&Self::Sorted, &Self::SetSorted>("Sorted", 0),
                        publishedProperty<&Self::Style, &Self::Style>("Style", 0)}},
                       {{"TabStop", 1}, {"ParentColor", 0}, {"ItemHeight", 13}}));
  return info;
}

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListControlStrings>(*this)) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

// The widget goes while FItems still exists; members are destroyed after this body has run.
TCustomListBox::~TCustomListBox() { DestroyHandle(); }

void TCustomListBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  FItemIndex = Value;
  if (FPeer) FPeer->setItemIndex(Value);
}

void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  if (FPeer) FPeer->setMultiSelect(Value);
}

void TCustomListBox::SetSorted(bool Value) { FItems->SetSorted(Value); }

// With single selection the answer comes from FItemIndex. With multiple selection the widget is
// asked if there is one, otherwise FSelected, where an item past the vector's end has no mark and
// counts as not selected.
bool TCustomListBox::Selected(int32_t Index) const {
  if (Index < 0 || Index >= FItems->GetCount()) raiseListError(rtl::Msg::SListIndexError, Index);
  if (!FMultiSelect) return Index == FItemIndex;
  if (FPeer) return FPeer->itemSelected(Index);
  return static_cast<size_t>(Index) < FSelected.size() && FSelected[static_cast<size_t>(Index)];
}

void TCustomListBox::SetSelected(int32_t Index, bool Value) {
  if (Index < 0 || Index >= FItems->GetCount()) raiseListError(rtl::Msg::SListIndexError, Index);
  if (!FMultiSelect) {
    // Deselecting an item that isn't the selected one changes nothing in single mode.
    if (Value) SetItemIndex(Index);
    else if (FItemIndex == Index) SetItemIndex(-1);
    return;
  }
  // The vector grows here and is just shortened in ItemsChanged, so it may be shorter than the
  // list.
  if (FSelected.size() < static_cast<size_t>(FItems->GetCount())) FSelected.resize(static_cast<size_t>(FItems->GetCount()));
  FSelected[static_cast<size_t>(Index)] = Value;
  if (FPeer) FPeer->setItemSelected(Index, Value);
}

// Gives -1 in single mode, so the result can't be used as a count without checking it.
int32_t TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;
  int32_t count = 0;
  for (int32_t i = 0; i < FItems->GetCount(); ++i) count += Selected(i) ? 1 : 0;
  return count;
}

void TCustomListBox::ItemsChanged() {
  FSelected.resize(std::min(FSelected.size(), static_cast<size_t>(FItems->GetCount())));
  if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
}

void TCustomListBox::selectionChanged(int32_t index) {
  if (!EventsAllowed()) return;
  FItemIndex = index >= 0 && index < FItems->GetCount() ? index : -1;
}

void TCustomListBox::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  // The selection mode comes first, then the items, then the index and marks, which refer to items
  // the widget must already have.
  peer.setMultiSelect(FMultiSelect);
  FItems->FillPeer(peer);
  peer.setItemIndex(FItemIndex);
  for (size_t i = 0; i < FSelected.size(); ++i)
    if (FSelected[i]) peer.setItemSelected(static_cast<int32_t>(i), true);
}

// ---- TCustomComboBox

const TClass& TCustomComboBox::staticClass() {
  static const TClass info("TCustomComboBox", &TWinControl::staticClass(), nullptr, {},
                           {publicMethod<&TCustomComboBox::Clear>("Clear")});
  return info;
}

const TClass& TComboBox::staticClass() {
  using Self = TComboBox;
  static const TClass info(
      "TComboBox", &TCustomComboBox::staticClass(), []() -> TObject* { return new TComboBox(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::text(), published::mouseEvents(), published::focusEvents(),
                       {publishedProperty<&Self::AutoDropDownWidth, &Self::AutoDropDownWidth>("AutoDropDownWidth", 0),
                        publishedProperty<&Self::DropDownCount, &Self::DropDownCount>("DropDownCount", 8),
                        publishedProperty<&Self::ItemHeight, &Self::ItemHeight>("ItemHeight"),
                        publishedProperty<&Self::ItemIndex, &Self::SetItemIndex>("ItemIndex", -1),
                        publishedProperty<&Self::Items, &Self::SetItems>("Items"),
                        publishedProperty<&Self::MaxLength, &Self::MaxLength>("MaxLength", 0),
                        publishedProperty<&Self::Sorted, &Self::SetSorted>("Sorted", 0),
                        publishedProperty<&Self::Style, &Self::SetStyle>("Style", 0),
                        publishedProperty<&Self::TextHint, &Self::SetTextHint>("TextHint"),
                        publishedProperty<&Self::OnChange, &Self::OnChange>("OnChange"),
                        publishedProperty<&Self::OnDropDown, &Self::OnDropDown>("OnDropDown"),
                        publishedProperty<&Self::OnSelect, &Self::OnSelect>("OnSelect")}},
                       {{"TabStop", 1}, {"ParentColor", 0}, {"ItemHeight", 16}}));
  return info;
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListControlStrings>(*this)) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() { DestroyHandle(); }

// The text follows the index: choosing an item stores its string, and -1 or an index out of range
// empties the text. In the csDropDownList style the text isn't sent, and the widget gets just the
// index.
void TCustomComboBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= FItems->GetCount()) Value = -1;
  FItemIndex = Value;
  if (FPeer) FPeer->setItemIndex(Value);
  StoreText(Value >= 0 ? FItems->Get(Value) : std::string());
  if (FPeer && FStyle != TComboBoxStyle::csDropDownList) UpdatePeerText();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  if (FPeer) FPeer->setComboStyle(static_cast<int32_t>(Value));
}

void TCustomComboBox::SetSorted(bool Value) { FItems->SetSorted(Value); }

void TCustomComboBox::Clear() {
  FItems->Clear();
  SetText("");
}

// An index past the end is dropped; the stored text stays as it was.
void TCustomComboBox::ItemsChanged() {
  if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
}

void TCustomComboBox::TextChanged() {
  // Text that names an item selects it, in the list's own comparison.
  FItemIndex = FItems->IndexOf(GetText());
  if (FPeer) FPeer->setItemIndex(FItemIndex);
  OnChange(this);
}

// Typed text is stored and matched against the items, but neither it nor the index is sent back,
// so typing isn't disturbed.
void TCustomComboBox::textChanged(std::string_view text) {
  if (!EventsAllowed()) return;
  StoreText(text);
  FItemIndex = FItems->IndexOf(text);
  OnChange(this);
}

// Index and text are stored before the event, so a handler reads the new choice. OnSelect is
// called when it has a handler, otherwise OnChange; one pick doesn't call both.
void TCustomComboBox::selectionChanged(int32_t index) {
  if (!EventsAllowed() || index < 0 || index >= FItems->GetCount()) return;
  FItemIndex = index;
  StoreText(FItems->Get(index));
  if (IsHandlerAddress(OnSelect.Code))
    OnSelect(this);
  else
    OnChange(this);
}

void TCustomComboBox::SetTextHint(std::string_view Value) {
  FTextHint = std::string(Value);
  if (FPeer) FPeer->setPlaceholderText(FTextHint);
}

void TCustomComboBox::InitializePeer(gui::ControlPeer& peer) {
  TWinControl::InitializePeer(peer);
  peer.setComboStyle(static_cast<int32_t>(FStyle));
  peer.setPlaceholderText(FTextHint);
  // Items go in before the index that points into them, and the text follows, so typed text that
  // matches no item is sent after the choice is set.
  FItems->FillPeer(peer);
  peer.setItemIndex(FItemIndex);
  if (FStyle != TComboBoxStyle::csDropDownList) UpdatePeerText();
}

// ---- TGroupBox

const TClass& TCustomGroupBox::staticClass() {
  static const TClass info("TCustomGroupBox", &TCustomControl::staticClass(), nullptr);
  return info;
}

const TClass& TGroupBox::staticClass() {
  static const TClass info(
      "TGroupBox", &TCustomGroupBox::staticClass(), []() -> TObject* { return new TGroupBox(nullptr); },
      published::join({published::bounds(), published::placement(), published::appearance(), published::hints(),
                       published::tabbing(), published::caption(), published::mouseEvents(), published::focusEvents()}));
  return info;
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

// With a font height of -13, the rectangle 0, 0, 185, 105 loses 13 + 2 = 15 at the top and then 2
// on each side, giving 2, 17, 183, 103. A height of 13 gives the same result.
TRect TCustomGroupBox::AdjustClientRect(TRect rect) const {
  // Below the caption, and inside the frame.
  const int32_t pixels = Font()->Height() < 0 ? -Font()->Height() : Font()->Height();
  rect.Top += pixels + pixels / 5;
  return {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
}

}  // namespace vcl
