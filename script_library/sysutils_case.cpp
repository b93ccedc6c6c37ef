// Case conversion and comparison: the plain forms on ASCII letters, the Ansi forms on every
// letter of the UTF-8 system code page.
#include <algorithm>
#include <cstring>

#include "script_component/builtins_memory.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

// Shifts each byte that lies in from..to and leaves the rest alone. Every byte of a multi-byte
// UTF-8 character is 80 or above, outside both letter ranges, so such characters pass through
// whole and the length never changes.
std::string asciiMapped(std::string_view s, char from, char to, int shift) {
  std::string out(s);
  for (char& c : out)
    if (c >= from && c <= to) c = static_cast<char>(c + shift);
  return out;
}

// Folding goes to upper case, which decides where the signs between Z and a sort: '_' (95) comes
// after every letter, since 'b' is compared as 66.
int asciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The run-time library's comparison: the difference of the first unequal bytes, else of the lengths.
template <bool IgnoreCase>
int32_t compareBytes(std::string_view a, std::string_view b, size_t limit = std::string_view::npos) {
  size_t n = std::min({a.size(), b.size(), limit});
  for (size_t i = 0; i < n; ++i) {
    // The casts make bytes compare as 0..255. Where char is signed, C3 would otherwise be negative
    // and sort below the ASCII letters.
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if constexpr (IgnoreCase) x = asciiUpper(static_cast<unsigned char>(x)), y = asciiUpper(static_cast<unsigned char>(y));
    if (x != y) return x - y;
  }
  if (limit != std::string_view::npos && n == limit) return 0;
  // With the shared part equal, the longer text is the greater: "ab" against "abcd" gives 2 - 4 =
  // -2.
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

// maxLen counts bytes, not characters; a maxLen beyond the end takes the whole text.
std::string_view prefix(const char* p, uint32_t maxLen) { return pchar(p).substr(0, maxLen); }

// The start of the last UTF-8 character of text, or its end when empty.
const char* lastCharacter(const char* p) {
  std::string_view s = pchar(p);
  // Must come before the subtraction below, which would wrap round for a size of 0.
  if (s.empty()) return p;
  // Steps back over continuation bytes (10xxxxxx) to the byte that begins the character. For 61 C3
  // A9, i starts at 2, A9 is skipped, C3 stops the loop and the result is p + 1.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return p + i;
}

AnsiString UpperCase(const AnsiString& s) { return text(asciiMapped(s.view(), 'a', 'z', -32)); }
AnsiString LowerCase(const AnsiString& s) { return text(asciiMapped(s.view(), 'A', 'Z', 32)); }
int32_t CompareStr(const AnsiString& a, const AnsiString& b) { return compareBytes<false>(a.view(), b.view()); }
bool CompareMem(void* p1, void* p2, int32_t length) {
  // Nothing to compare counts as equal. The test also keeps a negative length from becoming a huge
  // size_t in memcmp.
  if (length <= 0) return true;
  return std::memcmp(script_component::memoryAt(reinterpret_cast<intptr_t>(p1), length),
                     script_component::memoryAt(reinterpret_cast<intptr_t>(p2), length), static_cast<size_t>(length)) == 0;
}
// Only ASCII letters are folded: "É" (C3 89) and "é" (C3 A9) still differ, by -32.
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
// The text at s is not changed; the result is a converted copy in the buffer of keep, good until
// the next keep on this thread.
const char* AnsiStrLower(const char* s) { return s ? keep(ansiLower(s)) : nullptr; }
const char* AnsiStrUpper(const char* s) { return s ? keep(ansiUpper(s)) : nullptr; }
// An empty string gives nullptr here, while AnsiStrLastChar gives back p itself, pointing at the
// terminator.
const char* AnsiLastChar(const AnsiString& s) { return s.empty() ? nullptr : lastCharacter(s.c_str()); }
const char* AnsiStrLastChar(const char* p) { return p ? lastCharacter(p) : nullptr; }

}  // namespace

// Gives a result an address that outlives the call. Each thread has its own held string, and the
// next call on that thread replaces it, so a caller must use or copy one result before asking for
// another.
const char* keep(std::string value) {
  thread_local std::string held;
  held = std::move(value);
  return held.c_str();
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
