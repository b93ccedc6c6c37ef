// Integers to text and back: IntToStr, IntToHex, StrToInt, StrToIntDef.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

std::string intToStr(int64_t value);
// Upper-case hex digits of the value's bit pattern (32 or 64 bits), at least `digits` long.
std::string intToHex(int32_t value, int digits);
std::string intToHex(int64_t value, int digits);

// Reads an integer as Val does: leading blanks, a sign, decimal digits or hex digits after
// '$', 'x' or '0x'; nothing may follow. Hex text denotes the bit pattern ($FFFFFFFF is -1).
bool tryStrToInt(std::string_view text, int32_t& value);
bool tryStrToInt64(std::string_view text, int64_t& value);
// The same, raising EConvertError with SInvalidInteger for text that is no integer.
int32_t strToInt(std::string_view text);
int64_t strToInt64(std::string_view text);
int32_t strToIntDef(std::string_view text, int32_t defaultValue);
int64_t strToInt64Def(std::string_view text, int64_t defaultValue);

}  // namespace rtl
