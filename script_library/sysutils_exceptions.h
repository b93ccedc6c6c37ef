// The exception classes that scripts see: Exception with its message and help context, and
// its descendants as the run-time library arranges them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/vcl/object.h"

namespace script_library::sysutils {

class Exception : public vcl::TObject {
  VCL_CLASS
 public:
  std::string FMessage;
  int32_t FHelpContext = 0;
};

// X(Class, Parent, Registered): the hierarchy; the two intermediate classes stay unregistered.
#define SYSUTILS_EXCEPTION_CLASSES(X)                                                                    \
  X(EAbort, Exception, 1) X(EAbstractError, Exception, 1) X(EAssertionFailed, Exception, 1)              \
  X(EConvertError, Exception, 1) X(EHeapException, Exception, 0) X(EOutOfMemory, EHeapException, 1)     \
  X(EInvalidPointer, EHeapException, 1) X(EInOutError, Exception, 1) X(EIntfCastError, Exception, 1)    \
  X(EInvalidCast, Exception, 1) X(EInvalidContainer, Exception, 1) X(EInvalidInsert, Exception, 1)      \
  X(EPackageError, Exception, 1) X(EPropReadOnly, Exception, 1) X(EPropWriteOnly, Exception, 1)         \
  X(EVariantError, Exception, 1) X(EWin32Error, Exception, 1) X(EExternal, Exception, 0)                \
  X(EAccessViolation, EExternal, 1) X(EControlC, EExternal, 1) X(EExternalException, EExternal, 1)      \
  X(EPrivilege, EExternal, 1) X(EStackOverflow, EExternal, 1) X(EIntError, EExternal, 1)                \
  X(EDivByZero, EIntError, 1) X(EIntOverflow, EIntError, 1) X(ERangeError, EIntError, 1)                \
  X(EMathError, EExternal, 1) X(EInvalidOp, EMathError, 1) X(EOverflow, EMathError, 1)                  \
  X(EUnderflow, EMathError, 1) X(EZeroDivide, EMathError, 1)

#define SYSUTILS_DECLARE_EXCEPTION(Class, Parent, Registered) \
  class Class : public Parent {                               \
    VCL_CLASS                                                 \
  };
SYSUTILS_EXCEPTION_CLASSES(SYSUTILS_DECLARE_EXCEPTION)
#undef SYSUTILS_DECLARE_EXCEPTION

// The exception object of a native error, as ExceptObject makes it: the registered class of
// its name (else Exception) with its message. Owned by the caller.
vcl::TObject* exceptionObjectOf(const std::exception_ptr& error);

}  // namespace script_library::sysutils
