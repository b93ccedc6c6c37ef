// The library unit messages_imp: the numbers of the window messages and control
// notifications, and the records that describe the messages' parameters.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& messages_imp();

}  // namespace script_library
