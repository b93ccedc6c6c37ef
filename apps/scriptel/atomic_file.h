// Writing a file so that readers see either the old contents or the whole new contents.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scriptel {

// Writes the bytes to a temporary file beside name and renames it into place; name must be
// new or a regular file (never a link, device, FIFO, socket or folder). On failure nothing
// is left behind and the result is the reason, else it is empty.
std::string writeFileAtomically(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace scriptel
