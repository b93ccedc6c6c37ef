// The library unit FORMS_imp: the application, the screen and the forms for scripts.
#pragma once

#include "script_library/library_unit.h"

namespace script_library {

LibraryUnit& FORMS_imp();

}  // namespace script_library
