/*
 * Builds the common-dialogs unit on the first call, with a start hook that registers record types,
 * then routines, then constants.
 */
#include "script_library/commdlg_imp.h"

#include "script_library/commdlg_imp_groups.h"

namespace script_library {

namespace {

void startCommdlg(LibraryUnit& unit) {
  commdlg::registerRecordTypes(unit);
  commdlg::registerRoutines(unit);
  commdlg::registerConstants(unit);
}

}  // namespace

LibraryUnit& commdlg_imp() {
  static LibraryUnit unit("commdlg_imp", LibraryUnit::StopKind::Withdraws, &startCommdlg);
  return unit;
}

}  // namespace script_library
