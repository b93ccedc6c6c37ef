// The library unit Classes_imp: the base classes of the class library for scripts.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& Classes_imp();

}  // namespace script_library
