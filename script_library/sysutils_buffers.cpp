// Null-terminated character buffers and multi-byte characters. A buffer argument is the
// script's own buffer when it gives one that StrAlloc or StrNew made (a routine then writes
// at most its size less the terminator), else a fresh copy of the script's text (a routine
// writes at most as many characters as that text had): nothing is written past either.
#include <algorithm>
#include <cstring>

#include "script_component/char_buffers.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

enum class TMbcsByteType : uint8_t { mbSingleByte, mbLeadByte, mbTrailByte };

size_t capacity(const char* dest) {
  if (!dest) return 0;
  const uint32_t size = script_component::charBufferSize(dest);
  return size > 0 ? size - 1 : std::strlen(dest);
}

// Copies up to count bytes of source into dest, bounded by dest's capacity; terminates.
char* copyInto(char* dest, std::string_view source, size_t at = 0) {
  if (!dest) return nullptr;
  size_t room = capacity(dest);
  size_t n = at < room ? std::min(source.size(), room - at) : 0;
  std::memmove(dest + at, source.data(), n);
  dest[std::min(at, room) + n] = '\0';
  return dest;
}

int asciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

template <bool IgnoreCase>
int32_t compareBuffers(const char* a, const char* b, size_t maxLen) {
  std::string_view x = pchar(a).substr(0, maxLen), y = pchar(b).substr(0, maxLen);
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    int p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    if constexpr (IgnoreCase) p = asciiUpper(static_cast<unsigned char>(p)), q = asciiUpper(static_cast<unsigned char>(q));
    if (p != q) return p - q;
  }
  // The shorter text ends with its terminator, which compares below any character.
  if (n == maxLen) return 0;
  return static_cast<int32_t>(x.size() > n ? static_cast<unsigned char>(x[n]) : 0) -
         static_cast<int32_t>(y.size() > n ? static_cast<unsigned char>(y[n]) : 0);
}

uint32_t StrLen(const char* s) { return static_cast<uint32_t>(pchar(s).size()); }
const char* StrEnd(const char* s) { return s ? s + std::strlen(s) : nullptr; }
char* StrMove(char* dest, const char* source, uint32_t count) {
  return copyInto(dest, pchar(source).substr(0, count));
}
char* StrCopy(char* dest, const char* source) { return copyInto(dest, pchar(source)); }
char* StrECopy(char* dest, const char* source) {
  copyInto(dest, pchar(source));
  return dest ? dest + std::strlen(dest) : nullptr;
}
char* StrLCopy(char* dest, const char* source, uint32_t maxLen) { return copyInto(dest, pchar(source).substr(0, maxLen)); }
char* StrPCopy(char* dest, const AnsiString& source) { return copyInto(dest, source.view()); }
char* StrPLCopy(char* dest, const AnsiString& source, uint32_t maxLen) {
  return copyInto(dest, source.view().substr(0, maxLen));
}
char* StrCat(char* dest, const char* source) { return copyInto(dest, pchar(source), pchar(dest).size()); }
// MaxLen counts the characters of the whole result.
char* StrLCat(char* dest, const char* source, uint32_t maxLen) {
  size_t at = pchar(dest).size();
  return copyInto(dest, pchar(source).substr(0, maxLen > at ? maxLen - at : 0), at);
}
int32_t StrComp(const char* a, const char* b) { return compareBuffers<false>(a, b, std::string_view::npos); }
int32_t StrIComp(const char* a, const char* b) { return compareBuffers<true>(a, b, std::string_view::npos); }
int32_t StrLComp(const char* a, const char* b, uint32_t maxLen) { return compareBuffers<false>(a, b, maxLen); }
int32_t StrLIComp(const char* a, const char* b, uint32_t maxLen) { return compareBuffers<true>(a, b, maxLen); }
// The terminator counts as part of the text: searching for #0 finds the end.
const char* StrScan(const char* s, char c) { return s ? std::strchr(s, c) : nullptr; }
const char* StrRScan(const char* s, char c) { return s ? std::strrchr(s, c) : nullptr; }
const char* StrPos(const char* s, const char* sub) { return s && sub ? std::strstr(s, sub) : nullptr; }
char* StrUpper(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  return s;
}
char* StrLower(char* s) {
  for (char* p = s; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  return s;
}
AnsiString StrPas(const char* s) { return text(pchar(s)); }
// A script keeps a buffer as its address (a Pointer) and gives it to the buffer routines.
void* StrAlloc(uint32_t size) { return script_component::newCharBuffer(size); }
// A text that is no buffer is its own copy, as long as the text and its terminator.
uint32_t StrBufSize(const char* s) {
  if (!s) return 0;
  const uint32_t size = script_component::charBufferSize(s);
  return size > 0 ? size : static_cast<uint32_t>(std::strlen(s) + 1);
}
void* StrNew(const char* s) {
  if (!s) return nullptr;
  const size_t length = std::strlen(s);
  char* copy = script_component::newCharBuffer(static_cast<uint32_t>(length + 1));
  std::memcpy(copy, s, length);
  return copy;
}
// Only buffers StrAlloc or StrNew made are freed; a copy of a text is the call's own.
void StrDispose(const char* s) { script_component::disposeCharBuffer(s); }

// UTF-8: bytes 80..BF continue a character, C0..FF begin a longer one.
TMbcsByteType byteTypeOf(std::string_view s, size_t index) {
  if (index >= s.size()) return TMbcsByteType::mbSingleByte;
  auto b = static_cast<unsigned char>(s[index]);
  if (b < 0x80) return TMbcsByteType::mbSingleByte;
  return b >= 0xC0 ? TMbcsByteType::mbLeadByte : TMbcsByteType::mbTrailByte;
}
bool startsCharacter(std::string_view s, size_t index) { return byteTypeOf(s, index) != TMbcsByteType::mbTrailByte; }

TMbcsByteType ByteType(const AnsiString& s, int32_t index) {
  return index >= 1 ? byteTypeOf(s.view(), static_cast<size_t>(index - 1)) : TMbcsByteType::mbSingleByte;
}
TMbcsByteType StrByteType(const char* s, uint32_t index) { return byteTypeOf(pchar(s), index); }

// The 1-based character that holds byte index (1-based); 0 outside the text.
int32_t ByteToCharIndex(const AnsiString& s, int32_t index) {
  std::string_view v = s.view();
  if (index <= 0 || static_cast<size_t>(index) > v.size()) return 0;
  int32_t chars = 0;
  for (size_t i = 0; i < static_cast<size_t>(index); ++i)
    if (startsCharacter(v, i)) ++chars;
  return chars;
}
int32_t ByteToCharLen(const AnsiString& s, int32_t maxLen) {
  if (maxLen <= 0) return 0;
  return ByteToCharIndex(s, std::min(maxLen, static_cast<int32_t>(s.size())));
}
// The 1-based byte where character index (1-based) begins; 0 outside the text.
int32_t CharToByteIndex(const AnsiString& s, int32_t index) {
  std::string_view v = s.view();
  if (index <= 0) return 0;
  int32_t chars = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (startsCharacter(v, i) && ++chars == index) return static_cast<int32_t>(i + 1);
  return 0;
}
// The bytes of the first maxLen characters.
int32_t CharToByteLen(const AnsiString& s, int32_t maxLen) {
  if (maxLen <= 0) return 0;
  if (static_cast<size_t>(maxLen) >= s.size()) return static_cast<int32_t>(s.size());
  int32_t next = CharToByteIndex(s, maxLen + 1);
  return next ? next - 1 : static_cast<int32_t>(s.size());
}
size_t findCharacterAligned(std::string_view s, std::string_view sub) {
  if (sub.empty()) return std::string_view::npos;
  for (size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + 1))
    if (startsCharacter(s, at)) return at;
  return std::string_view::npos;
}
int32_t AnsiPos(const AnsiString& sub, const AnsiString& s) {
  size_t at = findCharacterAligned(s.view(), sub.view());
  return at == std::string_view::npos ? 0 : automation::charPosOf(s, at);
}
const char* AnsiStrPos(const char* s, const char* sub) {
  if (!s || !sub) return nullptr;
  size_t at = findCharacterAligned(s, sub);
  return at == std::string_view::npos ? nullptr : s + at;
}
const char* scanCharacters(const char* s, char c, bool last) {
  if (!s) return nullptr;
  std::string_view v(s, std::strlen(s) + 1);  // the terminator can be found
  const char* found = nullptr;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == c && startsCharacter(v, i)) {
      found = s + i;
      if (!last) break;
    }
  return found;
}
const char* AnsiStrScan(const char* s, char c) { return scanCharacters(s, c, false); }
const char* AnsiStrRScan(const char* s, char c) { return scanCharacters(s, c, true); }

}  // namespace

