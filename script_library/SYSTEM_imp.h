// The library unit SYSTEM_imp: the core run time (memory manager, variants, wide strings,
// modules, the root object class) as script routines, classes, constants and variables.
#pragma once

#include <cstdint>

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& SYSTEM_imp();

// The run time's ExitCode as scripts left it: what a host program exits with.
int32_t SystemExitCode();

}  // namespace script_library
