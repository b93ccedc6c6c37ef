// Heap strings, trimming and quoting, integer text and the string table.
#include <memory>
#include <mutex>
#include <set>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/int_text.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

using script_component::ConstArray;

// Heap strings made by NewStr, so that a wrong address is refused instead of freed.
struct HeapStrings {
  // Guards live only; null needs no lock, since just its address is compared or handed out.
  std::mutex lock;
  // Holds addresses, so a pointer from a script can be looked up without being dereferenced.
  std::set<AnsiString*> live;
  AnsiString null;  // NewStr('') gives this one, which is never freed
  ~HeapStrings() {
    for (AnsiString* s : live) delete s;  // what scripts never disposed goes with the engine
  }
};

HeapStrings& heapStrings() { return rtl::engine().part<HeapStrings>(); }

void* NewStr(const AnsiString& s) {
  HeapStrings& heap = heapStrings();
  if (s.empty()) return &heap.null;
  auto made = std::make_unique<AnsiString>(s);
  std::lock_guard guard(heap.lock);
  // Recorded while the unique_ptr still owns the string, so a failing insert frees it instead of
  // leaking it.
  heap.live.insert(made.get());
  return made.release();
}

// Nil and the shared empty string count as valid although neither is in live; DisposeStr ignores
// both.
bool isHeapString(HeapStrings& heap, void* p) {
  if (!p || p == &heap.null) return true;
  std::lock_guard guard(heap.lock);
  return heap.live.contains(static_cast<AnsiString*>(p));
}

[[noreturn]] void raiseInvalidPointer() {
  throw rtl::EInvalidPointer(std::string(rtl::messageText(rtl::Msg::SInvalidPointer)));
}

void DisposeStr(void* p) {
  HeapStrings& heap = heapStrings();
  if (!p || p == &heap.null) return;
  // Declared before the guard and so destroyed after it: the string is deleted once the lock is
  // released.
  std::unique_ptr<AnsiString> owned;
  std::lock_guard guard(heap.lock);
  auto it = heap.live.find(static_cast<AnsiString*>(p));
  if (it == heap.live.end()) raiseInvalidPointer();
  // The address has to be taken before erase, which makes the iterator invalid.
  owned.reset(*it);
  heap.live.erase(it);
}

// A wrong old address is refused before anything is made, so nothing leaks.
void AssignStr(void*& p, const AnsiString& s) {
  if (!isHeapString(heapStrings(), p)) raiseInvalidPointer();
  void* previous = p;
  // The new string is made before the old one is disposed of, so s may be the very string p points
  // to, and a failed allocation leaves p unchanged.
  p = NewStr(s);
  DisposeStr(previous);
}

void AppendStr(AnsiString& dest, const AnsiString& s) { dest.append(s.view()); }

// Control characters such as tab and line feed count as blanks too. Without the cast, bytes from
// 0x80 up would be negative where char is signed, and would be trimmed as well.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

AnsiString TrimLeft(const AnsiString& s) {
  std::string_view v = s.view();
  size_t first = 0;
  while (first < v.size() && isBlank(v[first])) ++first;
  return text(v.substr(first));
}

AnsiString TrimRight(const AnsiString& s) {
  std::string_view v = s.view();
  size_t end = v.size();
  while (end > 0 && isBlank(v[end - 1])) --end;
  return text(v.substr(0, end));
}

AnsiString Trim(const AnsiString& s) { return TrimRight(TrimLeft(s)); }

AnsiString AnsiQuotedStr(const AnsiString& s, char quote) {
  std::string out(1, quote);
  for (char c : s.view()) {
    out.push_back(c);
    // A quote inside the text is doubled, so it's becomes 'it''s' with the single quote.
    if (c == quote) out.push_back(c);
  }
  out.push_back(quote);
  return text(out);
}

AnsiString QuotedStr(const AnsiString& s) { return AnsiQuotedStr(s, '\''); }

// Takes a quoted string off the front of source: doubled quotes become one, the rest after
// the closing quote stays in source. Without an opening quote nothing is taken.
AnsiString AnsiExtractQuotedStr(AnsiString& source, char quote) {
  std::string_view v = source.view();
  if (v.empty() || v[0] != quote) return AnsiString();
  std::string out;
  size_t i = 1;
  while (i < v.size()) {
    // Two quotes in a row stand for one and reading goes on; a lone quote ends the string. From
    // 'a''b'c the result is a'b and source keeps c. If no closing quote comes, the whole rest is
    // taken and source ends up empty.
    if (v[i] == quote) {
      if (i + 1 < v.size() && v[i + 1] == quote) {
        out.push_back(quote);
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out.push_back(v[i++]);
  }
  // v looks into source, so the remainder is copied to a new string before source is overwritten,
  // and v must not be used after this.
  source = text(v.substr(i));
  return text(out);
}

AnsiString AdjustLineBreaks(const AnsiString& s) {
  std::string_view v = s.view();
  std::string out;
  // One eighth is spare room for added characters, not a limit; the string grows further if the
  // text has many breaks.
  out.reserve(v.size() + v.size() / 8);
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\n' || v[i] == '\r') {
      out += "\r\n";
      // A CR LF pair is one break, so its LF is skipped. LF CR is not a pair and gives two breaks.
      if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') ++i;
    } else {
      out.push_back(v[i]);
    }
  }
  return text(out);
}

bool IsValidIdent(const AnsiString& s) { return rtl::isValidIdent(s.view()); }

AnsiString IntToStr(int32_t value) { return text(rtl::intToStr(value)); }
AnsiString IntToHex(int32_t value, int32_t digits) { return text(rtl::intToHex(value, digits)); }
int32_t StrToInt(const AnsiString& s) { return rtl::strToInt(s.view()); }
int32_t StrToIntDef(const AnsiString& s, int32_t defaultValue) { return rtl::strToIntDef(s.view(), defaultValue); }

AnsiString LoadStr(int32_t identifier) { return text(stringTableText(identifier)); }
// Takes its format from the string table and then follows the same path as Format.
AnsiString FmtLoadStr(int32_t identifier, ConstArray args) { return text(formatText(stringTableText(identifier), args)); }

}  // namespace

void registerHeapStrings(LibraryUnit& unit) {
  unit.routine("NewStr", &NewStr);
  unit.routine("DisposeStr", &DisposeStr);
  unit.routine("AssignStr", &AssignStr);
  unit.routine("AppendStr", &AppendStr);
}

void registerTrimmingAndQuoting(LibraryUnit& unit) {
  unit.routine("Trim", &Trim);
  unit.routine("TrimLeft", &TrimLeft);
  unit.routine("TrimRight", &TrimRight);
  unit.routine("QuotedStr", &QuotedStr);
  unit.routine("AnsiQuotedStr", &AnsiQuotedStr);
  unit.routine("AnsiExtractQuotedStr", &AnsiExtractQuotedStr);
  unit.routine("AdjustLineBreaks", &AdjustLineBreaks);
  unit.routine("IsValidIdent", &IsValidIdent);
}

void registerIntegerText(LibraryUnit& unit) {
  unit.routine("IntToStr", &IntToStr);
  unit.routine("IntToHex", &IntToHex);
  unit.routine("StrToInt", &StrToInt);
  unit.routine("StrToIntDef", &StrToIntDef);
}

void registerResourceStrings(LibraryUnit& unit) {
  unit.routine("LoadStr", &LoadStr);
  unit.routine("FmtLoadStr", &FmtLoadStr);
}

}  // namespace script_library::sysutils
