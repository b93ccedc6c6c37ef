// How a native exception is reported at a dispatch boundary.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/rtl/exceptions.h"

namespace script_component {

// Code 9999, the exception's class name as source, its message as description, its help
// context. Nil info is allowed.
void fillExcepInfo(automation::EXCEPINFO* info, const rtl::Exception& e);

}  // namespace script_component
