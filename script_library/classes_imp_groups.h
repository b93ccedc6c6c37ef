// The registration groups of Classes_imp, one file per family of classes, run by the unit's
// start hook in the unit's order: every group's routines first, then the event types, the
// class list and the constants, then every group's properties, then the variables.
#pragma once

#include "script_library/library_unit.h"

namespace script_library::classes {

void registerRecordTypes(LibraryUnit& unit);
void registerRoutines(LibraryUnit& unit);
void registerListMethods(LibraryUnit& unit);
void registerStreamMethods(LibraryUnit& unit);
void registerFilerMethods(LibraryUnit& unit);
void registerComponentMethods(LibraryUnit& unit);
void registerThreadMethods(LibraryUnit& unit);
void registerEventTypes(LibraryUnit& unit);
void registerClasses(LibraryUnit& unit);
void registerConstants(LibraryUnit& unit);
void registerListProperties(LibraryUnit& unit);
void registerStreamProperties(LibraryUnit& unit);
void registerFilerProperties(LibraryUnit& unit);
void registerComponentProperties(LibraryUnit& unit);
void registerThreadProperties(LibraryUnit& unit);
void registerVariables(LibraryUnit& unit);

}  // namespace script_library::classes
