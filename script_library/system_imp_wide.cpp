// The wide-string routines of SYSTEM_imp: 16-bit character buffers to and from 8-bit
// strings in the system code page (UTF-8).
#include <algorithm>
#include <string>

#include "platform/automation/bstr.h"
#include "script_library/system_imp_groups.h"

namespace script_library::system {

namespace {

using automation::AnsiString;

std::u16string_view wideText(const char16_t* p) { return p ? std::u16string_view(p) : std::u16string_view(); }

// The first length characters of a buffer; the buffer is a copy of the script's text, so a
// longer length stops at its end instead of reading past it.
std::u16string_view widePrefix(const char16_t* p, int32_t length) {
  std::u16string_view text = wideText(p);
  return text.substr(0, static_cast<size_t>(std::max(length, 0)));
}

AnsiString narrow(std::u16string_view text) { return AnsiString(automation::utf16ToUtf8(text)); }

// A wide-text result: held until the next one on this thread (the registry copies it first).
const char16_t* keepWide(std::u16string text) {
  thread_local std::u16string kept;
  kept = std::move(text);
  return kept.c_str();
}

AnsiString wideCharToString(const char16_t* source) { return narrow(wideText(source)); }
AnsiString wideCharLenToString(const char16_t* source, int32_t length) { return narrow(widePrefix(source, length)); }
void wideCharToStrVar(const char16_t* source, AnsiString& dest) { dest = narrow(wideText(source)); }
void wideCharLenToStrVar(const char16_t* source, int32_t length, AnsiString& dest) {
  dest = narrow(widePrefix(source, length));
}

// The routine fills Dest with at most DestSize - 1 characters and returns it; Dest reaches
// the routine as a copy, so the result carries the text.
const char16_t* stringToWideChar(const AnsiString& source, const char16_t* dest, int32_t destSize) {
  if (!dest) return nullptr;
  std::u16string text = automation::utf8ToUtf16(source.view());
  text.resize(std::min(text.size(), static_cast<size_t>(std::max(destSize - 1, 0))));
  return keepWide(std::move(text));
}

const char16_t* stringToOleStr(const AnsiString& source) { return keepWide(automation::utf8ToUtf16(source.view())); }

}  // namespace

void registerWideStrings(LibraryUnit& unit) {
  unit.routine("WideCharToString", &wideCharToString);
  unit.routine("WideCharLenToString", &wideCharLenToString);
  unit.routine("WideCharToStrVar", &wideCharToStrVar);
  unit.routine("WideCharLenToStrVar", &wideCharLenToStrVar);
  unit.routine("StringToWideChar", &stringToWideChar);
  unit.routine("OleStrToString", &wideCharToString);
  unit.routine("OleStrToStrVar", &wideCharToStrVar);
  unit.routine("StringToOleStr", &stringToOleStr);
}

}  // namespace script_library::system
