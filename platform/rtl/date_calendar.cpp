/*
 * Offers calendar arithmetic on date-time values on top of tryEncodeDate, tryEncodeTime and
 * decodeDateTime. The encoders turn a false result into EConvertError. The decoders, dayOfWeek and
 * incMonth go through decodeDateTime, so they share its rounding to the millisecond and its
 * EInvalidOp for values out of range.
 */
#include "platform/rtl/date_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {
// Days from 0001-01-01 (day 1) to 1899-12-30, the zero of date-time values.
constexpr int64_t kDateDelta = 693594;
}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  // The month indexes the table unchecked, so callers must pass 1 to 12.
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

double encodeDate(int year, int month, int day) {
  double value = 0;
  if (!tryEncodeDate(year, month, day, value)) throw EConvertError(std::string(messageText(Msg::SDateEncodeError)));
  return value;
}

double encodeTime(int hour, int minute, int second, int millisecond) {
  double value = 0;
  if (!tryEncodeTime(hour, minute, second, millisecond, value))
    throw EConvertError(std::string(messageText(Msg::STimeEncodeError)));
  return value;
}

void decodeDate(double value, int& year, int& month, int& day) {
  const DateTimeParts parts = decodeDateTime(value);
  year = parts.year;
  month = parts.month;
  day = parts.day;
}

void decodeTime(double value, int& hour, int& minute, int& second, int& millisecond) {
  const DateTimeParts parts = decodeDateTime(value);
  hour = parts.hour;
  minute = parts.minute;
  second = parts.second;
  millisecond = parts.millisecond;
}

int dayOfWeek(double value) {
  // The day as decoding sees it, so that a time rounding up to midnight counts as the next.
  const DateTimeParts parts = decodeDateTime(value);
  double date = 0;
  tryEncodeDate(parts.year, parts.month, parts.day, date);
  // Day 1, a Monday, gives 1 % 7 + 1 = 2; value 0 gives 693594 % 7 + 1 = 7, a Saturday.
  return static_cast<int>((kDateDelta + static_cast<int64_t>(date)) % 7) + 1;
}

double incMonth(double value, int months) {
  int year = 0, month = 0, day = 0;
  decodeDate(value, year, month, day);
  // Months are counted from year 0. 2024-01-31 plus one month is 24289, which splits into year
  // 2024 and month 2, and the day is cut to 29.
  const int64_t monthIndex = static_cast<int64_t>(year) * 12 + (month - 1) + months;
  const int64_t newYear = monthIndex >= 0 ? monthIndex / 12 : -1;
  if (newYear < 1 || newYear > 9999) throw EConvertError(std::string(messageText(Msg::SDateEncodeError)));
  const int newMonth = static_cast<int>(monthIndex % 12) + 1;
  const int newDay = std::min(day, daysInMonth(static_cast<int>(newYear), newMonth));
  const double date = encodeDate(static_cast<int>(newYear), newMonth, newDay);
  // The time of day keeps its direction: a negative date counts it forward from midnight.
  const double time = std::fabs(value - std::trunc(value));
  // The sign of the new date decides, not that of the old: -10.25 plus one month becomes 21.25,
  // still 06:00.
  return date >= 0 ? date + time : date - time;
}

}  // namespace rtl
