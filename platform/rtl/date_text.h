// Date-time values (days since 1899-12-30, time as the fraction) to text and back.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

namespace rtl {

struct DateTimeParts {
  int year, month, day;
  int hour, minute, second, millisecond;
};

bool tryEncodeDate(int year, int month, int day, double& value);
bool tryEncodeTime(int hour, int minute, int second, int millisecond, double& value);
// The time is rounded to the millisecond; a day's fraction of a negative value counts
// forward from midnight, as the run-time library does. A value outside the years 1 to 9999
// (or not a number) raises EInvalidOp, as truncating it on the processor would.
DateTimeParts decodeDateTime(double value);

// DateTimeToStr: the short date, then the long time unless the time is midnight.
std::string dateTimeToStr(double value, const FormatSettings& settings);
// FormatDateTime (see date_format.h).
std::string formatDateTimeText(std::string_view format, double value, const FormatSettings& settings);

// StrToDate: two or three numbers in the short date format's order (blanks allowed).
bool textToDate(std::string_view text, double& value, const FormatSettings& settings);
// StrToTime: an hour, optionally minutes, seconds and milliseconds, and an am/pm marker.
bool textToTime(std::string_view text, double& value, const FormatSettings& settings);
// StrToDateTime: a date in the short date format's order, a time, or a date and a time.
bool textToDateTime(std::string_view text, double& value, const FormatSettings& settings);

}  // namespace rtl
