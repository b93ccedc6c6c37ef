// Format: the run-time library's printf, with its argument kinds and its errors.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/rtl_messages.h"

namespace rtl {

// One element of an array of const; the kinds keep the open-array ordinals (vtInteger ...).
class FormatArg {
 public:
  enum class Kind : uint8_t {
    Integer = 0,
    Boolean = 1,
    Char = 2,
    Extended = 3,
    String = 4,
    Pointer = 5,
    AnsiString = 11,
    Currency = 12,
    WideString = 15,
    Int64 = 16,
  };

  static FormatArg integer(int32_t value) { return FormatArg(Kind::Integer, value); }
  static FormatArg int64(int64_t value) { return FormatArg(Kind::Int64, value); }
  static FormatArg boolean(bool value) { return FormatArg(Kind::Boolean, value); }
  static FormatArg character(char value) { return FormatArg(Kind::Char, static_cast<unsigned char>(value)); }
  static FormatArg extended(double value);
  // A currency scaled by 10000.
  static FormatArg currency(int64_t scaled) { return FormatArg(Kind::Currency, scaled); }
  static FormatArg pointer(const void* address) { return FormatArg(Kind::Pointer, reinterpret_cast<intptr_t>(address)); }
  static FormatArg ansiString(std::string_view text) { return FormatArg(Kind::AnsiString, text); }
  static FormatArg shortString(std::string_view text) { return FormatArg(Kind::String, text); }
  // A wide string, carried as UTF-8.
  static FormatArg wideString(std::string_view text) { return FormatArg(Kind::WideString, text); }

  Kind kind() const { return kind_; }
  int64_t intValue() const { return int_; }
  double floatValue() const { return float_; }
  std::string_view text() const { return text_; }

 private:
  FormatArg(Kind kind, int64_t value) : kind_(kind), int_(value) {}
  FormatArg(Kind kind, std::string_view text) : kind_(kind), text_(text) {}

  Kind kind_;
  int64_t int_ = 0;
  double float_ = 0;
  std::string_view text_;  // the caller keeps the text alive for the call
};

// Specifiers "%" [index ":"] ["-"] [width] ["." precision] type, type one of d u e f g n m
// p s x (either case); index, width and precision may be '*', taken from the arguments.
// EConvertError with SInvalidFormat or SArgumentMissing and the start of the format text.
std::string format(std::string_view format, std::span<const FormatArg> args, const FormatSettings& settings);
std::string format(std::string_view format, std::span<const FormatArg> args);

// A catalogue message with one text in place of its %s.
std::string formatMessage(Msg id, std::string_view text);

}  // namespace rtl
