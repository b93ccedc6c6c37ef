/*
 * Asks the user questions in two ways: directly, through a request handed to the UI layer, or by
 * building a form for the caller to show. Both draw on the same helpers, which turn a set of
 * buttons into an ordered list, captions, answers and the choices for Enter and Escape. The
 * message functions all end in showDialog, while CreateMessageDialog does its own layout from
 * estimated text sizes. InputQuery and InputBox ask for a line of text instead.
 */
#include "platform/vcl/message_dialogs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/rtl/rtl_messages.h"
#include "platform/ui/prompter.h"
#include "platform/vcl/application.h"
#include "platform/vcl/std_ctrls.h"

namespace vcl {

VCL_ENUM_TYPE_INFO(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
VCL_ENUM_TYPE_INFO(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
                   "mbNoToAll", "mbYesToAll", "mbHelp")
VCL_SET_TYPE_INFO(TMsgDlgButtons)

namespace {

using rtl::Msg;

// One row per button: the message for its caption, the component name it gets on a form, and the
// result it gives.
struct ButtonKind {
  Msg caption;
  const char* name;
  TModalResult answer;
};

// In the order of TMsgDlgBtn, which is the buttons' order on the dialog.
constexpr ButtonKind kButtonKinds[] = {
    {Msg::SMsgDlgYes, "Yes", mrYes},          {Msg::SMsgDlgNo, "No", mrNo},
    {Msg::SMsgDlgOK, "OK", mrOk},             {Msg::SMsgDlgCancel, "Cancel", mrCancel},
    {Msg::SMsgDlgAbort, "Abort", mrAbort},    {Msg::SMsgDlgRetry, "Retry", mrRetry},
    {Msg::SMsgDlgIgnore, "Ignore", mrIgnore}, {Msg::SMsgDlgAll, "All", mrAll},
    {Msg::SMsgDlgNoToAll, "NoToAll", mrNoToAll}, {Msg::SMsgDlgYesToAll, "YesToAll", mrYesToAll},
    {Msg::SMsgDlgHelp, "Help", mrNone}};

// The buttons shown: those of the set but Help, as no help is shown here.
std::vector<TMsgDlgBtn> shownButtons(TMsgDlgButtons buttons) {
  std::vector<TMsgDlgBtn> shown;
  // Relies on Help being the last value of the enumeration. A button added after it would never be
  // shown.
  for (uint8_t i = 0; i < static_cast<uint8_t>(TMsgDlgBtn::mbHelp); ++i) {
    if (buttons.contains(static_cast<TMsgDlgBtn>(i))) shown.push_back(static_cast<TMsgDlgBtn>(i));
  }
  return shown;
}

// The enumeration value is the row number and is not checked, so a new button needs its row at the
// same place in the table.
const ButtonKind& kindOf(TMsgDlgBtn button) { return kButtonKinds[static_cast<size_t>(button)]; }

// Enter presses OK, else Yes, else Retry, as the class library's dialog has it.
std::optional<TMsgDlgBtn> defaultButton(TMsgDlgButtons buttons) {
  // The first match wins: yes, no and cancel give Yes, while abort and ignore alone give no
  // default.
  for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry}) {
    if (buttons.contains(b)) return b;
  }
  return std::nullopt;
}

// Escape presses Cancel, else No, else OK (the class library's cancel button).
std::optional<TMsgDlgBtn> cancelButton(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK}) {
    if (buttons.contains(b)) return b;
  }
  return std::nullopt;
}

// What closing the box without a button answers: the cancel button's answer, else Abort
// (the refusal of abort, retry, ignore), else what closing a modal form gives.
TModalResult dismissAnswer(TMsgDlgButtons buttons) {
  // Yes and No answer mrNo here. Abort, Retry and Ignore have no cancel button and answer mrAbort,
  // and a lone Yes falls through to mrCancel.
  if (std::optional<TMsgDlgBtn> b = cancelButton(buttons)) return kindOf(*b).answer;
  return buttons.contains(TMsgDlgBtn::mbAbort) ? mrAbort : mrCancel;
}

std::string dialogCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return std::string(rtl::messageText(Msg::SMsgDlgWarning));
    case TMsgDlgType::mtError: return std::string(rtl::messageText(Msg::SMsgDlgError));
    case TMsgDlgType::mtInformation: return std::string(rtl::messageText(Msg::SMsgDlgInformation));
    case TMsgDlgType::mtConfirmation: return std::string(rtl::messageText(Msg::SMsgDlgConfirm));
    case TMsgDlgType::mtCustom: break;
  }
  // A custom dialog has no caption of its own and shows the application's title.
  return Application()->Title();
}

ui::Icon dialogIcon(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return ui::Icon::Warning;
    case TMsgDlgType::mtError: return ui::Icon::Error;
    case TMsgDlgType::mtInformation: return ui::Icon::Information;
    case TMsgDlgType::mtConfirmation: return ui::Icon::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return ui::Icon::None;
}

