/*
 * Offers the native GetParamStr to scripts through a wrapper that turns its std::string into an
 * AnsiString. The unit object is built on the first request, and its start function does the
 * registering.
 */
#include "script_host/unit_param_str_imp.h"

#include "platform/automation/ansi_string.h"
#include "script_host/unit_param_str.h"

namespace script_host {
namespace {

automation::AnsiString getParamStr() { return automation::AnsiString(GetParamStr()); }

void start(script_library::LibraryUnit& unit) { unit.routine("GetParamStr", &getParamStr); }

}  // namespace

script_library::LibraryUnit& UnitParamStr_imp() {
  static script_library::LibraryUnit unit("UnitParamStr_imp", script_library::LibraryUnit::StopKind::FreesLists,
                                          &start);
  return unit;
}

}  // namespace script_host
