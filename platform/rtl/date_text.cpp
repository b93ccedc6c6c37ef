/*
 * Converts between date-time values and calendar parts, and reads values from text. Dates pass
 * through a day count based on a calendar whose year starts in March, shifted by kEpochDays so
 * that 1899-12-30 is 0. The scan functions move the caller's position only on success, so an
 * alternative can be tried from the same place. The textTo functions combine them and also require
 * that the whole text is used up. Formatting is handed to date_format, which comes back here for
 * decodeDateTime.
 */
#include "platform/rtl/date_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "platform/rtl/date_calendar.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

constexpr double kMsecsPerDay = 86400000.0;
// 0001-01-01 and the day after 9999-12-31.
constexpr double kFirstDay = -693593;
constexpr double kPastLastDay = 2958466;

// Days from 0000-03-01 based civil calendar (proleptic Gregorian).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, which puts the leap day at the
  // year's end, where it shifts no other month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * month + 2) / 5 gives the days before a month counted from March: 0, 31, 61 and so on.
  // For 1899-12-30 the month is 9, so doy is 275 + 29 = 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 moves the zero to 1970-01-01. 1899-12-30 gives
  // 584388 + 109511 - 719468 = -25569.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so that the last day of a leap year doesn't
  // fall into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Constant-initialised, so that date values built during static initialisation are right.
constexpr int64_t kEpochDays = daysFromCivil(1899, 12, 30);

int currentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

void skipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
}

// A number of at most four digits after optional blanks; its digit count in `digits`.
bool scanNumber(std::string_view s, size_t& pos, int& value, size_t& digits) {
  // Works on a copy, so a failed scan leaves pos alone. Of a longer run of digits the first four
  // are taken: "20240" yields 2024 and leaves "0" for the caller.
  size_t p = pos;
  skipBlanks(s, p);
  const size_t start = p;
  value = 0;
  while (p < s.size() && p - start < 4 && std::isdigit(static_cast<unsigned char>(s[p]))) value = value * 10 + (s[p++] - '0');
  digits = p - start;
  if (digits == 0) return false;
  pos = p;
  return true;
}

bool scanChar(std::string_view s, size_t& pos, char c) {
  size_t p = pos;
  skipBlanks(s, p);
  if (p >= s.size() || s[p] != c) return false;
  pos = p + 1;
  return true;
}

bool scanString(std::string_view s, size_t& pos, std::string_view text) {
  // An empty text would match everywhere, and an empty am or pm string in the settings would then
  // look like a marker that was found.
  if (text.empty() || !startsWithNoCase(s.substr(pos), text)) return false;
  pos += text.size();
  return true;
}

// The order of day, month and year in a date format, as letters ("dmy").
std::string dateOrder(std::string_view format) {
  std::string order;
  for (char c : format) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  // "yyyy-mm-dd" gives "ymd". A format lacking one of the letters falls back to "dmy", so the
  // result always contains a 'y', which scanDate relies on when it erases it.
  return order.size() == 3 ? order : "dmy";
}