void registerCharacterBuffers(LibraryUnit& unit) {
  unit.routine("StrLen", &StrLen);
  unit.routine("StrEnd", &StrEnd);
  unit.routine("StrMove", &StrMove);
  unit.routine("StrCopy", &StrCopy);
  unit.routine("StrECopy", &StrECopy);
  unit.routine("StrLCopy", &StrLCopy);
  unit.routine("StrPCopy", &StrPCopy);
  unit.routine("StrPLCopy", &StrPLCopy);
  unit.routine("StrCat", &StrCat);
  unit.routine("StrLCat", &StrLCat);
  unit.routine("StrComp", &StrComp);
  unit.routine("StrIComp", &StrIComp);
  unit.routine("StrLComp", &StrLComp);
  unit.routine("StrLIComp", &StrLIComp);
  unit.routine("StrScan", &StrScan);
  unit.routine("StrRScan", &StrRScan);
  unit.routine("StrPos", &StrPos);
  unit.routine("StrUpper", &StrUpper);
  unit.routine("StrLower", &StrLower);
  unit.routine("StrPas", &StrPas);
  unit.routine("StrAlloc", &StrAlloc);
  unit.routine("StrBufSize", &StrBufSize);
  unit.routine("StrNew", &StrNew);
  unit.routine("StrDispose", &StrDispose);
}

void registerMultiByte(LibraryUnit& unit) {
  unit.routine("ByteType", &ByteType);
  unit.routine("StrByteType", &StrByteType);
  unit.routine("ByteToCharLen", &ByteToCharLen);
  unit.routine("CharToByteLen", &CharToByteLen);
  unit.routine("ByteToCharIndex", &ByteToCharIndex);
  unit.routine("CharToByteIndex", &CharToByteIndex);
  unit.routine("AnsiPos", &AnsiPos);
  unit.routine("AnsiStrPos", &AnsiStrPos);
  unit.routine("AnsiStrRScan", &AnsiStrRScan);
  unit.routine("AnsiStrScan", &AnsiStrScan);
}

}  // namespace script_library::sysutils
