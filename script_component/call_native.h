// CallNative: calls a registered routine with script values, converting the arguments
// and the result and writing var parameters back into the script's variables.
#pragma once

#include <cstdint>

#include "script_component/registration_records.h"

namespace script_component {

// Args holds argCount values in dispatch order (last argument first); references are
// followed. Arguments missing from the end are taken as empty. Exceptions of the routine
// pass out after the temporaries are released.
void CallNative(TSelfRef self, const TMethodInfo& info, int32_t argCount, Variant* args, Variant& result);

// Raises the platform's access violation that a call on a nil Self would cause.
[[noreturn]] void raiseNilSelf();

}  // namespace script_component
