/*
 * Expands Delphi-style format strings such as "%1:-8.3f" with a list of typed arguments. A
 * Formatter scans the string once, copying plain text and handing each percent specifier to a
 * converter chosen by its letter; the result is then padded to the field width. Reading position
 * and argument index are shared by all the steps, so the order in which they consume input
 * matters. Mismatched, missing or oversized items raise EConvertError quoting the start of the
 * format, and that message is itself built by this formatter.
 */
#include "platform/rtl/format.h"

#include <algorithm>
#include <optional>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/int_text.h"

namespace rtl {

namespace {

// Error messages quote at most this many bytes of the format, as the platform does.
constexpr size_t kQuotedFormatBytes = 31;
// Widths and precisions beyond this are refused instead of exhausting memory.
constexpr int64_t kMaxFieldSize = 1 << 24;
constexpr int kDefaultFloatPrecision = 15;
constexpr int kDefaultFixedDecimals = 2;
constexpr int kFixedPrecision = 18;
constexpr int kExponentDigits = 3;
constexpr int kPointerDigits = 16;

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts UTF-8 characters by skipping continuation bytes, so a two-byte letter takes one column of
// a width.
size_t characterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

// The first `count` characters, never splitting one.
std::string_view leadingCharacters(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t seen = 0; end < text.size(); ++end) {
    // Stops at the lead byte of the character after the last one wanted, so all bytes of the last
    // one are kept.
    if (!isUtf8Continuation(text[end]) && seen++ == count) break;
  }
  return text.substr(0, end);
}

// Backs up from the limit to a lead byte, so the result may be shorter than count but never ends
// inside a character.
std::string_view leadingBytes(std::string_view text, size_t count) {
  if (text.size() <= count) return text;
  while (count > 0 && isUtf8Continuation(text[count])) --count;
  return text.substr(0, count);
}

// Good for one run only, since the position, argument index and output are not reset. It holds
// views and references, so format, arguments and settings must outlive it.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArg> args, const FormatSettings& settings)
      : format_(format), args_(args), settings_(settings) {}

