// ASCII case-insensitive comparison and trimming, as the tokenizer compares names.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

// Compares as if 'a'..'z' were 'A'..'Z'; other bytes by their code.
int compareIgnoringCase(std::string_view a, std::string_view b) noexcept;
inline bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && (a == b || compareIgnoringCase(a, b) == 0);
}
inline bool lessIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return compareIgnoringCase(a, b) < 0;
}
std::string upperCase(std::string_view text);
// Without the leading and trailing characters up to the blank (codes 0..32).
std::string_view trimBlanks(std::string_view text) noexcept;

}  // namespace compiler
