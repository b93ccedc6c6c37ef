// Format and its buffer forms, and the text of floating and currency values both ways.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/float_decimal.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "script_library/sysutils_groups.h"
#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

namespace {

using script_component::ConstArray;
using script_component::TVarRec;
using script_component::Untyped;

// Values are cast straight to rtl::FloatFormat, so both enums must number the formats alike;
// ffCurrency must stay last, as validFormat takes it for the upper bound.
enum class TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// For the untyped routines this picks how the bytes of a parameter are read or written: as a
// double, or as a 64-bit integer of ten-thousandths.
enum class TFloatValue : uint8_t { fvExtended, fvCurrency };

std::vector<rtl::FormatArg> formatArgs(ConstArray args) {
  std::vector<rtl::FormatArg> out;
  out.reserve(args.size());
  for (const TVarRec& a : args) {
    switch (a.VType) {
      case TVarRec::vtBoolean: out.push_back(rtl::FormatArg::boolean(a.VBoolean)); break;
      case TVarRec::vtExtended: out.push_back(rtl::FormatArg::extended(static_cast<double>(*a.VExtended))); break;
      case TVarRec::vtCurrency: out.push_back(rtl::FormatArg::currency(*a.VCurrency)); break;
      case TVarRec::vtAnsiString:
        out.push_back(rtl::FormatArg::ansiString(
            std::string_view(a.VAnsiString ? a.VAnsiString : "", automation::ansi::length(a.VAnsiString))));
        break;
      case TVarRec::vtObject: out.push_back(rtl::FormatArg::pointer(a.VObject)); break;
      default: out.push_back(rtl::FormatArg::integer(a.VInteger)); break;
    }
  }
  return out;
}

// Writes text into a buffer copy, no further than the buffer's own length; the count written.
int32_t writeBuffer(char* buffer, std::string_view text, size_t limit = std::string_view::npos) {
  if (!buffer) return 0;
  // The buffer must already hold terminated text, since its present length serves as its capacity:
  // one holding 5 characters takes 5 of "1234567", and one holding the empty text takes none.
  size_t n = std::min({text.size(), std::strlen(buffer), limit});
  std::memcpy(buffer, text.data(), n);
  // As n is at most the old length, this lands on or before the old terminator and stays inside
  // the buffer.
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

AnsiString Format(const AnsiString& format, ConstArray args) { return text(formatText(format.view(), args)); }
void FmtStr(AnsiString& result, const AnsiString& format, ConstArray args) { result = Format(format, args); }
char* StrFmt(char* buffer, const char* format, ConstArray args) {
  writeBuffer(buffer, formatText(pchar(format), args));
  return buffer;
}
// maxLen is a further bound beside the buffer's present length: with 10 characters in the buffer,
// maxLen 4 and the text "abcdef", "abcd" is written and the terminator goes to index 4.
char* StrLFmt(char* buffer, uint32_t maxLen, const char* format, ConstArray args) {
  writeBuffer(buffer, formatText(pchar(format), args), maxLen);
  return buffer;
}
// Untyped buffers arrive as a small scratch area of zeros, so the format text is empty.
uint32_t FormatBuf(Untyped& buffer, uint32_t bufLen, const Untyped& format, uint32_t fmtLen, ConstArray args) {
  // fmtLen is cut to the size of the scratch area, so a larger number cannot make the view read
  // past it.
  std::string_view fmt(reinterpret_cast<const char*>(format.Bytes), std::min<size_t>(fmtLen, sizeof format.Bytes));
  fmt = fmt.substr(0, fmt.find('\0'));
  std::string out = formatText(fmt, args);
  // Unlike writeBuffer this adds no terminator, so the returned count alone tells where the text
  // ends.
  size_t n = std::min({out.size(), static_cast<size_t>(bufLen), sizeof buffer.Bytes});
  std::memcpy(buffer.Bytes, out.data(), n);
  return static_cast<uint32_t>(n);
}

// The comparison is unsigned, so an upper bound is enough. Callers test before they cast to
// rtl::FloatFormat.
bool validFormat(TFloatFormat format) { return static_cast<uint8_t>(format) <= static_cast<uint8_t>(TFloatFormat::ffCurrency); }

AnsiString FloatToStr(long double value) { return text(rtl::floatToStr(static_cast<double>(value), rtl::decimalSeparator())); }
// Scaled counts ten-thousandths, so 12.34 is handed on as 123400, with no double in between.
AnsiString CurrToStr(vcl::Currency value) { return text(rtl::currToStr(value.Scaled, rtl::decimalSeparator())); }
// An unknown format gives no text, as the run-time library's case over the formats does.
AnsiString FloatToStrF(long double value, TFloatFormat format, int32_t precision, int32_t digits) {
  if (!validFormat(format)) return AnsiString();
  return text(rtl::floatToStrF(static_cast<double>(value), static_cast<rtl::FloatFormat>(format), precision, digits,
                               rtl::formatSettings()));
}
AnsiString CurrToStrF(vcl::Currency value, TFloatFormat format, int32_t digits) {
  if (!validFormat(format)) return AnsiString();
  return text(rtl::currToStrF(value.Scaled, static_cast<rtl::FloatFormat>(format), digits, rtl::formatSettings()));
}

// The value of an untyped parameter: a double or a currency as its bytes hold it.
double untypedValue(const Untyped& value, TFloatValue type) {
  if (type == TFloatValue::fvCurrency) {
    int64_t scaled;
    std::memcpy(&scaled, value.Bytes, sizeof scaled);
    return static_cast<double>(scaled) / 10000.0;
  }
  double d;
  std::memcpy(&d, value.Bytes, sizeof d);
  return d;
}

// Both value types go through a double here, so a currency is formatted by floatToStrF and not by
// currToStrF. An unknown format returns 0 and leaves the buffer as it was.
int32_t FloatToText(char* buffer, const Untyped& value, TFloatValue type, TFloatFormat format, int32_t precision,
                    int32_t digits) {
  if (!validFormat(format)) return 0;
  std::string out = rtl::floatToStrF(untypedValue(value, type), static_cast<rtl::FloatFormat>(format), precision,
                                     digits, rtl::formatSettings());
  return writeBuffer(buffer, out);
}
AnsiString FormatFloat(const AnsiString& format, long double value) {
  return text(rtl::formatFloat(format.view(), static_cast<double>(value), rtl::formatSettings()));
}
AnsiString FormatCurr(const AnsiString& format, vcl::Currency value) {
  return text(rtl::formatCurr(format.view(), value.Scaled, rtl::formatSettings()));
}
// Reads the value as FloatToText does, but a pattern decides the layout; a null pattern counts as
// an empty one.
int32_t FloatToTextFmt(char* buffer, const Untyped& value, TFloatValue type, const char* format) {
  return writeBuffer(buffer, rtl::formatFloat(pchar(format), untypedValue(value, type), rtl::formatSettings()));
}
long double StrToFloat(const AnsiString& s) { return rtl::strToFloat(s.view(), rtl::decimalSeparator()); }
vcl::Currency StrToCurr(const AnsiString& s) { return vcl::Currency{rtl::strToCurr(s.view(), rtl::decimalSeparator())}; }
// Parses first and stores only on success, so a false result leaves value as it was. The bytes
// stored have the layout that untypedValue reads back.
bool TextToFloat(const char* buffer, Untyped& value, TFloatValue type) {
  char separator = rtl::decimalSeparator();
  if (type == TFloatValue::fvCurrency) {
    int64_t scaled = 0;
    if (rtl::textToCurrency(pchar(buffer), scaled, separator) != rtl::ParseStatus::Ok) return false;
    std::memcpy(value.Bytes, &scaled, sizeof scaled);
    return true;
  }
  double d = 0;
  if (rtl::textToFloat(pchar(buffer), d, separator) != rtl::ParseStatus::Ok) return false;
  std::memcpy(value.Bytes, &d, sizeof d);
  return true;
}

// The value comes as a number (its storage cannot travel from a script); anything else, or
// no result record, does nothing.
void FloatToDecimal(const automation::Variant& result, const automation::Variant& value, TFloatValue type,
                    int32_t precision, int32_t decimals) {
  TFloatRec* rec = recordIn<TFloatRecWrapper>(result);
  // A reference is followed first, so the type test looks at the value itself.
  const automation::Variant& v = automation::variantDeref(value);
  bool numeric = v.vt == automation::varInteger || v.vt == automation::varDouble || v.vt == automation::varCurrency ||
                 v.vt == automation::varSingle || v.vt == automation::varSmallint || v.vt == automation::varByte;
  // Tested before any conversion, so a text is ignored rather than converted, and the record keeps
  // its old contents.
  if (!rec || !numeric) return;
  // A precision of 0 or less becomes 1, and a large one is cut to the limit for the type; decimals
  // is passed on as given.
  rtl::FloatDecimal d =
      type == TFloatValue::fvCurrency
          ? rtl::currencyToDecimal(automation::varToCurrency(v), std::clamp(precision, 1, rtl::kMaxCurrencyPrecision), decimals)
          : rtl::floatToDecimal(automation::varToDouble(v), std::clamp(precision, 1, rtl::kMaxFloatPrecision), decimals);
  *rec = TFloatRec{};
  rec->Negative = d.negative;
  switch (d.kind) {
    // NaN and the infinities are marked by special exponents, and Digits stays empty from the
    // reset above. Both infinities give 32767, so Exponent alone does not tell them apart.
    case rtl::FloatDecimal::Kind::Nan: rec->Exponent = -32768; break;
    case rtl::FloatDecimal::Kind::PositiveInfinity:
    case rtl::FloatDecimal::Kind::NegativeInfinity: rec->Exponent = 32767; break;
    case rtl::FloatDecimal::Kind::Finite:
      // Zero reports exponent 0 whatever d.exponent holds.
      rec->Exponent = d.isZero() ? 0 : static_cast<int16_t>(d.exponent);
      // Digits has 21 places, so at most 20 are copied; the last keeps its zero from the reset and
      // ends the text.
      std::memcpy(rec->Digits, d.digits.data(), std::min(d.digits.size(), sizeof rec->Digits - 1));
      break;
  }
}

}  // namespace

// Stands outside the unnamed namespace because FmtLoadStr, in another source file, formats through
// it too.
std::string formatText(std::string_view format, ConstArray args) { return rtl::format(format, formatArgs(args)); }

void registerFormatting(LibraryUnit& unit) {
  unit.routine("Format", &Format);
  unit.routine("FmtStr", &FmtStr);
  unit.routine("StrFmt", &StrFmt);
  unit.routine("StrLFmt", &StrLFmt);
  unit.routine("FormatBuf", &FormatBuf);
}

void registerFloatingValues(LibraryUnit& unit) {
  unit.routine("FloatToStr", &FloatToStr);
  unit.routine("CurrToStr", &CurrToStr);
  unit.routine("FloatToStrF", &FloatToStrF);
  unit.routine("CurrToStrF", &CurrToStrF);
  unit.routine("FloatToText", &FloatToText);
  unit.routine("FormatFloat", &FormatFloat);
  unit.routine("FormatCurr", &FormatCurr);
  unit.routine("FloatToTextFmt", &FloatToTextFmt);
  unit.routine("StrToFloat", &StrToFloat);
  unit.routine("StrToCurr", &StrToCurr);
  unit.routine("TextToFloat", &TextToFloat);
  unit.routine("FloatToDecimal", &FloatToDecimal);
}

}  // namespace script_library::sysutils
