#include "script_library/dialogs_imp.h"

#include "platform/vcl/events.h"

namespace script_library {

namespace {

void startDialogs(LibraryUnit& unit) { unit.eventType<vcl::TFDApplyEvent>(); }

}  // namespace

LibraryUnit& dialogs_imp() {
  static LibraryUnit unit("dialogs_imp", LibraryUnit::StopKind::FreesLists, &startDialogs);
  return unit;
}

}  // namespace script_library
