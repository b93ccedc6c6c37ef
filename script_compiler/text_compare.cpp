/*
 * Compares, upper-cases and trims text by plain byte values, independent of the locale.
 */
#include "script_compiler/text_compare.h"

#include <algorithm>

namespace compiler {

namespace {
unsigned char upper(char c) noexcept {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}
}  // namespace

int compareIgnoringCase(std::string_view a, std::string_view b) noexcept {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // the usual case: the same spelling
    // Upper-casing decides the order against the characters between Z and a: "a" against "_" gives
    // 65-95=-30, so "a" sorts first.
    int d = int(upper(a[i])) - int(upper(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(upper(c));
  return result;
}

std::string_view trimBlanks(std::string_view text) noexcept {
  // The cast matters where char is signed: bytes from 128 up would be negative and get trimmed as
  // blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace compiler
