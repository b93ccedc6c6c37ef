// The scripter's error protocol: the host's OnError, an exception, or the question whether
// to continue.
#include <errno.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope_guard.h"
#include "platform/ui/prompter.h"
#include "platform/vcl/forms.h"
#include "script_component/error_announcements.h"
#include "script_component/scripter.h"
#include "script_component/scripter_messages.h"

namespace script_component {
namespace {

// The title of the error box: the program's name, as an application titles itself.
std::string applicationTitle() { return program_invocation_short_name; }

// A null runner leaves IncludeFile and IncludeText at their defaults. CharNo and LineNo are stored
// as received, counted from zero, while OnError and the message text get them plus one.
ScriptErrorRecord errorRecord(const TQzScripter& scripter, const TScriptRunner* runner,
                              const automation::EXCEPINFO& excepInfo, int32_t charNo, int32_t lineNo) {
  ScriptErrorRecord record;
  record.Scripter = &scripter;
  record.FilerID = scripter.FilerID();
  record.FileName = scripter.ScriptFile();
  record.CharNo = charNo;
  record.LineNo = lineNo;
  if (runner) {
    record.IncludeFile = runner->ErrorFile;
    record.IncludeText = runner->ErrorFileText;
  }
  record.Source = automation::bstrToUtf8(excepInfo.bstrSource);
  record.Description = automation::bstrToUtf8(excepInfo.bstrDescription);
  return record;
}

}  // namespace

// Builds the text line by line: source, description, file, position. An empty source or script
// file name drops its whole line. With lineNo 4 and charNo 0 the last line reads " at Line:5,
// Char:1. ".
std::string TQzScripter::FormatErrorMessage(const automation::EXCEPINFO& excepInfo, int32_t charNo,
                                            int32_t lineNo) const {
  std::string text = automation::bstrToUtf8(excepInfo.bstrSource);
  if (!text.empty()) text += "\r\n";
  text += automation::bstrToUtf8(excepInfo.bstrDescription);
  if (!FScriptFile.empty()) {
    text += "\r\n";
    text += kErrorFile;
    text += FScriptFile;
  }
  text += "\r\n";
  const rtl::FormatArg args[] = {rtl::FormatArg::integer(lineNo + 1), rtl::FormatArg::integer(charNo + 1)};
  text += rtl::format(kErrorPosition, args);
  return text;
}

// With OnError assigned, the host's answer in handled decides alone and nothing is announced.
// Without it the error is announced first, then the scripter's state picks the outcome.
void TQzScripter::DoScriptError(TScriptRunner* runner, const automation::EXCEPINFO& excepInfo, int32_t charNo, int32_t lineNo,
                                bool& handled) {
  if (OnError) {
    OnError(this, excepInfo, charNo + 1, lineNo + 1, handled);
  } else {
    ScriptErrorRecord record = errorRecord(*this, runner, excepInfo, charNo, lineNo);
    AnnounceScriptError(record);
    // An error that arrives while the box is still open counts as handled, so a second box never
    // opens on top of the first.
    if (InErrorBox) {
      handled = true;
    } else if (FAborted) {
      handled = false;
    } else if (FUseExceptions) {
      // The exception leaves before the abort steps below, so on this path FAborted stays unset
      // and the form is not closed here.
      throw rtl::Exception(FormatErrorMessage(excepInfo, charNo, lineNo));
    } else {
      InErrorBox = true;
      // Resets the flag even if building the text or showing the box throws; left set, it would
      // make later errors pass as handled without a question.
      rtl::ScopeGuard boxClosed([this] { InErrorBox = false; });
      std::string text = FormatErrorMessage(excepInfo, charNo, lineNo) + "\r\n\r\n" + std::string(kContinueExecution);
      handled = ui::messageBox(text, applicationTitle(), ui::Buttons::OKCancel, ui::Icon::Error) == ui::IDOK;
    }
    // A continued error is announced twice: once as it happens, and again with Continued set.
    if (handled) {
      record.Continued = true;
      AnnounceScriptError(record);
      }
  }
  // Both branches meet here. An unhandled error marks the scripter aborted, and a form is closed
  // only when this scripter owns its module.
  if (handled) return;
  FAborted = true;
  if (!FOwnsModule) return;
  if (vcl::TCustomForm* form = ModuleForm()) form->Close();
}

// Never returns normally. A host that handles the error turns it into EAbort, otherwise the
// message is thrown as an Exception. The positions go out as plain -1, without the shift by one.
void TQzScripter::RaiseError(std::string_view message) {
  if (OnError) {
    automation::ExcepInfoHolder record;
    record.info.bstrDescription = automation::bstrFromUtf8(message);
    bool handled = false;
    OnError(this, record.info, -1, -1, handled);
    if (handled) throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted)));
  }
  throw rtl::Exception(std::string(message));
}

}  // namespace script_component
