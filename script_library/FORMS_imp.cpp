#include "script_library/FORMS_imp.h"

#include "platform/vcl/events.h"

namespace script_library {

namespace {

void startForms(LibraryUnit& unit) {
  unit.eventType<vcl::TCloseEvent>();
  unit.eventType<vcl::TCloseQueryEvent>();
  unit.eventType<vcl::TExceptionEvent>();
  unit.eventType<vcl::TIdleEvent>();
}

}  // namespace

LibraryUnit& FORMS_imp() {
  static LibraryUnit unit("FORMS_imp", LibraryUnit::StopKind::FreesLists, &startForms);
  return unit;
}

}  // namespace script_library
