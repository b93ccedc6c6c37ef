// Pascal identifiers as the run-time library and the streaming system recognise them.
#pragma once

#include <string_view>

namespace rtl {

inline bool isIdentStart(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool isIdentChar(char c) noexcept { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// A letter or underscore, then letters, digits and underscores (ASCII only).
inline bool isValidIdent(std::string_view text) noexcept {
  if (text.empty() || !isIdentStart(text[0])) return false;
  for (char c : text.substr(1))
    if (!isIdentChar(c)) return false;
  return true;
}

}  // namespace rtl
