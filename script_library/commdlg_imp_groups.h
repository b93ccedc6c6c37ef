// The registration groups of commdlg_imp, run by the unit's start hook in the unit's order.
#pragma once

#include "script_library/commdlg_records.h"

namespace script_library::commdlg {

// The 28 dialog routines.
void registerRoutines(LibraryUnit& unit);
// The 198 integer constants and the 7 names of registered messages.
void registerConstants(LibraryUnit& unit);

}  // namespace script_library::commdlg