  std::string run() {
    while (pos_ < format_.size()) {
      const size_t percent = format_.find('%', pos_);
      // If no percent is left, the length is huge and substr cuts it to the rest of the text.
      out_.append(format_.substr(pos_, percent - pos_));
      if (percent == std::string_view::npos) break;
      pos_ = percent + 1;
      if (pos_ < format_.size() && format_[pos_] == '%') {
        out_ += '%';
        ++pos_;
        continue;
      }
      specifier();
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(Msg id) const {
    throw EConvertError(formatMessage(id, leadingBytes(format_, kQuotedFormatBytes)));
  }

  const FormatArg& nextArg() {
    // This check also catches an explicit index beyond the list, which specifier stores without
    // testing.
    if (argIndex_ >= args_.size()) fail(Msg::SArgumentMissing);
    return args_[argIndex_++];
  }

  // A decimal number or '*' (the next argument, which must be an Integer).
  std::optional<int64_t> number() {
    if (pos_ < format_.size() && format_[pos_] == '*') {
      ++pos_;
      const FormatArg& arg = nextArg();
      if (arg.kind() != FormatArg::Kind::Integer) fail(Msg::SInvalidFormat);
      return arg.intValue();
    }
    // Stays empty when there are no digits, which differs from a written 0. Long numbers stick at
    // one above the limit, so they cannot overflow yet still fail the size check.
    std::optional<int64_t> value;
    for (; pos_ < format_.size() && format_[pos_] >= '0' && format_[pos_] <= '9'; ++pos_)
      value = std::min(value.value_or(0) * 10 + (format_[pos_] - '0'), kMaxFieldSize + 1);
    return value;
  }

  // The first number is an argument index if a colon follows and a width otherwise. An index also
  // moves the sequence: after "%1:d" the next plain specifier takes argument 2, counting from 0.
  void specifier() {
    std::optional<int64_t> width = number();
    if (width && pos_ < format_.size() && format_[pos_] == ':') {
      ++pos_;
      argIndex_ = static_cast<size_t>(std::max<int64_t>(*width, 0));
      width.reset();
    }
    bool leftAlign = false;
    if (pos_ < format_.size() && format_[pos_] == '-') {
      leftAlign = true;
      ++pos_;
    }
    if (!width) width = number();
    int64_t precision = -1;
    if (pos_ < format_.size() && format_[pos_] == '.') {
      ++pos_;
      precision = number().value_or(0);
    }
    // A negative width taken from the arguments pads as its magnitude does; a negative
    // precision means none.
    const int64_t fieldWidth = std::abs(width.value_or(0));
    // Checked before converting, so no oversized text is built first.
    if (fieldWidth > kMaxFieldSize || precision > kMaxFieldSize) fail(Msg::SFormatTooLong);
    if (pos_ >= format_.size()) fail(Msg::SInvalidFormat);
    // Setting this bit turns ASCII capitals into small letters, so %D acts as %d.
    const char type = static_cast<char>(format_[pos_++] | 0x20);
    std::string text = convert(type, static_cast<int>(std::max<int64_t>(precision, -1)));
    const size_t length = characterCount(text);
    if (static_cast<size_t>(fieldWidth) > length) {
      const std::string padding(fieldWidth - length, ' ');
      text = leftAlign ? text + padding : padding + text;
    }
    out_ += text;
  }

  std::string convert(char type, int precision) {
    switch (type) {
      case 'd':
      case 'u':
      case 'x': return integerText(type, precision);
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': return floatText(type, precision);
      case 'p': {
        const FormatArg& arg = nextArg();
        if (arg.kind() != FormatArg::Kind::Pointer) fail(Msg::SInvalidFormat);
        return intToHex(arg.intValue(), kPointerDigits);
      }
      case 's': return stringText(precision);
      default: fail(Msg::SInvalidFormat);
    }
  }

  // Precision is the least number of digits, not counting the sign: -42 under "%.4d" gives -0042.
  std::string integerText(char type, int minDigits) {
    const FormatArg& arg = nextArg();
    const bool wide = arg.kind() == FormatArg::Kind::Int64;
    if (!wide && arg.kind() != FormatArg::Kind::Integer) fail(Msg::SInvalidFormat);
    // Integer arguments are narrowed to 32 bits for u and x, so -1 under "%u" gives 4294967295 and
    // not the 64-bit value.
    const int64_t value = arg.intValue();
    std::string digits;
    if (type == 'x') digits = wide ? intToHex(value, 0) : intToHex(static_cast<int32_t>(value), 0);
    else if (type == 'u') digits = std::to_string(wide ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value));
    else digits = std::to_string(value);
    const size_t signLength = digits[0] == '-' ? 1 : 0;
    if (minDigits > static_cast<int>(digits.size() - signLength))
      digits.insert(signLength, minDigits - (digits.size() - signLength), '0');
    return digits;
  }

  // For e and g the precision means significant digits; for f, n and m it means decimals, and the
  // significant digits stay fixed.
  std::string floatText(char type, int precision) {
    const FormatArg& arg = nextArg();
    const bool currency = arg.kind() == FormatArg::Kind::Currency;
    if (!currency && arg.kind() != FormatArg::Kind::Extended) fail(Msg::SInvalidFormat);
    FloatFormat kind = FloatFormat::General;
    int digits = 0;
    int significant = precision < 0 ? kDefaultFloatPrecision : precision;
    switch (type) {
      case 'e':
        kind = FloatFormat::Exponent;
        digits = kExponentDigits;
        break;
      case 'g': break;
      default:
        kind = type == 'f' ? FloatFormat::Fixed : type == 'n' ? FloatFormat::Number : FloatFormat::Currency;
        digits = precision >= 0 ? precision : type == 'm' ? settings_.currencyDecimals : kDefaultFixedDecimals;
        significant = kFixedPrecision;
        break;
    }
    // Currency arguments ignore the significant digits worked out above, as currToStrF sets its
    // own.
    if (currency) return currToStrF(arg.intValue(), kind, digits, settings_);
    return floatToStrF(arg.floatValue(), kind, significant, digits, settings_);
  }

  std::string stringText(int precision) {
    const FormatArg& arg = nextArg();
    std::string_view text;
    // Declared outside the switch because text may point at it until the return copies the
    // characters.
    char single = 0;
    switch (arg.kind()) {
      case FormatArg::Kind::String:
      case FormatArg::Kind::AnsiString:
      case FormatArg::Kind::WideString: text = arg.text(); break;
      case FormatArg::Kind::Char:
        single = static_cast<char>(arg.intValue());
        text = std::string_view(&single, 1);
        break;
      default: fail(Msg::SInvalidFormat);
    }
    return std::string(precision >= 0 ? leadingCharacters(text, precision) : text);
  }

  std::string_view format_;
  std::span<const FormatArg> args_;
  const FormatSettings& settings_;
  size_t pos_ = 0;
  size_t argIndex_ = 0;
  std::string out_;
};

}  // namespace

FormatArg FormatArg::extended(double value) {
  // The constructor used here takes an integer payload, so the double is stored afterwards.
  FormatArg arg(Kind::Extended, int64_t{0});
  arg.float_ = value;
  return arg;
}

std::string format(std::string_view format, std::span<const FormatArg> args, const FormatSettings& settings) {
  return Formatter(format, args, settings).run();
}

std::string format(std::string_view text, std::span<const FormatArg> args) {
  return format(text, args, formatSettings());
}

// Uses default settings, not those of formatSettings(), so the caller's locale choices do not
// alter messages.
std::string formatMessage(Msg id, std::string_view text) {
  const FormatArg arg = FormatArg::ansiString(text);
  return format(messageText(id), std::span(&arg, 1), FormatSettings{});
}

}  // namespace rtl
