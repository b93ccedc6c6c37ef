// Date-time values to text with format pictures, and the locale's short forms both ways.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

namespace rtl {

// FormatDateTime / DateTimeToString: c d dd ddd dddd ddddd dddddd m mm mmm mmmm (minutes
// right after an hour) yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and quoted
// text; an empty format means "c". Other letters are copied in upper case.
std::string formatDateTime(std::string_view format, double value, const FormatSettings& settings);

std::string dateToStr(double value, const FormatSettings& settings);
std::string timeToStr(double value, const FormatSettings& settings);

// StrToDate, StrToTime, StrToDateTime: EConvertError with SInvalidDate, SInvalidTime or
// SInvalidDateTime and the text.
double strToDate(std::string_view text, const FormatSettings& settings);
double strToTime(std::string_view text, const FormatSettings& settings);
double strToDateTime(std::string_view text, const FormatSettings& settings);
bool tryStrToDate(std::string_view text, double& value, const FormatSettings& settings);
bool tryStrToTime(std::string_view text, double& value, const FormatSettings& settings);

}  // namespace rtl
