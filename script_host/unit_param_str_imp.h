// The library unit that makes GetParamStr visible to every script.
#pragma once

#include "script_library/library_unit.h"

namespace script_host {

// Registers "GetParamStr" (a function without parameters returning a string); its stop
// hook frees its lists only.
script_library::LibraryUnit& UnitParamStr_imp();

}  // namespace script_host
