// The system's 8-bit lower-casing (CharLowerA): the code page is UTF-8, so every letter lowers.
#pragma once

#include <string>
#include <string_view>

namespace reaper {

// Lower-cases ASCII and national letters alike; bytes that are not valid UTF-8 stay as they are.
std::string charLowerA(std::string_view text);

}  // namespace reaper
