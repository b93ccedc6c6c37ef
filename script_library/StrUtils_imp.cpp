/*
 * Publishes the rx string utilities and four constants to scripts. Functions that take no
 * character set are registered directly; those that do go through a generated wrapper that unpacks
 * the registry's set into the rx one. Set constants are reduced to integers before they are
 * registered.
 */
#include "script_library/StrUtils_imp.h"

#include <type_traits>

#include "script_component/char_sets.h"
#include "script_library/rx_strings.h"

namespace script_library {

namespace {

// Each parameter in the form the registry hands it over; a character set arrives as the
// registry's set of the 8-bit characters.
template <class A>
struct ScriptForm {
  using type = A;
  // The cast to A keeps a reference a reference, so a function that writes to a reference
  // parameter still reaches the caller's variable.
  static A from(A value) { return static_cast<A>(value); }
};
template <>
struct ScriptForm<const rx::CharSet&> {
  using type = const script_component::CharSet&;
  // Returns a reference into the script's set, not a copy, so it is good only as long as the
  // argument lives, which covers the call.
  static const rx::CharSet& from(const script_component::CharSet& set) { return set.Bits; }
};

// Takes the function itself as the template argument; the specialization below then splits its
// type into result and parameters.
template <auto Fn>
struct WithScriptSets;
template <class R, class... A, R (*Fn)(A...)>
struct WithScriptSets<Fn> {
  // An ordinary static function with one script-side parameter for each native one, so its address
  // can be registered like that of any other routine.
  static R call(typename ScriptForm<A>::type... args) { return Fn(ScriptForm<A>::from(args)...); }
};

template <auto Fn>
constexpr auto* viaScriptSets = &WithScriptSets<Fn>::call;

// The integer made of the first bytes of a set's stored form, which starts at the byte that
// holds its lowest member.
int32_t storedSetPrefix(const rx::CharSet& set, size_t bytes) {
  // For an empty set the search ends at set.size(), no bit is found below and the result is 0.
  size_t first = 0;
  while (first < set.size() && !set.test(first)) ++first;
  // Rounds down to a multiple of 8, the start of the byte: a lowest member of 91 gives 88.
  first -= first % 8;
  uint32_t bits = 0;
  // Member first + i becomes bit i. At most 4 bytes may be asked for, since the shift must stay
  // below 32.
  for (size_t i = 0; i < 8 * bytes && first + i < set.size(); ++i)
    if (set.test(first + i)) bits |= 1u << i;
  return static_cast<int32_t>(bits);
}

void startStrUtils(LibraryUnit& unit) {
  using namespace rx;
  unit.routine("StrToOem", &StrToOem);
  unit.routine("OemToAnsiStr", &OemToAnsiStr);
  unit.routine("IsEmptyStr", viaScriptSets<&IsEmptyStr>);
  unit.routine("ReplaceStr", &ReplaceStr);
  unit.routine("DelChars", &DelChars);
  unit.routine("DelSpace", &DelSpace);
  unit.routine("DelBSpace", &DelBSpace);
  unit.routine("DelESpace", &DelESpace);
  unit.routine("DelRSpace", &DelRSpace);
  unit.routine("DelSpace1", &DelSpace1);
  unit.routine("Tab2Space", &Tab2Space);
  unit.routine("MakeStr", &MakeStr);
  // A second, shorter name for the same function; D2H and H2D below work the same way.
  unit.routine("MS", &MakeStr);
  unit.routine("AddChar", &AddChar);
  unit.routine("AddCharR", &AddCharR);
  unit.routine("LeftStr", &LeftStr);
  unit.routine("RightStr", &RightStr);
  unit.routine("CenterStr", &CenterStr);
  unit.routine("CompStr", &CompStr);
  unit.routine("CompText", &CompText);
  unit.routine("NPos", &NPos);
  unit.routine("FindPart", &FindPart);
  unit.routine("IsWild", &IsWild);
  unit.routine("Copy2Symb", &Copy2Symb);
  unit.routine("Copy2SymbDel", &Copy2SymbDel);
  unit.routine("Copy2Space", &Copy2Space);
  unit.routine("Copy2SpaceDel", &Copy2SpaceDel);
  unit.routine("AnsiProperCase", viaScriptSets<&AnsiProperCase>);
  unit.routine("WordCount", viaScriptSets<&WordCount>);
  unit.routine("WordPosition", viaScriptSets<&WordPosition>);
  unit.routine("ExtractWord", viaScriptSets<&ExtractWord>);
  unit.routine("ExtractWordPos", viaScriptSets<&ExtractWordPos>);
  unit.routine("ExtractDelimited", viaScriptSets<&ExtractDelimited>);
  unit.routine("ExtractSubstr", viaScriptSets<&ExtractSubstr>);
  unit.routine("IsWordPresent", viaScriptSets<&IsWordPresent>);
  unit.routine("QuotedString", &QuotedString);
  unit.routine("ExtractQuotedString", &ExtractQuotedString);
  unit.routine("XorString", &XorString);
  unit.routine("XorEncode", &XorEncode);
  unit.routine("XorDecode", &XorDecode);
  unit.routine("GetCmdLineArg", viaScriptSets<&GetCmdLineArg>);
  unit.routine("Numb2USA", &Numb2USA);
  unit.routine("Dec2Hex", &Dec2Hex);
  unit.routine("D2H", &Dec2Hex);
  unit.routine("Hex2Dec", &Hex2Dec);
  unit.routine("H2D", &Hex2Dec);
  unit.routine("Dec2Numb", &Dec2Numb);
  unit.routine("Numb2Dec", &Numb2Dec);
  unit.routine("IntToBin", &IntToBin);
  unit.routine("IntToRoman", &IntToRoman);
  unit.routine("RomanToInt", &RomanToInt);

  unit.constant("CRLF", std::string_view("\r\n"));
  // '0' is 48, already a multiple of 8, so the digits fill bits 0 to 9 and the constant is 1023.
  unit.constant("DigitChars", storedSetPrefix(charSetOf("0123456789"), 2));
  // The lowest member is '(' with code 40, so four bytes cover codes 40 to 71. Only '(' and ')'
  // fall in that range, which gives 3; '[' at 91 and the rest lie beyond it.
  unit.constant("Brackets", storedSetPrefix(charSetOf("()[]{}"), 4));
  unit.constant("StdWordDelims", storedSetPrefix(stdWordDelims(), 4));
}

}  // namespace

LibraryUnit& StrUtils_imp() {
  static LibraryUnit unit("StrUtils_imp", LibraryUnit::StopKind::Withdraws, &startStrUtils);
  return unit;
}

}  // namespace script_library
