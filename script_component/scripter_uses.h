// The Pascal uses-clause analyser: the unit names a script's uses clauses list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace script_component {

// Names from every uses clause (program or interface part first, then implementation),
// in order, each once (compared without case). Comments, strings and the regions that
// conditional compilation leaves out are skipped; a malformed text gives the names found
// before the fault, since the compiler reports the fault itself.
std::vector<std::string> PascalUsesList(std::string_view source);

}  // namespace script_component
