// The library unit Fileutil_imp: the file utilities (rx_files) as script routines.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& Fileutil_imp();

}  // namespace script_library
