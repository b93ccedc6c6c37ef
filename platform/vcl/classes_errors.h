// The class library's exception classes, and the raising of its common errors with the
// catalogue's texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace vcl {

using rtl::EOutOfMemory;
using rtl::Exception;

// X(Class, Parent), parents first.
#define VCL_EXCEPTION_CLASSES(X)      \
  X(EStreamError, Exception)          \
  X(EFCreateError, EStreamError)      \
  X(EFOpenError, EStreamError)        \
  X(EFilerError, EStreamError)        \
  X(EReadError, EFilerError)          \
  X(EWriteError, EFilerError)         \
  X(EClassNotFound, EFilerError)      \
  X(EMethodNotFound, EFilerError)     \
  X(EInvalidImage, EFilerError)       \
  X(EResNotFound, Exception)          \
  X(EListError, Exception)            \
  X(EBitsError, Exception)            \
  X(EStringListError, Exception)      \
  X(EComponentError, Exception)       \
  X(EParserError, Exception)          \
  X(EOutOfResources, EOutOfMemory)   \
  X(EInvalidOperation, Exception)     \
  X(EThread, Exception)
VCL_EXCEPTION_CLASSES(RTL_DECLARE_EXCEPTION)

// A message text with one integer in place of its %d (or %x).
std::string messageWithNumber(std::string_view text, int64_t number);
std::string messageWithNumber(rtl::Msg id, int64_t number);

// "Error reading Name.Path: Message", the text of an error in a streamed property.
std::string propertyErrorText(std::string_view name, std::string_view path, std::string_view message);

// The list errors: the text with the offending index or count.
[[noreturn]] void raiseListError(rtl::Msg id, int64_t number);         // EListError
[[noreturn]] void raiseStringListError(rtl::Msg id, int64_t number);   // EStringListError
[[noreturn]] void raiseReadError(rtl::Msg id = rtl::Msg::SReadError);  // EReadError
[[noreturn]] void raiseWriteError();                                   // EWriteError, SWriteError

}  // namespace vcl
