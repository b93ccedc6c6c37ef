// The registration groups of shellapi_imp, run by the unit's start hook in the unit's order.
#pragma once

#include "script_library/shellapi_records.h"

namespace script_library::shellapi {

// Running and finding programs, dropped files, command lines, the about box, icons and
// environment strings.
void registerProgramRoutines(LibraryUnit& unit);
// File operations, file information and application bars.
void registerFileRoutines(LibraryUnit& unit);
// The 89 constants of the unit and the show commands.
void registerConstants(LibraryUnit& unit);

}  // namespace script_library::shellapi
