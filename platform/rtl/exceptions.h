// The platform's exception classes: each carries its Delphi class name, a message and a help context.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/rtl/rtl_messages.h"

namespace rtl {

// Case-insensitive comparison of ASCII class names.
bool sameName(std::string_view a, std::string_view b) noexcept;

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, int32_t helpContext = 0)
      : message_(std::move(message)), helpContext_(helpContext) {}
  // The class name scripts and error reports see ("EConvertError").
  virtual const char* className() const noexcept { return "Exception"; }
  // Whether this exception is of the class named, or derives from it (case-insensitive).
  virtual bool inheritsFrom(std::string_view name) const noexcept;

  const std::string& message() const noexcept { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  int32_t helpContext() const noexcept { return helpContext_; }
  void setHelpContext(int32_t value) noexcept { helpContext_ = value; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  int32_t helpContext_;
};

// X(Class, Parent): the platform's exception hierarchy.
#define RTL_EXCEPTION_CLASSES(X)    \
  X(EAbort, Exception)              \
  X(EAbstractError, Exception)      \
  X(EAssertionFailed, Exception)    \
  X(EConvertError, Exception)       \
  X(EHeapException, Exception)      \
  X(EOutOfMemory, EHeapException)   \
  X(EInvalidPointer, EHeapException) \
  X(EInOutError, Exception)         \
  X(EIntfCastError, Exception)      \
  X(EInvalidCast, Exception)        \
  X(EInvalidContainer, Exception)   \
  X(EInvalidInsert, Exception)      \
  X(EPackageError, Exception)       \
  X(EPropReadOnly, Exception)       \
  X(EPropWriteOnly, Exception)      \
  X(EVariantError, Exception)       \
  X(EWin32Error, Exception)         \
  X(EExternal, Exception)           \
  X(EAccessViolation, EExternal)    \
  X(EControlC, EExternal)           \
  X(EExternalException, EExternal)  \
  X(EPrivilege, EExternal)          \
  X(EStackOverflow, EExternal)      \
  X(EIntError, EExternal)           \
  X(EDivByZero, EIntError)          \
  X(EIntOverflow, EIntError)        \
  X(ERangeError, EIntError)         \
  X(EMathError, EExternal)          \
  X(EInvalidOp, EMathError)         \
  X(EOverflow, EMathError)          \
  X(EUnderflow, EMathError)         \
  X(EZeroDivide, EMathError)

// Declares exception class Class under Parent; libraries with classes of their own use it too.
#define RTL_DECLARE_EXCEPTION(Class, Parent)                                  \
  class Class : public Parent {                                               \
   public:                                                                    \
    using Parent::Parent;                                                     \
    const char* className() const noexcept override { return #Class; }        \
    bool inheritsFrom(std::string_view name) const noexcept override {        \
      return ::rtl::sameName(name, #Class) || Parent::inheritsFrom(name);     \
    }                                                                         \
  };
RTL_EXCEPTION_CLASSES(RTL_DECLARE_EXCEPTION)

// Raises the exception class with the catalogue's message.
[[noreturn]] void raiseDivByZero();          // EDivByZero, SDivByZero
[[noreturn]] void raiseInvalidVarOp();       // EVariantError, SInvalidVarOp
[[noreturn]] void raiseInvalidVarCast();     // EVariantError, SInvalidVarCast
[[noreturn]] void raiseVarArrayBounds();     // EVariantError, SVarArrayBounds
[[noreturn]] void raiseVarArrayCreate();     // EVariantError, SVarArrayCreate
[[noreturn]] void raiseVarNotArray();        // EVariantError, SVarNotArray
[[noreturn]] void raiseOverflow();           // EOverflow, SOverflow
[[noreturn]] void raiseIntOverflow();        // EIntOverflow, SIntOverflow
[[noreturn]] void raiseRangeError();         // ERangeError, SRangeError
[[noreturn]] void raiseOutOfMemory();        // EOutOfMemory, SOutOfMemory

}  // namespace rtl
