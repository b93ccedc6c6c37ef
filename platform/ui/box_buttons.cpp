/*
 * Button sets are constant tables, and the dismissing answer is looked up in them, so it is one of
 * the buttons the set offers. The line-break helper stands apart and shares no state with them.
 */
#include "platform/ui/prompter.h"

namespace ui {
namespace {

constexpr DialogResult kOk[] = {IDOK};
constexpr DialogResult kOkCancel[] = {IDOK, IDCANCEL};
constexpr DialogResult kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
constexpr DialogResult kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
constexpr DialogResult kYesNo[] = {IDYES, IDNO};
constexpr DialogResult kRetryCancel[] = {IDRETRY, IDCANCEL};

}  // namespace

std::span<const DialogResult> buttonAnswers(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return kOk;
    case Buttons::OKCancel: return kOkCancel;
    case Buttons::AbortRetryIgnore: return kAbortRetryIgnore;
    case Buttons::YesNoCancel: return kYesNoCancel;
    case Buttons::YesNo: return kYesNo;
    case Buttons::RetryCancel: return kRetryCancel;
  }
  return kOk;  // a value outside the set (from a script's flags) shows a plain OK box
}

DialogResult negativeAnswer(Buttons buttons) {
  std::span<const DialogResult> answers = buttonAnswers(buttons);
  // This order is the priority, whatever the order of the buttons: YesNoCancel gives IDCANCEL,
  // YesNo gives IDNO and AbortRetryIgnore gives IDABORT.
  for (DialogResult answer : {IDCANCEL, IDNO, IDABORT}) {
    for (DialogResult offered : answers) {
      if (offered == answer) return answer;
    }
  }
  return IDOK;
}

std::string withUnixLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result += text[i];
    } else {
      result += '\n';
      // Stepping over the '\n' of a pair keeps it a single break: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return result;
}

}  // namespace ui
