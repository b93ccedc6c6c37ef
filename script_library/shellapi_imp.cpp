/*
 * Builds the shell's library unit once, on the first call, and returns that same instance
 * afterwards; its start hook registers record types before routines and constants.
 */
#include "script_library/shellapi_imp.h"

#include "script_library/shellapi_imp_groups.h"

namespace script_library {

namespace {

void startShellapi(LibraryUnit& unit) {
  shellapi::registerRecordTypes(unit);
  shellapi::registerProgramRoutines(unit);
  shellapi::registerFileRoutines(unit);
  shellapi::registerConstants(unit);
}

}  // namespace

LibraryUnit& shellapi_imp() {
  static LibraryUnit unit("shellapi_imp", LibraryUnit::StopKind::FreesLists, &startShellapi);
  return unit;
}

}  // namespace script_library
