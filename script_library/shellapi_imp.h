// The library unit shellapi_imp: the shell (running and finding programs, dropped files,
// icons, file operations, file information, application bars), its records and constants.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& shellapi_imp();

}  // namespace script_library
