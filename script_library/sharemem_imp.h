// The library unit sharemem_imp: the shared memory manager's routines.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& sharemem_imp();

}  // namespace script_library
