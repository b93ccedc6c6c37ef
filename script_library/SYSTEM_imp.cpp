/*
 * Sets up the unit for the core run time: it is created once, on first request, with a start
 * function that passes it through the registration groups.
 */
#include "script_library/SYSTEM_imp.h"

#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_records.h"

namespace script_library {

namespace {

using namespace system;

void startSystem(LibraryUnit& unit) {
  // The groups share one signature, as the list of function pointers requires, and run from left
  // to right.
  for (auto group : {registerRecordTypes, registerMemoryManager, registerRunTime, registerWideStrings,
                     registerVariants, registerModules, registerObjectRoutines, registerClasses, registerConstants,
                     registerObjectProperties, registerVariables})
    group(unit);
}

}  // namespace

LibraryUnit& SYSTEM_imp() {
  static LibraryUnit unit("SYSTEM_imp", LibraryUnit::StopKind::Withdraws, &startSystem);
  return unit;
}

}  // namespace script_library
