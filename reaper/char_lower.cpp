/*
 * Lower-cases UTF-8 text by walking it as valid stretches separated by single invalid bytes. ASCII
 * takes a short arithmetic path; other code points are decoded, looked up in case tables built on
 * the first call, and encoded again.
 */
#include "reaper/char_lower.h"

#include <locale.h>
#include <wctype.h>

#include <utf8.h>

namespace reaper {

namespace {

// The C.UTF-8 locale's case tables cover all of Unicode without touching the process's locale.
class UnicodeCaseTables {
 public:
  UnicodeCaseTables() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr))) {}
  ~UnicodeCaseTables() {
    if (locale_) ::freelocale(locale_);
  }
  UnicodeCaseTables(const UnicodeCaseTables&) = delete;
  UnicodeCaseTables& operator=(const UnicodeCaseTables&) = delete;

  char32_t lower(char32_t c) const {
    // Without the locale only ASCII letters are lowered.
    return locale_ ? static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale_)) : c;
  }

 private:
  locale_t locale_;
};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string charLowerA(std::string_view text) {
  static const UnicodeCaseTables tables;
  std::string lowered;
  lowered.reserve(text.size());
  auto it = text.begin();
  while (it != text.end()) {
    // The unchecked calls below need complete sequences, which holds only up to this point.
    auto invalid = utf8::find_invalid(it, text.end());
    while (it != invalid) {
      if (static_cast<unsigned char>(*it) < 0x80) {
        lowered += asciiLower(*it++);
      } else {
        // "Ä" (C3 84) decodes to U+00C4, lowers to U+00E4 and is appended as C3 A4.
        char32_t lower = tables.lower(utf8::unchecked::next(it));
        utf8::unchecked::append(lower, std::back_inserter(lowered));
      }
    }
    if (it != text.end()) lowered += *it++;
  }
  return lowered;
}

}  // namespace reaper
