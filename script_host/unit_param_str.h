// The native routine behind the script function GetParamStr.
#pragma once

#include <string>

namespace script_host {

// The parameter text that RunPas handed over, delivered once: the file is deleted after
// reading, so later calls get the empty string. Empty when there is no readable file.
// Throws rtl::EInOutError, leaving the file in place, when reading fails after opening.
std::string GetParamStr();

}  // namespace script_host
