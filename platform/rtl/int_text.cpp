/*
 * Converts integers to text and back through two helpers: hexDigits pads the digits of an unsigned
 * bit pattern, and parseInteger checks text against a width of 32 or 64 bits. The tryStrTo
 * functions report a failure as false, and the strict and defaulting forms build on them, one
 * raising EConvertError and the other returning the caller's default.
 */
#include "platform/rtl/int_text.h"

#include <algorithm>
#include <charconv>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

std::string hexDigits(uint64_t bits, int digits) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
  std::string text(buf, end);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
  // digits is a minimum: 255 with 4 gives 00FF, with 1 it gives FF. Padding stops at 64
  // characters, and since text has at most 16 the subtraction can't wrap.
  if (digits > static_cast<int>(text.size())) text.insert(0, std::min(digits, 64) - text.size(), '0');
  return text;
}

// bits: the width of the target; decimal text must fit its signed range, hex text its bits.
bool parseInteger(std::string_view s, int bits, int64_t& value) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  const std::string_view digits = s.substr(i);
  // A lone sign or prefix, such as "-" or "$", is no number.
  if (digits.empty()) return false;
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  // Trailing characters, blanks included, leave ptr short of the end.
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
  // For 32 bits this is 2147483647, or 2147483648 after a minus, so the lowest value can be read.
  const uint64_t signedLimit = (uint64_t{1} << (bits - 1)) - 1 + (negative ? 1 : 0);
  if (base == 16) {
    const uint64_t bitLimit = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    if (magnitude > bitLimit) return false;
    // $FFFFFFFF as 32 bits: 4294967295 minus 2^32 wraps to all ones, which the cast below turns
    // into -1. At 64 bits the cast alone does this.
    if (bits < 64 && magnitude > signedLimit && !negative) magnitude -= uint64_t{1} << bits;  // the bit pattern
  } else if (magnitude > signedLimit) {
    return false;
  }
  value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

[[noreturn]] void raiseInvalidInteger(std::string_view text) {
  throw EConvertError(formatMessage(Msg::SInvalidInteger, text));
}

}  // namespace

std::string intToStr(int64_t value) { return std::to_string(value); }

std::string intToHex(int32_t value, int digits) { return hexDigits(static_cast<uint32_t>(value), digits); }
std::string intToHex(int64_t value, int digits) { return hexDigits(static_cast<uint64_t>(value), digits); }

bool tryStrToInt(std::string_view text, int32_t& value) {
  int64_t wide = 0;
  if (!parseInteger(text, 32, wide)) return false;
  value = static_cast<int32_t>(wide);
  return true;
}

bool tryStrToInt64(std::string_view text, int64_t& value) { return parseInteger(text, 64, value); }

int32_t strToInt(std::string_view text) {
  int32_t value = 0;
  if (!tryStrToInt(text, value)) raiseInvalidInteger(text);
  return value;
}

int64_t strToInt64(std::string_view text) {
  int64_t value = 0;
  if (!tryStrToInt64(text, value)) raiseInvalidInteger(text);
  return value;
}

int32_t strToIntDef(std::string_view text, int32_t defaultValue) {
  int32_t value = 0;
  return tryStrToInt(text, value) ? value : defaultValue;
}

int64_t strToInt64Def(std::string_view text, int64_t defaultValue) {
  int64_t value = 0;
  return tryStrToInt64(text, value) ? value : defaultValue;
}

}  // namespace rtl
