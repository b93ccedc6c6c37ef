// Case of UTF-8 text and comparison without regard to it, by the user's locale (every
// letter, not only ASCII), as the run-time library's Ansi routines do them.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

std::string ansiUpper(std::string_view text);
std::string ansiLower(std::string_view text);
// Negative, zero or positive. Code-point order, which for the Cyrillic and Latin alphabets
// is the alphabetical order; ignoring case compares the lower-case forms.
int ansiCompare(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace rtl
