// The class library's message and input boxes: a message of a type (warning, error, ...) with
// a set of buttons, a plain message, and a line of text asked for. They are shown through the
// current prompter: a window when a display is up, the console on a terminal, and with
// nobody to ask the answer of closing the box (Cancel, No, Abort or OK). CreateMessageDialog
// builds the message as a form of components instead, for a script to show itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/forms.h"
#include "platform/vcl/type_info.h"

namespace vcl {

enum class TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
VCL_DECLARE_TYPE_INFO(TMsgDlgType);
enum class TMsgDlgBtn : uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
VCL_DECLARE_TYPE_INFO(TMsgDlgBtn);
VCL_DECLARE_TYPE_INFO(TMsgDlgButtons);

// A position of -1 on both axes centres the box on the screen. Help is not shown here: the
// help context and file are kept by nobody, and a Help button is left out.
TModalResult MessageDlg(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx);
TModalResult MessageDlgPos(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx,
                           int32_t X, int32_t Y);
TModalResult MessageDlgPosHelp(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx,
                               int32_t X, int32_t Y, std::string_view HelpFileName);
// The message with an OK button, titled with the application's title.
void ShowMessage(std::string_view Msg);
void ShowMessagePos(std::string_view Msg, int32_t X, int32_t Y);
// Whether the user confirmed; Value is changed only then.
bool InputQuery(std::string_view ACaption, std::string_view APrompt, std::string& Value);
// The text confirmed, or ADefault when cancelled.
std::string InputBox(std::string_view ACaption, std::string_view APrompt, std::string_view ADefault);
// The message as a dialog form owned by the application, not shown: a label named Message
// and a button per kind (named Yes, No, OK, ...) whose ModalResult is its answer.
TForm* CreateMessageDialog(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);

}  // namespace vcl
