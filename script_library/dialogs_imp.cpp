/*
 * Makes the dialog components, message boxes and input boxes usable from scripts. Thin adapters
 * turn script strings into views, call the vcl function or component, and convert the result back;
 * the start hook then registers the adapters, classes, constants and properties with the unit. The
 * adapters hold no state of their own: what a script changes lives in the component it passes as
 * self. Members are attached to a vcl class object, which is why they can be registered before the
 * classes themselves.
 */
#include "script_library/dialogs_imp.h"

#include <string>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/events.h"
#include "platform/vcl/message_dialogs.h"
#include "script_library/geometry_records.h"
#include "script_library/member_adapters.h"
#include "script_library/sysutils_groups.h"

namespace script_library {

namespace {

using automation::AnsiString;
using script_component::ConstArray;
using vcl::TCommonDialog;
using vcl::TFindDialog;
using vcl::TMsgDlgButtons;
using vcl::TMsgDlgType;
using vcl::TObject;
using vcl::TOpenDialog;

// ---- The message and input boxes

int32_t MessageDlg(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpCtx) {
  // The view borrows the script string's characters without a copy; msg stays alive until the call
  // returns.
  return vcl::MessageDlg(msg.view(), type, buttons, helpCtx);
}

int32_t MessageDlgPos(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpCtx, int32_t x,
                      int32_t y) {
  return vcl::MessageDlgPos(msg.view(), type, buttons, helpCtx, x, y);
}

int32_t MessageDlgPosHelp(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int32_t helpCtx,
                          int32_t x, int32_t y, const AnsiString& helpFile) {
  return vcl::MessageDlgPosHelp(msg.view(), type, buttons, helpCtx, x, y, helpFile.view());
}

// Unlike the other box routines this one hands a form back to the script; the adapter neither
// shows it nor keeps a reference to it.
vcl::TForm* CreateMessageDialog(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
  return vcl::CreateMessageDialog(msg.view(), type, buttons);
}

void ShowMessage(const AnsiString& msg) { vcl::ShowMessage(msg.view()); }

void ShowMessageFmt(const AnsiString& format, ConstArray args) {
  // The text is formatted completely before the box is requested, so an error raised by the
  // formatting leaves no box on screen.
  vcl::ShowMessage(sysutils::formatText(format.view(), args));
}

void ShowMessagePos(const AnsiString& msg, int32_t x, int32_t y) { vcl::ShowMessagePos(msg.view(), x, y); }

AnsiString InputBox(const AnsiString& caption, const AnsiString& prompt, const AnsiString& initial) {
  return AnsiString(vcl::InputBox(caption.view(), prompt.view(), initial.view()));
}

bool InputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) {
  // The native call edits a std::string in place, so it works on a copy and the script's variable
  // is not touched yet.
  std::string text = value.str();
  // On a refusal the edited copy is dropped and the script's variable keeps its old value.
  if (!vcl::InputQuery(caption.view(), prompt.view(), text)) return false;
  value = AnsiString(text);
  return true;
}

// The unqualified names are the adapters above, not the vcl functions of the same name; each
// adapter's signature is what the unit receives for that routine.
void registerRoutines(LibraryUnit& unit) {
  unit.routine("MessageDlg", &MessageDlg);
  unit.routine("MessageDlgPos", &MessageDlgPos);
  unit.routine("MessageDlgPosHelp", &MessageDlgPosHelp);
  unit.routine("CreateMessageDialog", &CreateMessageDialog);
  unit.routine("ShowMessage", &ShowMessage);
  unit.routine("ShowMessageFmt", &ShowMessageFmt);
  unit.routine("ShowMessagePos", &ShowMessagePos);
  unit.routine("InputBox", &InputBox);
  unit.routine("InputQuery", &InputQuery);
}

// ---- The dialog components' members

// The dialogs' own event calls, which the class library keeps protected.
struct DialogEvents : TCommonDialog {
  using TCommonDialog::DoClose;
  using TCommonDialog::DoShow;
};

// The using-declaration opens access to the protected member, but the pointer's type is still a
// member of TCommonDialog. It can therefore be applied to self directly, with no cast to
// DialogEvents, a type that is not instantiated.
void DoClose(TCommonDialog* self) { (self->*&DialogEvents::DoClose)(); }
void DoShow(TCommonDialog* self) { (self->*&DialogEvents::DoShow)(); }
// No window messages reach a dialog here, and no platform dialog routine can be run.
bool MessageHook(TCommonDialog*, Variant) { return false; }
bool TaskModalDialog(TCommonDialog*, void*, Variant) { return false; }
// Registered with an empty body so that a script which calls it still runs, with no effect.
void WndProc(TCommonDialog*, Variant) {}

// These three fire the event straight away with the dialog as its sender; nothing about the
// dialog's selection is changed first.
void DoFolderChange(TOpenDialog* self) { self->OnFolderChange(self); }
void DoSelectionChange(TOpenDialog* self) { self->OnSelectionChange(self); }
void DoTypeChange(TOpenDialog* self) { self->OnTypeChange(self); }
// The dialog has no static area of its own: an empty rectangle.
WrapperRef GetStaticRect(TOpenDialog*) { return rectWrapper({}); }

void Apply(vcl::TFontDialog* self, int32_t wnd) { self->Apply(wnd); }

void Find(TFindDialog* self) { self->OnFind(self); }
void Replace(TFindDialog* self) {
  // The method is registered on the find dialog, so self may be a plain one. Only a replace dialog
  // has OnReplace; for any other the cast gives null and the call does nothing.
  if (auto* replace = dynamic_cast<vcl::TReplaceDialog*>(self)) replace->OnReplace(replace);
}
void CloseDialog(TFindDialog* self) { self->CloseDialog(); }

// Two ways of binding are used. objectMethod takes a public member function as it is, while
// classRoutine takes a free function whose first parameter is the object, for members that are
// protected, stubbed or need conversion.
void registerMethods(LibraryUnit& unit) {
  using script_component::ckMethod;
  const vcl::TClass& common = TCommonDialog::staticClass();
  unit.objectMethod<&TCommonDialog::Execute>(common, "Execute");
  unit.classRoutine(common, "DoClose", ckMethod, &DoClose);
  unit.classRoutine(common, "DoShow", ckMethod, &DoShow);
  unit.classRoutine(common, "MessageHook", ckMethod, &MessageHook);
  unit.classRoutine(common, "TaskModalDialog", ckMethod, &TaskModalDialog);
  unit.classRoutine(common, "WndProc", ckMethod, &WndProc);
  const vcl::TClass& open = TOpenDialog::staticClass();
  unit.classRoutine(open, "DoFolderChange", ckMethod, &DoFolderChange);
  unit.classRoutine(open, "DoSelectionChange", ckMethod, &DoSelectionChange);
  unit.classRoutine(open, "DoTypeChange", ckMethod, &DoTypeChange);
  unit.classRoutine(open, "GetStaticRect", ckMethod, &GetStaticRect);
  unit.classRoutine(vcl::TFontDialog::staticClass(), "Apply", ckMethod, &Apply);
  const vcl::TClass& find = TFindDialog::staticClass();
  unit.classRoutine(find, "Find", ckMethod, &Find);
  unit.classRoutine(find, "Replace", ckMethod, &Replace);
  unit.classRoutine(find, "CloseDialog", ckMethod, &CloseDialog);
}

void registerClasses(LibraryUnit& unit) {
  // As a local static the table is filled on the first start rather than at program load, so it
  // does not depend on the order in which other files initialise their statics.
  static const vcl::TClass* const classes[] = {
      &TCommonDialog::staticClass(),       &TOpenDialog::staticClass(),        &vcl::TSaveDialog::staticClass(),
      &vcl::TColorDialog::staticClass(),   &vcl::TFontDialog::staticClass(),   &vcl::TPrintDialog::staticClass(),
      &vcl::TPrinterSetupDialog::staticClass(), &TFindDialog::staticClass(), &vcl::TReplaceDialog::staticClass()};
  unit.classes(classes);
}

void registerConstants(LibraryUnit& unit) {
  unit.constant("MaxCustomColors", 16);
  // Order matters in these lists: a name's position is its value, counted from 0, so a new name in
  // the middle would shift those after it.
  unit.enumeration({"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                    "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                    "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
                    "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks"});
  unit.enumeration({"fsEdit", "fsComboBox"});
  unit.enumeration({"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"});
  unit.enumeration({"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist",
                    "fdNoFaceSel", "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel",
                    "fdNoVectorFonts", "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
                    "fdApplyButton"});
  unit.enumeration({"fdScreen", "fdPrinter", "fdBoth"});
  unit.enumeration({"prAllPages", "prSelection", "prPageNums"});
  unit.enumeration({"poPrintToFile", "poPageNums", "poSelection", "poWarning", "poHelp", "poDisablePrintToFile"});
  unit.enumeration({"frDown", "frFindNext", "frHideMatchCase", "frHideWholeWord", "frHideUpDown", "frMatchCase",
                    "frDisableMatchCase", "frDisableUpDown", "frDisableWholeWord", "frReplace", "frReplaceAll",
                    "frWholeWord", "frShowHelp"});
  unit.enumeration({"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"});
  // The positions here are also the bit numbers of the button sets below: mbYes is 0, mbNo 1, mbOK
  // 2, mbCancel 3, up to mbHelp at 10.
  unit.enumeration({"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll", "mbNoToAll",
                    "mbYesToAll", "mbHelp"});
  // The button sets, as the bits of their buttons.
  unit.constant("mbYesNoCancel", 0b1011);
  // Bits 2 and 3, mbOK and mbCancel, give 4 + 8 = 12. A change to the order of the button names
  // must be repeated in these masks.
  unit.constant("mbOKCancel", 0b1100);
  // Bits 4, 5 and 6 give 16 + 32 + 64 = 112.
  unit.constant("mbAbortRetryIgnore", 0b1110000);
}

// ---- Properties

void readPosition(TObject* o, Variant*, Variant& result) {
  // The script gets a new point built from the current Left and Top. Changing a coordinate of that
  // point does not move the dialog; the whole Position has to be assigned.
  const TFindDialog& dialog = members::instanceOf<TFindDialog>(o);
  result = Variant::fromDispatch(pointWrapper({dialog.Left, dialog.Top}).get());
}
void writePosition(TObject* o, Variant* args, const script_component::TPropertyInfo&) {
  TFindDialog& dialog = members::instanceOf<TFindDialog>(o);
  // The argument is converted before either coordinate is written, so a conversion that throws
  // leaves the dialog where it was. A point of (10, 20) sets Left to 10 and Top to 20.
  const vcl::TPoint point = members::fromScript<vcl::TPoint>(args[0]);
  dialog.Left = point.x;
  dialog.Top = point.y;
}

void registerProperties(LibraryUnit& unit) {
  using members::property;
  // Only a getter is given here and for Files, so neither has a way to be written; a second
  // template argument supplies the setter.
  property<&TCommonDialog::Handle>(unit, TCommonDialog::staticClass(), "Handle");
  const vcl::TClass& open = TOpenDialog::staticClass();
  property<&TOpenDialog::FileEditStyle, &TOpenDialog::FileEditStyle>(unit, open, "FileEditStyle");
  property<&TOpenDialog::Files>(unit, open, "Files");
  // Reading takes the member itself, but an assignment goes through SetHistoryList so that the
  // component handles the new list.
  property<&TOpenDialog::HistoryList, &TOpenDialog::SetHistoryList>(unit, open, "HistoryList");
  const vcl::TClass& find = TFindDialog::staticClass();
  property<&TFindDialog::Left, &TFindDialog::Left>(unit, find, "Left");
  property<&TFindDialog::Top, &TFindDialog::Top>(unit, find, "Top");
  unit.property(find, "Position", &readPosition, &writePosition);
}

// Runs as the unit's start hook and registers everything on the unit it is given, not on a global.
void startDialogs(LibraryUnit& unit) {
  registerRoutines(unit);
  registerMethods(unit);
  unit.eventType<vcl::TFDApplyEvent>();
  registerClasses(unit);
  registerConstants(unit);
  registerProperties(unit);
}

}  // namespace

// The unit is built on the first call and later calls return the same object; the start hook is
// only stored by address here.
LibraryUnit& dialogs_imp() {
  static LibraryUnit unit("dialogs_imp", LibraryUnit::StopKind::FreesLists, &startDialogs);
  return unit;
}

}  // namespace script_library
