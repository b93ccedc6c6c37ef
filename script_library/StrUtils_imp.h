// The library unit StrUtils_imp: the string utilities (rx_strings) as script routines and
// the unit's four constants.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& StrUtils_imp();

}  // namespace script_library
