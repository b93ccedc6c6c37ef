// `scriptel names [UNIT]`: the library units, or what one of them registered for scripts,
// read from the registrations themselves, so the list follows every unit the library has.
#pragma once

#include <string>

#include "apps/scriptel/sub_command.h"

namespace scriptel {

// The name under which the engine's own routines (the language's built-ins and the
// scripter's routines) are listed beside the library units.
inline constexpr const char* kBuiltinsUnit = "builtins";

// Without a unit: one unit name per line. With one (any letter case): one line per name,
// "KIND NAME", KIND being routine, record, event type, class, constant or variable; an
// unknown unit is an error with status 1.
int listNames(const std::string& unit);

SubCommand addNamesCommand(CLI::App& program);

}  // namespace scriptel