TModalResult showDialog(std::string_view text, std::string caption, ui::Icon icon, TMsgDlgButtons buttons,
                        int32_t x, int32_t y) {
  ui::MessageDialogRequest request;
  request.text = std::string(text);
  request.caption = std::move(caption);
  request.icon = icon;
  request.defaultButton = -1;
  std::optional<TMsgDlgBtn> enter = defaultButton(buttons);
  for (TMsgDlgBtn b : shownButtons(buttons)) {
    // The default is an index into the buttons shown, taken before this one is appended. For Yes,
    // No and OK it becomes 2; it stays -1 if no button qualifies.
    if (b == enter) request.defaultButton = static_cast<int32_t>(request.buttons.size());
    request.buttons.push_back({std::string(rtl::messageText(kindOf(b).caption)), kindOf(b).answer});
  }
  request.dismissAnswer = dismissAnswer(buttons);
  // A position is left out only when both coordinates are negative, which is how callers without
  // one pass -1, -1. With -1 and 50 the pair is passed on as it is.
  if (x >= 0 || y >= 0) request.position = std::pair{x, y};
  return ui::messageDialog(request);
}

// The dialog form's measures: the text in lines of an average character width, buttons
// of the class library's size in one row under it.
constexpr int32_t kMargin = 8, kCharWidth = 6, kLineHeight = 13, kButtonWidth = 75, kButtonHeight = 25,
                  kButtonGap = 6;

int32_t codePoints(std::string_view line) {
  // Counts the bytes that do not continue a UTF-8 sequence, so an accented letter stored in two
  // bytes counts once.
  return static_cast<int32_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::pair<int32_t, int32_t> textExtent(std::string_view text) {
  std::string lines = ui::withUnixLineBreaks(text);
  int32_t width = 0, count = 0;
  // The bound includes the end of the text, so empty text still counts as one line, and so does
  // the empty line after a final break. "ab" and "abcd" on two lines give a width of 4 * 6 = 24
  // and a height of 2 * 13 = 26.
  for (size_t start = 0; start <= lines.size(); ++count) {
    size_t end = std::min(lines.find('\n', start), lines.size());
    width = std::max(width, codePoints(std::string_view(lines).substr(start, end - start)) * kCharWidth);
    start = end + 1;
  }
  return {width, count * kLineHeight};
}

}  // namespace

TModalResult MessageDlg(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx) {
  return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, -1, -1, {});
}

TModalResult MessageDlgPos(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx,
                           int32_t X, int32_t Y) {
  return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, {});
}

TModalResult MessageDlgPosHelp(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t,
                               int32_t X, int32_t Y, std::string_view) {
  return showDialog(Msg, dialogCaption(DlgType), dialogIcon(DlgType), Buttons, X, Y);
}

void ShowMessage(std::string_view Msg) { ShowMessagePos(Msg, -1, -1); }

void ShowMessagePos(std::string_view Msg, int32_t X, int32_t Y) {
  showDialog(Msg, Application()->Title(), ui::Icon::None, {TMsgDlgBtn::mbOK}, X, Y);
}

bool InputQuery(std::string_view ACaption, std::string_view APrompt, std::string& Value) {
  std::optional<std::string> answer = ui::askText({std::string(ACaption), std::string(APrompt), Value});
  // Value is only written once there is an answer, so a cancelled query leaves the caller's text
  // as it was.
  if (!answer) return false;
  Value = std::move(*answer);
  return true;
}

std::string InputBox(std::string_view ACaption, std::string_view APrompt, std::string_view ADefault) {
  std::string value(ADefault);
  // The result can be ignored, since a cancelled query leaves the default in place. Callers that
  // must tell the two apart need InputQuery.
  InputQuery(ACaption, APrompt, value);
  return value;
}

TForm* CreateMessageDialog(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // The pointer frees the half-built form if a step below throws. The label and buttons are
  // created with the form as their owner.
  auto form = std::make_unique<TForm>(Application());
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->SetPosition(TPosition::poScreenCenter);
  form->SetCaption(dialogCaption(DlgType));

  auto [textWidth, textHeight] = textExtent(Msg);
  std::vector<TMsgDlgBtn> shown = shownButtons(Buttons);
  const int32_t count = static_cast<int32_t>(shown.size());
  // Three buttons take 3 * 75 + 2 * 6 = 237. The max keeps the gaps from going negative when no
  // button is shown.
  const int32_t rowWidth = count * kButtonWidth + std::max(count - 1, 0) * kButtonGap;
  const int32_t clientWidth = std::max(textWidth, rowWidth) + 2 * kMargin;
  form->SetClientWidth(clientWidth);
  // The three margins lie above the text, between text and buttons, and below the buttons.
  form->SetClientHeight(textHeight + kButtonHeight + 3 * kMargin);

  auto* label = new TLabel(form.get());
  label->SetName("Message");
  label->SetParent(form.get());
  label->SetWordWrap(true);
  label->SetCaption(Msg);
  label->SetBounds(kMargin, kMargin, textWidth, textHeight);

  std::optional<TMsgDlgBtn> enter = defaultButton(Buttons), escape = cancelButton(Buttons);
  // Centres the row: ten characters of text with one OK button give a width of 75 + 16 = 91 and a
  // start at 8.
  int32_t left = (clientWidth - rowWidth) / 2;
  for (TMsgDlgBtn b : shown) {
    auto* button = new TButton(form.get());
    button->SetName(kindOf(b).name);
    button->SetParent(form.get());
    button->SetCaption(rtl::messageText(kindOf(b).caption));
    button->ModalResult = kindOf(b).answer;
    // One button can be both: a lone OK answers Enter as well as Escape.
    button->SetDefault(b == enter);
    button->SetCancel(b == escape);
    button->SetBounds(left, textHeight + 2 * kMargin, kButtonWidth, kButtonHeight);
    left += kButtonWidth + kButtonGap;
  }
  // From here the caller holds the form, which has not been shown yet.
  return form.release();
}

}  // namespace vcl
