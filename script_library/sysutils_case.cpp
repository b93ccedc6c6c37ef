// Case conversion and comparison: the plain forms on ASCII letters, the Ansi forms on every
// letter of the UTF-8 system code page.
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "script_component/builtins_memory.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

locale_t utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// One code point from UTF-8 at text[i], advancing i; a malformed byte stands for itself
// (negative, so that it is never mapped).
int32_t nextCodePoint(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b = byte(i);
  int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return -static_cast<int32_t>(b) - 1;
  }
  int32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return -static_cast<int32_t>(b) - 1;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

void appendCodePoint(std::string& out, int32_t cp) {
  if (cp < 0) {
    out.push_back(static_cast<char>(-cp - 1));
  } else if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

template <wint_t (*Map)(wint_t, locale_t)>
std::string mapLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    int32_t cp = nextCodePoint(text, i);
    appendCodePoint(out, cp < 0 ? cp : static_cast<int32_t>(Map(static_cast<wint_t>(cp), utf8Locale())));
  }
  return out;
}

std::string asciiMapped(std::string_view s, char from, char to, int shift) {
  std::string out(s);
  for (char& c : out)
    if (c >= from && c <= to) c = static_cast<char>(c + shift);
  return out;
}

int asciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The run-time library's comparison: the difference of the first unequal bytes, else of the lengths.
template <bool IgnoreCase>
int32_t compareBytes(std::string_view a, std::string_view b, size_t limit = std::string_view::npos) {
  size_t n = std::min({a.size(), b.size(), limit});
  for (size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if constexpr (IgnoreCase) x = asciiUpper(static_cast<unsigned char>(x)), y = asciiUpper(static_cast<unsigned char>(y));
    if (x != y) return x - y;
  }
  if (limit != std::string_view::npos && n == limit) return 0;
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

std::string_view prefix(const char* p, uint32_t maxLen) { return pchar(p).substr(0, maxLen); }

int32_t sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// The start of the last UTF-8 character of text, or its end when empty.
const char* lastCharacter(const char* p) {
  std::string_view s = pchar(p);
  if (s.empty()) return p;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return p + i;
}

AnsiString UpperCase(const AnsiString& s) { return text(asciiMapped(s.view(), 'a', 'z', -32)); }
AnsiString LowerCase(const AnsiString& s) { return text(asciiMapped(s.view(), 'A', 'Z', 32)); }
int32_t CompareStr(const AnsiString& a, const AnsiString& b) { return compareBytes<false>(a.view(), b.view()); }
bool CompareMem(void* p1, void* p2, int32_t length) {
  if (length <= 0) return true;
  return std::memcmp(script_component::memoryAt(reinterpret_cast<intptr_t>(p1), length),
                     script_component::memoryAt(reinterpret_cast<intptr_t>(p2), length), static_cast<size_t>(length)) == 0;
}
int32_t CompareText(const AnsiString& a, const AnsiString& b) { return compareBytes<true>(a.view(), b.view()); }
AnsiString AnsiUpperCase(const AnsiString& s) { return text(ansiUpper(s.view())); }
AnsiString AnsiLowerCase(const AnsiString& s) { return text(ansiLower(s.view())); }
int32_t AnsiCompareStr(const AnsiString& a, const AnsiString& b) { return ansiCompare(a.view(), b.view(), false); }
int32_t AnsiCompareText(const AnsiString& a, const AnsiString& b) { return ansiCompare(a.view(), b.view(), true); }
int32_t AnsiStrComp(const char* a, const char* b) { return ansiCompare(pchar(a), pchar(b), false); }
int32_t AnsiStrIComp(const char* a, const char* b) { return ansiCompare(pchar(a), pchar(b), true); }
int32_t AnsiStrLComp(const char* a, const char* b, uint32_t maxLen) {
  return ansiCompare(prefix(a, maxLen), prefix(b, maxLen), false);
}
int32_t AnsiStrLIComp(const char* a, const char* b, uint32_t maxLen) {
  return ansiCompare(prefix(a, maxLen), prefix(b, maxLen), true);
}
const char* AnsiStrLower(const char* s) { return s ? keep(ansiLower(s)) : nullptr; }
const char* AnsiStrUpper(const char* s) { return s ? keep(ansiUpper(s)) : nullptr; }
const char* AnsiLastChar(const AnsiString& s) { return s.empty() ? nullptr : lastCharacter(s.c_str()); }
const char* AnsiStrLastChar(const char* p) { return p ? lastCharacter(p) : nullptr; }

}  // namespace

const char* keep(std::string value) {
  thread_local std::string held;
  held = std::move(value);
  return held.c_str();
}

std::string ansiUpper(std::string_view text) { return mapLetters<towupper_l>(text); }
std::string ansiLower(std::string_view text) { return mapLetters<towlower_l>(text); }

// Code-point order, which for the Cyrillic and Latin alphabets is the alphabetical order;
// ignoring case compares the lower-case forms.
int ansiCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return sign(a.compare(b));
  return sign(ansiLower(a).compare(ansiLower(b)));
}

void registerCaseAndComparison(LibraryUnit& unit) {
  unit.routine("UpperCase", &UpperCase);
  unit.routine("LowerCase", &LowerCase);
  unit.routine("CompareStr", &CompareStr);
  unit.routine("CompareMem", &CompareMem);
  unit.routine("CompareText", &CompareText);
  unit.routine("AnsiUpperCase", &AnsiUpperCase);
  unit.routine("AnsiLowerCase", &AnsiLowerCase);
  unit.routine("AnsiCompareStr", &AnsiCompareStr);
  unit.routine("AnsiCompareText", &AnsiCompareText);
  unit.routine("AnsiStrComp", &AnsiStrComp);
  unit.routine("AnsiStrIComp", &AnsiStrIComp);
  unit.routine("AnsiStrLComp", &AnsiStrLComp);
  unit.routine("AnsiStrLIComp", &AnsiStrLIComp);
  unit.routine("AnsiStrLower", &AnsiStrLower);
  unit.routine("AnsiStrUpper", &AnsiStrUpper);
  unit.routine("AnsiLastChar", &AnsiLastChar);
  unit.routine("AnsiStrLastChar", &AnsiStrLastChar);
}

}  // namespace script_library::sysutils
