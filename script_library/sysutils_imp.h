// The library unit sysutils_imp: the run-time utilities (strings, files, dates, number
// formatting, exceptions) as script routines, classes, constants and variables.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& sysutils_imp();

}  // namespace script_library
