#include "script_library/Classes_imp.h"

#include "platform/vcl/component.h"
#include "platform/vcl/events.h"

namespace script_library {

namespace {

void startClasses(LibraryUnit& unit) {
  unit.eventType<vcl::TNotifyEvent>();
  unit.eventType<vcl::THelpEvent>();
  unit.eventType<vcl::TGetStrProc>();
  unit.eventType<vcl::TGetChildProc>();
  unit.eventType<vcl::TThreadMethod>();
}

}  // namespace

LibraryUnit& Classes_imp() {
  static LibraryUnit unit("Classes_imp", LibraryUnit::StopKind::Withdraws, &startClasses);
  return unit;
}

}  // namespace script_library
