// The library unit dialogs_imp: the dialog components and message boxes for scripts.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& dialogs_imp();

}  // namespace script_library
