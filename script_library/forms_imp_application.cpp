// FORMS_imp's application and screen: TApplication's methods, both classes' properties and
// the Application and Screen variables.
#include <exception>
#include <string>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/application.h"
#include "platform/vcl/classes_errors.h"
#include "script_library/forms_imp_groups.h"
#include "script_library/member_adapters.h"
#include "script_library/sysutils_exceptions.h"
#include "script_vm/bin_prog.h"

namespace script_library::forms {

namespace {

using automation::AnsiString;
using script_component::ckMethod;
using vcl::TApplication;
using vcl::TObject;
using vcl::TScreen;

// The object the script raised, or nil.
TObject* raisedObject() {
  // Null means that no script exception is current, which callers must expect.
  script_vm::TRaisedException* raised = script_vm::CurrentException();
  if (!raised) return nullptr;
  const automation::Variant& object = raised->Object.get();
  // Only a variant holding a dispatch pointer can wrap an object. Anything else, such as an error
  // that carries just a message, gives nil, so nil does not mean that nothing was raised.
  return object.vt == automation::varDispatch ? script_component::objectBehind(object.pdispVal) : nullptr;
}

// The exception the script is handling, as the native error the application handles: a
// native error as it was raised; a raised object by its message, silent when it is an
// EAbort; an error of a call by name by its text, whose first line names its class.
std::exception_ptr scriptError() {
  script_vm::TRaisedException* raised = script_vm::CurrentException();
  if (!raised) return nullptr;
  // The abort test comes before the one for a native error, so an abort stays an abort whichever
  // way it was recorded. The line break in the prefix makes the whole first line match: "EAbort"
  // followed by CR LF qualifies, a longer class name that starts with EAbort does not.
  if (vcl::objectInheritsFrom(raisedObject(), &sysutils::EAbort::staticClass()) ||
      raised->Message.starts_with("EAbort\r\n"))
    return std::make_exception_ptr(rtl::EAbort(raised->Message));
  // Passing on the stored exception pointer keeps the error's own C++ type, which a new exception
  // built from the message would lose.
  if (raised->Error) return raised->Error;
  // What is left has only its text to offer, so it becomes a plain rtl::Exception.
  return std::make_exception_ptr(rtl::Exception(raised->Message));
}

// Called from the script's except part: OnException, or the message in a box. A raised
// object is itself the handler's E.
void HandleException(TApplication* self, TObject* sender) {
  std::exception_ptr error = scriptError();
  // With no current exception there is nothing to report, and the call returns without touching
  // the application.
  if (!error) return;
  // The direct route needs all three: an object the script raised, an assigned handler, and a
  // class that is not EAbort. A native error has no such object and takes the route below, as does
  // a raised object when OnException is unassigned.
  if (TObject* raised = raisedObject(); raised && self->OnException.Assigned() &&
                                        !vcl::objectInheritsFrom(raised, &sysutils::EAbort::staticClass())) {
    // The handler gets the very object the script raised, so its class and fields are intact. The
    // return that follows keeps the same error from being reported a second time.
    self->OnException(sender, raised);
    return;
  }
  try {
    // The application's method takes only the sender, so the error has to reach it as the C++
    // exception being handled. Throwing it here and catching it at once creates that state.
    std::rethrow_exception(error);
  } catch (...) {
    // This call must stay inside the catch block; after the block the exception is no longer
    // current and there would be nothing for the method to look up.
    self->HandleException(sender);
  }
}

// The exception object's message, in a box.
void ShowException(TApplication* self, TObject* e) {
  std::string message;
  // The class test guards the static cast below it. An object of any other class is not read as an
  // exception, and its message stays empty.
  if (vcl::objectInheritsFrom(e, &sysutils::Exception::staticClass()))
    message = static_cast<sysutils::Exception*>(e)->FMessage;
  // The native method wants an rtl::Exception, so only the text is carried over; the class of the
  // script's object is not.
  self->ShowException(rtl::Exception(message));
}

// Both strings are lent as views for the length of the call, and the flags and the result pass
// through unchanged.
int32_t MessageBox(TApplication* self, const AnsiString& text, const AnsiString& caption, int32_t flags) {
  return self->MessageBox(text.view(), caption.view(), flags);
}
bool HelpCommand(TApplication* self, int32_t command, int32_t data) { return self->HelpCommand(command, data); }
bool HelpJump(TApplication* self, const AnsiString& jumpId) { return self->HelpJump(jumpId.view()); }
// No hint window takes mouse messages here.
void HintMouseMessage(TApplication*, vcl::TControl*, automation::Variant) {}

}  // namespace

// Methods whose C++ signature suits a script are bound directly. The others go through the
// adapters above under the same script name.
void registerApplicationMethods(LibraryUnit& unit) {
  const vcl::TClass& app = TApplication::staticClass();
  unit.objectMethod<&TApplication::BringToFront>(app, "BringToFront");
  unit.objectMethod<&TApplication::CancelHint>(app, "CancelHint");
  unit.objectMethod<&TApplication::ControlDestroyed>(app, "ControlDestroyed");
  unit.objectMethod<&TApplication::CreateHandle>(app, "CreateHandle");
  // Must be the adapter: a script's exception is kept by the script machine and is not a C++
  // exception in flight, so the application's own method would not find it.
  unit.classRoutine(app, "HandleException", ckMethod, &HandleException);
  unit.objectMethod<&TApplication::HandleMessage>(app, "HandleMessage");
  unit.classRoutine(app, "HelpCommand", ckMethod, &HelpCommand);
  unit.objectMethod<&TApplication::HelpContext>(app, "HelpContext");
  unit.classRoutine(app, "HelpJump", ckMethod, &HelpJump);
  unit.objectMethod<&TApplication::HideHint>(app, "HideHint");
  unit.classRoutine(app, "HintMouseMessage", ckMethod, &HintMouseMessage);
  unit.objectMethod<&TApplication::Initialize>(app, "Initialize");
  unit.classRoutine(app, "MessageBox", ckMethod, &MessageBox);
  unit.objectMethod<&TApplication::Minimize>(app, "Minimize");
  unit.objectMethod<&TApplication::NormalizeAllTopMosts>(app, "NormalizeAllTopMosts");
  unit.objectMethod<&TApplication::NormalizeTopMosts>(app, "NormalizeTopMosts");
  unit.objectMethod<&TApplication::ProcessMessages>(app, "ProcessMessages");
  unit.objectMethod<&TApplication::Restore>(app, "Restore");
  unit.objectMethod<&TApplication::RestoreTopMosts>(app, "RestoreTopMosts");
  unit.objectMethod<&TApplication::Run>(app, "Run");
  // The script hands over an object while the native method takes an rtl::Exception; the adapter
  // bridges the two.
  unit.classRoutine(app, "ShowException", ckMethod, &ShowException);
  unit.objectMethod<&TApplication::Terminate>(app, "Terminate");
}

// One accessor makes a property that can only be read and a second one adds writing. Where both
// name the same member, the value is stored directly; where the second is a setter, the object
// gets the chance to react.
void registerApplicationProperties(LibraryUnit& unit) {
  using members::indexedProperty;
  using members::property;
  const vcl::TClass& app = TApplication::staticClass();
  property<&TApplication::Active>(unit, app, "Active");
  property<&TApplication::AllowTesting, &TApplication::AllowTesting>(unit, app, "AllowTesting");
  property<&TApplication::CurrentHelpFile>(unit, app, "CurrentHelpFile");
  property<&TApplication::DialogHandle, &TApplication::DialogHandle>(unit, app, "DialogHandle");
  property<&TApplication::ExeName>(unit, app, "ExeName");
  property<&TApplication::Handle, &TApplication::Handle>(unit, app, "Handle");
  property<&TApplication::HelpFile, &TApplication::HelpFile>(unit, app, "HelpFile");
  property<&TApplication::Hint, &TApplication::Hint>(unit, app, "Hint");
  property<&TApplication::HintColor, &TApplication::HintColor>(unit, app, "HintColor");
  property<&TApplication::HintPause, &TApplication::HintPause>(unit, app, "HintPause");
  property<&TApplication::HintShortPause, &TApplication::HintShortPause>(unit, app, "HintShortPause");
  property<&TApplication::HintHidePause, &TApplication::HintHidePause>(unit, app, "HintHidePause");
  // Icon, like Title further down, is assigned through its setter instead of being overwritten in
  // place.
  property<&TApplication::Icon, &TApplication::SetIcon>(unit, app, "Icon");
  property<&TApplication::MainForm>(unit, app, "MainForm");
  property<&TApplication::ShowHint, &TApplication::ShowHint>(unit, app, "ShowHint");
  property<&TApplication::ShowMainForm, &TApplication::ShowMainForm>(unit, app, "ShowMainForm");
  // A script can read this flag but not set it; the Terminate method is registered for asking the
  // application to end.
  property<&TApplication::Terminated>(unit, app, "Terminated");
  property<&TApplication::Title, &TApplication::SetTitle>(unit, app, "Title");
  property<&TApplication::UpdateFormatSettings, &TApplication::UpdateFormatSettings>(unit, app,
                                                                                    "UpdateFormatSettings");
  property<&TApplication::UpdateMetricSettings, &TApplication::UpdateMetricSettings>(unit, app,
                                                                                    "UpdateMetricSettings");

  // Most of the screen is read-only to scripts: Cursor, Cursors and IconFont are the properties
  // with a setter.
  const vcl::TClass& screen = TScreen::staticClass();
  property<&TScreen::ActiveControl>(unit, screen, "ActiveControl");
  property<&TScreen::ActiveCustomForm>(unit, screen, "ActiveCustomForm");
  property<&TScreen::ActiveForm>(unit, screen, "ActiveForm");
  property<&TScreen::CustomFormCount>(unit, screen, "CustomFormCount");
  // An indexed property takes a position from the script; CustomFormCount above gives the number
  // of entries.
  indexedProperty<&TScreen::CustomForms>(unit, screen, "CustomForms");
  property<&TScreen::Cursor, &TScreen::SetCursor>(unit, screen, "Cursor");
  // Cursors is the one indexed property here that can be written, an entry at a time through
  // SetCursors.
  indexedProperty<&TScreen::Cursors, &TScreen::SetCursors>(unit, screen, "Cursors");
  indexedProperty<&TScreen::DataModules>(unit, screen, "DataModules");
  property<&TScreen::DataModuleCount>(unit, screen, "DataModuleCount");
  property<&TScreen::DefaultIme>(unit, screen, "DefaultIme");
  property<&TScreen::DefaultKbLayout>(unit, screen, "DefaultKbLayout");
  property<&TScreen::Fonts>(unit, screen, "Fonts");
  property<&TScreen::FormCount>(unit, screen, "FormCount");
  indexedProperty<&TScreen::Forms>(unit, screen, "Forms");
  property<&TScreen::Height>(unit, screen, "Height");
  property<&TScreen::IconFont, &TScreen::SetIconFont>(unit, screen, "IconFont");
  property<&TScreen::Imes>(unit, screen, "Imes");
  property<&TScreen::PixelsPerInch>(unit, screen, "PixelsPerInch");
  property<&TScreen::Width>(unit, screen, "Width");
}

namespace {

// The address of the three-dimensional buttons' window procedure: there is none here; a
// value a script stores is kept, and nothing ever calls it.
struct Ctl3DState {
  // Starts at zero, so a script that reads the variable before storing anything gets 0. The state
  // is a part of the engine context and not a global, so it belongs to that engine.
  int32_t buttonWindowProc = 0;
};

// The object is asked for on every read and not remembered here, so the script gets whatever
// vcl::Application returns at that moment.
void getApplication(TObject*, automation::Variant*, automation::Variant& result) {
  script_component::VarFromObject(result, vcl::Application());
}
void getScreen(TObject*, automation::Variant*, automation::Variant& result) {
  script_component::VarFromObject(result, vcl::Screen());
}
// The application and the screen belong to the engine, which frees them at its stop: a
// script may assign the object they are, and nothing else.
template <class T, T* (*Current)()>
void setLibraryObject(TObject*, automation::Variant* args) {
  // Compares identity, not content. Assigning Application to itself passes and needs no store,
  // since the value is already the current one; a different object raises EInvalidOperation with
  // the class name at the start of the text.
  if (members::fromScript<T*>(args[0]) != Current())
    throw vcl::EInvalidOperation(std::string(T::staticClass().ClassName) + " is the library's own object; another cannot take its place");
}
void getCtl3DBtnWndProc(TObject*, automation::Variant*, automation::Variant& result) {
  result = automation::Variant::fromInt(rtl::engine().part<Ctl3DState>().buttonWindowProc);
}
void setCtl3DBtnWndProc(TObject*, automation::Variant* args) {
  // The value is converted to a 32-bit integer before it is stored, so a conversion that throws
  // leaves the earlier value in place.
  rtl::engine().part<Ctl3DState>().buttonWindowProc = members::fromScript<int32_t>(args[0]);
}

}  // namespace

// Each variable is a pair of plain functions, so a script's read or assignment runs code instead
// of touching a stored variant.
void registerVariables(LibraryUnit& unit) {
  // The accessor is a template argument, which lets one setter body serve both objects and still
  // be passed as an ordinary function pointer.
  unit.variable("Application", &getApplication, &setLibraryObject<TApplication, &vcl::Application>);
  unit.variable("Screen", &getScreen, &setLibraryObject<TScreen, &vcl::Screen>);
  unit.variable("Ctl3DBtnWndProc", &getCtl3DBtnWndProc, &setCtl3DBtnWndProc);
}

}  // namespace script_library::forms
