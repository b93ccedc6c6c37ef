// The library unit commdlg_imp: the common dialogs (open, save, colour, font, find and
// replace, print, page set-up), their records and constants.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& commdlg_imp();

}  // namespace script_library
