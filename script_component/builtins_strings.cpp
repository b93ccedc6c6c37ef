// String, ordinal and set routines. Positions and lengths count characters of the UTF-8
// code page, as Length does; ASCII text skips the character walk.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/automation/bstr.h"
#include "script_component/builtins.h"
#include "script_component/native_adapters.h"

namespace script_component {

using automation::AnsiString;
using automation::Variant;

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset reached by stepping over count characters from byte offset from; every
// byte but a continuation byte starts a character, as the string's character count has it.
size_t skipChars(std::string_view s, size_t from, size_t count) {
  size_t i = from;
  for (; count > 0 && i < s.size(); --count) {
    ++i;
    while (i < s.size() && isContinuation(s[i])) ++i;
  }
  return i;
}

// The bytes of characters [first, first + count) of s; both are within its character count.
std::string_view charRange(const AnsiString& s, size_t first, size_t count) {
  std::string_view bytes = s.view();
  if (s.charCount() == bytes.size()) return bytes.substr(first, count);
  size_t from = skipChars(bytes, 0, first);
  return bytes.substr(from, skipChars(bytes, from, count) - from);
}

AnsiString copy(const AnsiString& s, int32_t index, int32_t count) {
  size_t first = static_cast<size_t>(std::max(index, 1) - 1);
  size_t chars = s.charCount();
  if (count <= 0 || first >= chars) return {};
  size_t taken = std::min(static_cast<size_t>(count), chars - first);
  if (taken == chars) return s;
  return AnsiString(charRange(s, first, taken));
}

void deleteChars(AnsiString& s, int32_t index, int32_t count) {
  size_t chars = s.charCount();
  if (index < 1 || static_cast<size_t>(index) > chars || count <= 0) return;
  size_t first = static_cast<size_t>(index - 1);
  std::string_view removed = charRange(s, first, std::min(static_cast<size_t>(count), chars - first));
  size_t from = static_cast<size_t>(removed.data() - s.c_str());
  std::string rest(s.view().substr(0, from));
  rest.append(s.view().substr(from + removed.size()));
  s = AnsiString(rest);
}

void insert(const AnsiString& source, AnsiString& s, int32_t index) {
  if (source.empty()) return;
  size_t first = std::min(static_cast<size_t>(std::max(index, 1) - 1), s.charCount());
  size_t at = charRange(s, 0, first).size();
  std::string joined(s.view().substr(0, at));
  joined.append(source.view());
  joined.append(s.view().substr(at));
  s = AnsiString(joined);
}

int32_t pos(const AnsiString& substr, const AnsiString& s) {
  if (substr.empty()) return 0;
  size_t at = s.view().find(substr.view());
  return at == std::string_view::npos ? 0 : automation::charPosOf(s, at);
}

// Cut after the first newLength characters, or extended by NUL characters up to them.
void setLength(AnsiString& s, int32_t newLength) {
  const size_t wanted = static_cast<size_t>(std::max(newLength, 0));
  const size_t chars = s.charCount();
  if (wanted < chars) s.resize(automation::byteOffsetOf(s, newLength + 1));
  else s.resize(s.size() + (wanted - chars));
}

int32_t length(const AnsiString& s) { return static_cast<int32_t>(s.charCount()); }

bool assigned(void* p) { return p != nullptr; }

Variant ord(const Variant& v) {
  switch (v.vt) {
    case automation::varSmallint:
    case automation::varInteger:
    // The other integer kinds keep their value too; 0 would be a plainly wrong ordinal.
    case automation::varShortInt:
    case automation::varWord:
    case automation::varLongWord:
    case automation::varInt64:
      return v;
    case automation::varOleStr: {
      std::u16string_view text = automation::bstrView(v.bstrVal);
      return Variant::fromInt(text.empty() ? 0 : text[0]);
    }
    case automation::varString:
      return Variant::fromInt(v.strVal ? static_cast<unsigned char>(v.strVal[0]) : 0);
    case automation::varBoolean:
      return Variant::fromInt(static_cast<uint8_t>(v.boolVal));
    case automation::varByte:
      return Variant::fromInt(v.bVal);
    default:
      return Variant::fromInt(0);
  }
}

// Wrapping, as the processor's arithmetic does without overflow checks.
int32_t pred(int32_t i) { return static_cast<int32_t>(static_cast<uint32_t>(i) - 1u); }
int32_t succ(int32_t i) { return static_cast<int32_t>(static_cast<uint32_t>(i) + 1u); }

uint32_t elementBit(int32_t element) { return 1u << (element & 31); }
void include(int32_t& set, int32_t element) { set = static_cast<int32_t>(static_cast<uint32_t>(set) | elementBit(element)); }
void exclude(int32_t& set, int32_t element) { set = static_cast<int32_t>(static_cast<uint32_t>(set) & ~elementBit(element)); }

}  // namespace

void registerStringRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "Copy", &copy);
  RegisterRunnerFunction(runnerClass, "Delete", &deleteChars);
  RegisterRunnerFunction(runnerClass, "Insert", &insert);
  RegisterRunnerFunction(runnerClass, "Pos", &pos);
  RegisterRunnerFunction(runnerClass, "SetLength", &setLength);
  RegisterRunnerFunction(runnerClass, "Length", &length);
  RegisterRunnerFunction(runnerClass, "Assigned", &assigned);
  RegisterRunnerFunction(runnerClass, "Ord", &ord);
  RegisterRunnerFunction(runnerClass, "Pred", &pred);
  RegisterRunnerFunction(runnerClass, "Succ", &succ);
  RegisterRunnerFunction(runnerClass, "Include", &include);
  RegisterRunnerFunction(runnerClass, "Exclude", &exclude);
}

}  // namespace script_component
