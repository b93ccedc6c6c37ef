// The objects that stand for native errors where the class library hands out an exception
// object (an application's OnException, a thread's FatalException). The library that gives
// scripts their exception classes sets the maker; without one there is no object.
#pragma once

#include <exception>

#include "platform/vcl/object.h"

namespace vcl {

using ExceptionObjectFactory = TObject* (*)(const std::exception_ptr& error);

void SetExceptionObjectFactory(ExceptionObjectFactory factory) noexcept;
// A new object for error, owned by the caller; nil without a maker or without an error.
TObject* MakeExceptionObject(const std::exception_ptr& error);

}  // namespace vcl
