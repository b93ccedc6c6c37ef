// The exception classes with their constructors and properties, and the routines that
// raise, describe and show exceptions.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "script_component/registry.h"
#include "script_component/wrappers.h"
#include "script_library/sysutils_exceptions.h"
#include "script_library/sysutils_groups.h"
#include "script_vm/bin_prog.h"

namespace script_library::sysutils {

// Builds script exception objects and turns native C++ errors into them. Every constructor form
// ends in make, which creates an instance through the class's own factory and then fills in
// message and help context. A native error stays a plain C++ exception until ExceptObject or
// exceptionObjectOf asks for its object; classOfError then picks the class and may trim the
// message. The raising routines throw native rtl errors rather than script objects. The register
// functions at the end bind routines, classes, constructors and properties to a LibraryUnit.
const vcl::TClass& Exception::staticClass() {
  // A local static is built on first use, and its initializer asks for the parent's class first,
  // so a parent exists before its descendants whatever the order of static initialization between
  // files.
  static const vcl::TClass info("Exception", &vcl::TObject::staticClass(), []() -> vcl::TObject* { return new Exception; });
  return info;
}

// Each expansion gives one class its name, its parent link and a factory without arguments. The
// factory cannot carry a message, which is why make sets the fields afterwards.
#define SYSUTILS_DEFINE_EXCEPTION(Class, Parent, Registered)                                               \
  const vcl::TClass& Class::staticClass() {                                                                \
    static const vcl::TClass info(#Class, &Parent::staticClass(), []() -> vcl::TObject* { return new Class; }); \
    return info;                                                                                           \
  }
SYSUTILS_EXCEPTION_CLASSES(SYSUTILS_DEFINE_EXCEPTION)
#undef SYSUTILS_DEFINE_EXCEPTION

namespace {

using automation::Variant;
using script_component::ConstArray;
using script_component::ckConstructor;

// The registered classes, in the unit's order.
const vcl::TClass* const* exceptionClasses() {
  // Written out by hand, not generated from SYSUTILS_EXCEPTION_CLASSES, so a new registered class
  // must be added to the macro, to this list and to kExceptionClassCount. EHeapException and
  // EExternal are left out although registered classes descend from them.
  static const vcl::TClass* const list[] = {
      &Exception::staticClass(),          &EAbort::staticClass(),          &EAbstractError::staticClass(),
      &EAccessViolation::staticClass(),   &EAssertionFailed::staticClass(), &EControlC::staticClass(),
      &EConvertError::staticClass(),      &EDivByZero::staticClass(),      &EExternalException::staticClass(),
      &EInOutError::staticClass(),        &EIntError::staticClass(),       &EIntfCastError::staticClass(),
      &EIntOverflow::staticClass(),       &EInvalidCast::staticClass(),    &EInvalidContainer::staticClass(),
      &EInvalidInsert::staticClass(),     &EInvalidOp::staticClass(),      &EInvalidPointer::staticClass(),
      &EMathError::staticClass(),         &EOutOfMemory::staticClass(),    &EOverflow::staticClass(),
      &EPackageError::staticClass(),      &EPrivilege::staticClass(),      &EPropReadOnly::staticClass(),
      &EPropWriteOnly::staticClass(),     &ERangeError::staticClass(),     &EStackOverflow::staticClass(),
      &EUnderflow::staticClass(),         &EVariantError::staticClass(),   &EWin32Error::staticClass(),
      &EZeroDivide::staticClass()};
  return list;
}
// The 32 classes of the macro less the two unregistered ones, plus Exception itself: 32 - 2 + 1 =
// 31. exceptionClasses returns a bare pointer that has lost the array's length, so a larger number
// here would read past the list and a smaller one would drop its last classes.
constexpr size_t kExceptionClassCount = 31;

// A new instance of the class the constructor was called on.
Exception* make(const vcl::TClass* cls, std::string message, int32_t helpContext) {
  // The descent check is what makes the static_cast below valid, and the factory check keeps a
  // class without one from being called through a null pointer. Both failures surface as an
  // invalid cast error.
  if (!cls || !cls->InheritsFrom(&Exception::staticClass()) || !cls->NewInstance)
    throw rtl::EInvalidCast(std::string(rtl::messageText(rtl::Msg::SInvalidCast)));
  auto* e = static_cast<Exception*>(cls->NewInstance());
  // Message and help context belong to Exception itself, so they can be set the same way for each
  // descendant.
  e->FMessage = std::move(message);
  e->FHelpContext = helpContext;
  return e;
}

// Expands the format before make is called, so an error in formatting leaves no half-built
// exception object behind.
std::string formatted(const AnsiString& format, ConstArray args) { return formatText(format.view(), args); }
std::string resourceText(int32_t identifier) { return std::string(stringTableText(identifier)); }

// The eight constructors differ in two choices: the text is either given or looked up by
// identifier, with or without formatting, and the help context is either given or 0.
Exception* Create(const vcl::TClass* cls, const AnsiString& msg) { return make(cls, msg.str(), 0); }
Exception* CreateFmt(const vcl::TClass* cls, const AnsiString& msg, ConstArray args) {
  return make(cls, formatted(msg, args), 0);
}
Exception* CreateRes(const vcl::TClass* cls, int32_t ident) { return make(cls, resourceText(ident), 0); }
Exception* CreateResFmt(const vcl::TClass* cls, int32_t ident, ConstArray args) {
  // The string table's text serves as the format here, so it is wrapped as an AnsiString to go
  // through the same formatting as a script's own text.
  return make(cls, formatted(text(resourceText(ident)), args), 0);
}
Exception* CreateHelp(const vcl::TClass* cls, const AnsiString& msg, int32_t help) { return make(cls, msg.str(), help); }
Exception* CreateFmtHelp(const vcl::TClass* cls, const AnsiString& msg, ConstArray args, int32_t help) {
  return make(cls, formatted(msg, args), help);
}
Exception* CreateResHelp(const vcl::TClass* cls, int32_t ident, int32_t help) { return make(cls, resourceText(ident), help); }
Exception* CreateResFmtHelp(const vcl::TClass* cls, int32_t ident, ConstArray args, int32_t help) {
  return make(cls, formatted(text(resourceText(ident)), args), help);
}

Exception* exceptionOf(vcl::TObject* instance) {
  // The property accessors below rely on this check: static_cast verifies nothing, so a nil or
  // foreign instance has to be stopped before it.
  if (!vcl::objectInheritsFrom(instance, &Exception::staticClass())) script_component::raiseNilSelf();
  return static_cast<Exception*>(instance);
}
void readMessage(vcl::TObject* instance, Variant*, Variant& result) {
  result = Variant::fromString(exceptionOf(instance)->FMessage);
}
void writeMessage(vcl::TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  // The assigned value arrives in args[0] and is dereferenced first, since a script may pass a
  // reference to a variable instead of the value itself. The conversion then accepts other variant
  // types than strings.
  exceptionOf(instance)->FMessage = automation::varToAnsiString(automation::variantDeref(args[0])).str();
}
void readHelpContext(vcl::TObject* instance, Variant*, Variant& result) {
  result = Variant::fromInt(exceptionOf(instance)->FHelpContext);
}
void writeHelpContext(vcl::TObject* instance, Variant* args, const script_component::TPropertyInfo&) {
  exceptionOf(instance)->FHelpContext = automation::varToInt32(automation::variantDeref(args[0]));
}

// The exception class a native error stands for, and its message: the registered exception
// class of its name (else Exception). A routine's error that a call by name passed on is
// a plain Exception whose first line names the class it was raised as.
const vcl::TClass* classOfError(const std::exception_ptr& error, std::string& message) {
  // This name stands when the pointer is null or the error is not an rtl::Exception, so such
  // errors also go through the first-line test below.
  std::string_view name = "Exception";
  try {
    // An exception_ptr cannot be inspected directly; rethrowing and catching it is how its type is
    // learned.
    if (error) std::rethrow_exception(error);
  } catch (const rtl::Exception& e) {
    name = e.className();
  } catch (...) {
  }
  auto exceptionClass = [](std::string_view className) -> const vcl::TClass* {
    // Other units (the class library's) register exception classes of their own.
    const vcl::TClass* cls = script_component::FindScriptClass(className);
    // A class without a factory is refused here because make would throw on it; the caller then
    // falls back to Exception instead.
    return cls && cls->InheritsFrom(&Exception::staticClass()) && cls->NewInstance ? cls : nullptr;
  };
  if (name == "Exception")
    if (size_t end = message.find("\r\n"); end != std::string::npos)
      if (const vcl::TClass* cls = exceptionClass(std::string_view(message).substr(0, end))) {
        // Removes the class name and its line break. For "EConvertError\r\nbad value" the break is
        // at 13, so 15 characters go and "bad value" remains. When the first line names no usable
        // exception class, the message is left whole.
        message.erase(0, end + 2);
        return cls;
      }
  const vcl::TClass* cls = exceptionClass(name);
  return cls ? cls : &Exception::staticClass();
}

// The exception being handled; a native error (a run-time error, a routine's failure) gets
// its exception object when first asked for, freed with the exception like a raised one.
vcl::TObject* ExceptObject() {
  script_vm::TRaisedException* raised = script_vm::CurrentException();
  if (!raised) return nullptr;
  // A dispatch value means an object already exists, either raised by the script or made by an
  // earlier call. Later calls during the same exception therefore return the same object.
  if (raised->Object->vt != automation::varDispatch) {
    // Works on a copy, because classOfError may cut the first line off and the raised exception's
    // own Message should stay as it was.
    std::string message = raised->Message;
    const vcl::TClass* cls = classOfError(raised->Error, message);
    automation::ComPtr<automation::IDispatch> made = script_component::DispatchOf(make(cls, std::move(message), 0));
    raised->Object = automation::VariantHolder::adopt(Variant::fromDispatch(made.get()));
    // Set together with Object, so that whoever ends the exception also knows how to release the
    // object made here.
    raised->FreeObject = &script_component::freeRaisedObject;
  }
  return script_component::objectBehind(raised->Object->pdispVal);
}

// The instruction the exception arose at.
void* ExceptAddr() {
  script_vm::TRaisedException* raised = script_vm::CurrentException();
  return raised ? const_cast<script_vm::Instruction*>(raised->Address) : nullptr;
}

// The report text: class, module, address, message and a closing full stop when missing.
std::string reportText(vcl::TObject* object, void* address) {
  // An object that is nil or no Exception, which scripts can also pass, reports an empty message;
  // the class name of nil is empty too.
  std::string message = vcl::objectInheritsFrom(object, &Exception::staticClass())
                            ? static_cast<Exception*>(object)->FMessage
                            : std::string();
  // Compares the last byte with '.' (46): "Not found" ends in 'd' (100) and gets a full stop,
  // while "Failed!" ends in '!' (33) and "Done." in '.' itself, so neither does. The unsigned cast
  // makes the bytes of non-ASCII characters count as above 46; an empty message gets none.
  std::string_view dot = !message.empty() && static_cast<unsigned char>(message.back()) > '.' ? "." : "";
  const char* className = object ? object->ClassName() : "";
  // The order is fixed by the placeholders of the SException text: class, module, address,
  // message, full stop.
  const rtl::FormatArg args[] = {rtl::FormatArg::ansiString(className),
                                 rtl::FormatArg::ansiString(program_invocation_short_name),
                                 rtl::FormatArg::pointer(address), rtl::FormatArg::ansiString(message),
                                 rtl::FormatArg::ansiString(dot)};
  return rtl::format(rtl::messageText(rtl::Msg::SException), args);
}

// Size counts the buffer with its terminator; nothing lands past the buffer's own text.
int32_t ExceptionErrorMessage(vcl::TObject* object, void* address, char* buffer, int32_t size) {
  // Without this test a size of 0 would give -1 below, which as a size_t is a huge limit.
  if (!buffer || size <= 0) return 0;
  std::string report = reportText(object, address);
  // The smallest of three limits. With a report of 50 bytes, a size of 64 and a buffer now holding
  // 20 characters, n is min(50, 63, 20) = 20. The buffer must therefore arrive terminated, and an
  // empty one receives nothing.
  size_t n = std::min({report.size(), static_cast<size_t>(size - 1), std::strlen(buffer)});
  std::memcpy(buffer, report.data(), n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

// Without a window to own a message box, the report goes where error reports go.
void ShowException(vcl::TObject* object, void* address) {
  // The report is passed as an argument to "%s", so percent signs in a message are printed and not
  // read as format directives.
  std::fprintf(stderr, "%s\n", reportText(object, address).c_str());
}

void Abort() { throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted))); }
void OutOfMemoryError() { rtl::raiseOutOfMemory(); }

void RaiseLastWin32Error() {
  // Copied before anything else runs, since the calls below may change errno themselves.
  int code = errno;
  if (code == 0) throw rtl::EWin32Error(std::string(rtl::messageText(rtl::Msg::SUnkWin32Error)));
  char buffer[256];
  // Uses the pointer strerror_r returns, not buffer, because the GNU form may answer with a static
  // string and leave buffer untouched. The buffer must still live until format has run.
  const rtl::FormatArg args[] = {rtl::FormatArg::integer(code),
                                 rtl::FormatArg::ansiString(strerror_r(code, buffer, sizeof buffer))};
  throw rtl::EWin32Error(rtl::format(rtl::messageText(rtl::Msg::SWin32Error), args));
}

bool Win32Check(bool value) {
  // Reads errno through RaiseLastWin32Error, so the failed call should be the last thing done
  // before this check. A return from here means value was true.
  if (!value) RaiseLastWin32Error();
  return value;
}

}  // namespace

vcl::TObject* exceptionObjectOf(const std::exception_ptr& error) {
  std::string message;
  try {
    // Rethrowing needs a pointer that holds an exception, so callers must not pass a null one. An
    // error of a type caught by neither named handler keeps an empty message and becomes a plain
    // Exception.
    std::rethrow_exception(error);
  } catch (const rtl::Exception& e) {
    message = e.message();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  const vcl::TClass* cls = classOfError(error, message);
  // The message is moved only after classOfError has used it and perhaps trimmed it.
  return make(cls, std::move(message), 0);
}

void registerExceptionRoutines(LibraryUnit& unit) {
  unit.routine("ExceptObject", &ExceptObject);
  unit.routine("ExceptAddr", &ExceptAddr);
  unit.routine("ExceptionErrorMessage", &ExceptionErrorMessage);
  unit.routine("ShowException", &ShowException);
  unit.routine("Abort", &Abort);
  unit.routine("OutOfMemoryError", &OutOfMemoryError);
  unit.routine("RaiseLastWin32Error", &RaiseLastWin32Error);
  unit.routine("Win32Check", &Win32Check);
}

void registerExceptionConstructors(LibraryUnit& unit) {
  const vcl::TClass& cls = Exception::staticClass();
  // The constructors are registered on Exception alone; the cls argument tells make which class to
  // instantiate.
  unit.classRoutine(cls, "Create", ckConstructor, &Create);
  unit.classRoutine(cls, "CreateFmt", ckConstructor, &CreateFmt);
  unit.classRoutine(cls, "CreateRes", ckConstructor, &CreateRes);
  unit.classRoutine(cls, "CreateResFmt", ckConstructor, &CreateResFmt);
  unit.classRoutine(cls, "CreateHelp", ckConstructor, &CreateHelp);
  unit.classRoutine(cls, "CreateFmtHelp", ckConstructor, &CreateFmtHelp);
  unit.classRoutine(cls, "CreateResHelp", ckConstructor, &CreateResHelp);
  unit.classRoutine(cls, "CreateResFmtHelp", ckConstructor, &CreateResFmtHelp);
}

void registerExceptionClasses(LibraryUnit& unit) {
  // The span joins the bare pointer to its separate count, so both must be kept in step.
  unit.classes(std::span<const vcl::TClass* const>(exceptionClasses(), kExceptionClassCount));
}

void registerExceptionProperties(LibraryUnit& unit) {
  // Both properties are readable and writable, and reach the fields through exceptionOf.
  unit.property(Exception::staticClass(), "Message", &readMessage, &writeMessage);
  unit.property(Exception::staticClass(), "HelpContext", &readHelpContext, &writeHelpContext);
}

}  // namespace script_library::sysutils
