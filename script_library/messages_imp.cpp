/*
 * Builds the library unit once, on the first call of messages_imp, with a start hook that
 * registers record types before constants.
 */
#include "script_library/messages_imp.h"

#include "script_library/messages_imp_groups.h"

namespace script_library {

namespace {

void startMessages(LibraryUnit& unit) {
  messages::registerRecordTypes(unit);
  messages::registerConstants(unit);
}

}  // namespace

LibraryUnit& messages_imp() {
  static LibraryUnit unit("messages_imp", LibraryUnit::StopKind::FreesLists, &startMessages);
  return unit;
}

}  // namespace script_library
