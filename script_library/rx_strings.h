// The string utilities that StrUtils_imp gives scripts: blanks, padding, positions, words,
// quoting, XOR coding, command-line switches, number texts and the OEM code page.
// Positions count bytes, as Pos does; padding lengths count UTF-8 characters, so that
// padded text lines up; a ? wildcard stands for one whole character.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/automation/ansi_string.h"
#include "platform/vcl/type_info.h"

namespace script_library::rx {

using automation::AnsiString;
using CharSet = std::bitset<256>;

// A set of the characters in text.
CharSet charSetOf(std::string_view text);
// The standard word delimiters: the control characters, space and , . ; / \ : ' " `.
const CharSet& stdWordDelims();

// Code pages. The OEM code page follows the user's locale: 866 for Russian, Ukrainian and
// Belarusian, 437 otherwise. Characters the target cannot hold become '?'.
int oemCodePage();
std::string utf8ToCodePage(std::string_view text, int codePage);
std::string codePageToUtf8(std::string_view bytes, int codePage);
AnsiString StrToOem(const AnsiString& s);
AnsiString OemToAnsiStr(const AnsiString& s);

// Tests and replacement.
bool IsEmptyStr(const AnsiString& s, const CharSet& emptyChars);
AnsiString ReplaceStr(const AnsiString& s, const AnsiString& search, const AnsiString& replacement);
AnsiString DelChars(const AnsiString& s, char c);

// Blanks (the space character only).
AnsiString DelSpace(const AnsiString& s);
AnsiString DelBSpace(const AnsiString& s);
AnsiString DelESpace(const AnsiString& s);
AnsiString DelRSpace(const AnsiString& s);
AnsiString DelSpace1(const AnsiString& s);
AnsiString Tab2Space(const AnsiString& s, uint8_t spaces);

// Building and padding.
AnsiString MakeStr(char c, int32_t count);
AnsiString AddChar(char c, const AnsiString& s, int32_t length);
AnsiString AddCharR(char c, const AnsiString& s, int32_t length);
AnsiString LeftStr(const AnsiString& s, int32_t length);
AnsiString RightStr(const AnsiString& s, int32_t length);
AnsiString CenterStr(const AnsiString& s, int32_t length);

// Comparison and position: -1, 0 or 1 by the user's locale; 1-based byte positions, 0 for none.
int32_t CompStr(const AnsiString& a, const AnsiString& b);
int32_t CompText(const AnsiString& a, const AnsiString& b);
int32_t NPos(const AnsiString& sub, const AnsiString& s, int32_t n);
int32_t FindPart(const AnsiString& helpWilds, const AnsiString& input);
bool IsWild(const AnsiString& input, const AnsiString& wilds, bool ignoreCase);

// Cutting: the Del forms also take the text and its delimiter out of s.
AnsiString Copy2Symb(const AnsiString& s, char symbol);
AnsiString Copy2SymbDel(AnsiString& s, char symbol);
AnsiString Copy2Space(const AnsiString& s);
AnsiString Copy2SpaceDel(AnsiString& s);

// Words separated by characters of a set; n counts from 1.
AnsiString AnsiProperCase(const AnsiString& s, const CharSet& delims);
int32_t WordCount(const AnsiString& s, const CharSet& delims);
int32_t WordPosition(int32_t n, const AnsiString& s, const CharSet& delims);
AnsiString ExtractWord(int32_t n, const AnsiString& s, const CharSet& delims);
AnsiString ExtractWordPos(int32_t n, const AnsiString& s, const CharSet& delims, int32_t& pos);
AnsiString ExtractDelimited(int32_t n, const AnsiString& s, const CharSet& delims);
AnsiString ExtractSubstr(const AnsiString& s, int32_t& pos, const CharSet& delims);
bool IsWordPresent(const AnsiString& word, const AnsiString& s, const CharSet& delims);

// Quoting.
AnsiString QuotedString(const AnsiString& s, char quote);
AnsiString ExtractQuotedString(const AnsiString& s, char quote);

// XOR coding: XorEncode gives two lower-case hexadecimal digits per byte.
vcl::ShortString XorString(const vcl::ShortString& key, const vcl::ShortString& source);
AnsiString XorEncode(const AnsiString& key, const AnsiString& source);
AnsiString XorDecode(const AnsiString& key, const AnsiString& source);

// The argument after the switch among args (the program name excluded): a switch is an
// argument whose first character is one of switchChars (any, when the set is empty)
// followed by the switch's name, compared without regard to case.
AnsiString cmdLineArg(std::span<const std::string> args, const AnsiString& name, const CharSet& switchChars);
// The same over the arguments of this process.
AnsiString GetCmdLineArg(const AnsiString& name, const CharSet& switchChars);

// Numbers.
AnsiString Numb2USA(const AnsiString& s);
AnsiString Dec2Hex(int32_t n, uint8_t digits);
int32_t Hex2Dec(const AnsiString& s);
AnsiString Dec2Numb(int32_t n, uint8_t length, uint8_t base);
int32_t Numb2Dec(const AnsiString& s, uint8_t base);
AnsiString IntToBin(int32_t value, int32_t digits, int32_t spaces);
AnsiString IntToRoman(int32_t value);
int32_t RomanToInt(const AnsiString& s);

}  // namespace script_library::rx
