// The global routines the scripter unit registers itself: LoadLibrary, FreeLibrary, InSet,
// MkSet, Chr and CreateObject.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"
#include "script_component/registration_records.h"

namespace script_component {

void registerScripterRoutines();

// Exposed for the external-procedure calls, which take their library handles from here.
int64_t loadLibrary(const char* name);
bool freeLibrary(int64_t handle);
bool isLoadedLibrary(int64_t handle);

bool inSet(int32_t element, int32_t set);
automation::Variant mkSet(int32_t argCount, automation::Variant* args);
automation::Variant createObject(int32_t argCount, automation::Variant* args);

}  // namespace script_component