// Two or three numbers in the short date format's order; two mean the current year.
bool scanDate(std::string_view s, size_t& pos, const FormatSettings& settings, double& value) {
  std::string order = dateOrder(settings.shortDateFormat);
  int numbers[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t p = pos;
  if (!scanNumber(s, p, numbers[0], digits[0]) || !scanChar(s, p, settings.dateSeparator) ||
      !scanNumber(s, p, numbers[1], digits[1]))
    return false;
  size_t count = 2;
  if (scanChar(s, p, settings.dateSeparator)) {
    if (!scanNumber(s, p, numbers[2], digits[2])) return false;
    count = 3;
  } else {
    order.erase(order.find('y'), 1);
  }
  int year = currentYear(), month = 0, day = 0;
  // Four digits stand for a year that wasn't typed, which keeps the century rule below from
  // touching the current year.
  size_t yearDigits = 4;
  for (size_t i = 0; i < count; ++i) {
    if (order[i] == 'd') {
      day = numbers[i];
    } else if (order[i] == 'm') {
      month = numbers[i];
    } else {
      year = numbers[i];
      yearDigits = digits[i];
    }
  }
  if (yearDigits <= 2 && year < 100) {
    // With the current year 2020 and a window of 50, base is 1970: 75 becomes 1975, while 30 first
    // becomes 1930 and then, being below base, 2030. A window of 0 simply uses the current
    // century.
    const int window = settings.twoDigitYearCenturyWindow;
    const int base = currentYear() - std::max(window, 0);
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
  }
  scanChar(s, p, settings.dateSeparator);  // a trailing separator is allowed
  if (!tryEncodeDate(year, month, day, value)) return false;
  pos = p;
  return true;
}

// hour[:minute[:second[<decimal separator>millisecond]]] with an am/pm marker before or after.
bool scanTime(std::string_view s, size_t& pos, const FormatSettings& settings, double& value) {
  size_t p = pos;
  auto scanMarker = [&](int& baseHour) {
    skipBlanks(s, p);
    if (scanString(s, p, settings.timeAMString) || scanString(s, p, "AM")) baseHour = 0;
    else if (scanString(s, p, settings.timePMString) || scanString(s, p, "PM")) baseHour = 12;
  };
  // -1 means that no marker has been seen, which lets one after the time be looked for.
  int baseHour = -1;
  scanMarker(baseHour);
  int hour = 0, minute = 0, second = 0, msec = 0;
  size_t digits = 0;
  if (!scanNumber(s, p, hour, digits)) return false;
  if (scanChar(s, p, settings.timeSeparator)) {
    if (!scanNumber(s, p, minute, digits)) return false;
    if (scanChar(s, p, settings.timeSeparator)) {
      if (!scanNumber(s, p, second, digits)) return false;
      // The digits are a plain count of milliseconds, so ".5" means 5 of them, not 500.
      if (scanChar(s, p, settings.decimalSeparator) && !scanNumber(s, p, msec, digits)) return false;
    }
  }
  if (baseHour < 0) scanMarker(baseHour);
  if (baseHour >= 0) {
    if (hour == 0 || hour > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
    hour = hour % 12 + baseHour;
  }
  // Trailing blanks are consumed here, so textToTime can compare the position with the size
  // directly.
  skipBlanks(s, p);
  if (!tryEncodeTime(hour, minute, second, msec, value)) return false;
  pos = p;
  return true;
}

}  // namespace

bool tryEncodeDate(int year, int month, int day, double& value) {
  // The month is tested before daysInMonth uses it as an index, so the order of these conditions
  // matters.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  value = static_cast<double>(daysFromCivil(year, month, day) - kEpochDays);
  return true;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, double& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return false;
  value = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsecsPerDay;
  return true;
}

DateTimeParts decodeDateTime(double value) {
  // Written as a negation so that a NaN, for which both comparisons are false, is rejected. The
  // lower bound lies a day below kFirstDay because the first day's times extend downward:
  // -693593.75 is 18:00 on 0001-01-01.
  if (!(value > kFirstDay - 1 && value < kPastLastDay)) throw EInvalidOp(std::string(messageText(Msg::SInvalidOp)));
  double dayPart = std::trunc(value);
  double msecs = std::round(std::fabs(value - dayPart) * kMsecsPerDay);
  if (msecs >= kMsecsPerDay) {  // rounding reached midnight: the next day
    msecs = 0;
    dayPart += value < 0 ? -1 : 1;
  }
  DateTimeParts parts{};
  civilFromDays(static_cast<int64_t>(dayPart) + kEpochDays, parts.year, parts.month, parts.day);
  int64_t ms = static_cast<int64_t>(msecs);
  parts.hour = static_cast<int>(ms / 3600000);
  parts.minute = static_cast<int>(ms / 60000 % 60);
  parts.second = static_cast<int>(ms / 1000 % 60);
  parts.millisecond = static_cast<int>(ms % 1000);
  return parts;
}

std::string formatDateTimeText(std::string_view format, double value, const FormatSettings& settings) {
  return formatDateTime(format, value, settings);
}

std::string dateTimeToStr(double value, const FormatSettings& settings) { return formatDateTime("c", value, settings); }

// value may already be set when trailing text makes the result false, so use it only after true.
bool textToDate(std::string_view text, double& value, const FormatSettings& settings) {
  size_t pos = 0;
  if (!scanDate(text, pos, settings, value)) return false;
  skipBlanks(text, pos);
  return pos == text.size();
}

bool textToTime(std::string_view text, double& value, const FormatSettings& settings) {
  size_t pos = 0;
  return scanTime(text, pos, settings, value) && pos == text.size();
}

bool textToDateTime(std::string_view text, double& value, const FormatSettings& settings) {
  size_t pos = 0;
  skipBlanks(text, pos);
  double date = 0, time = 0;
  size_t afterDate = pos;
  // Both attempts start from the same position: "12:30" fails as a date when the date separator
  // isn't a colon, and is then read as a time from its beginning.
  bool haveDate = scanDate(text, afterDate, settings, date);
  size_t afterTime = pos;
  if (haveDate) {
    pos = afterDate;
    skipBlanks(text, pos);
    // A date alone is accepted and leaves the time at 0, but text that follows a date must be a
    // valid time.
    if (pos < text.size() && !scanTime(text, pos, settings, time)) return false;
  } else if (!scanTime(text, afterTime, settings, time)) {
    return false;
  } else {
    pos = afterTime;
  }
  skipBlanks(text, pos);
  if (pos != text.size()) return false;
  // A negative date counts its time forward from midnight.
  value = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace rtl
