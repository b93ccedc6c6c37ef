// The parts of FORMS_imp, each registering its names in the unit's order of steps.
#pragma once

#include "script_library/library_unit.h"

namespace script_library::forms {

// Step 2: TCMHintShow, TCursorRec, THintInfo.
void registerRecordTypes(LibraryUnit& unit);
// Step 3: the plain routines; the class routines and methods of the application and the
// screen, then of the forms.
void registerRoutines(LibraryUnit& unit);
void registerFormClassRoutines(LibraryUnit& unit);
void registerApplicationMethods(LibraryUnit& unit);
void registerFormMethods(LibraryUnit& unit);
// Step 7: the properties, class by class.
void registerApplicationProperties(LibraryUnit& unit);
void registerFormProperties(LibraryUnit& unit);
// Step 8: Application, Screen, Ctl3DBtnWndProc.
void registerVariables(LibraryUnit& unit);

}  // namespace script_library::forms
