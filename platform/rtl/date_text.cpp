#include "platform/rtl/date_text.h"

#include <cctype>
#include <cmath>
#include <ctime>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

constexpr double kMsecsPerDay = 86400000.0;
constexpr int kTwoDigitYearWindow = 50;
// 0001-01-01 and the day after 9999-12-31.
constexpr double kFirstDay = -693593;
constexpr double kPastLastDay = 2958466;

// Days from 0000-03-01 based civil calendar (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const int64_t kEpochDays = daysFromCivil(1899, 12, 30);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

int currentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::string twoDigits(int v) { return {char('0' + v / 10 % 10), char('0' + v % 10)}; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// Reads an unsigned number at pos; false when there is none.
bool readNumber(std::string_view s, size_t& pos, int& value, size_t maxDigits = 9) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < maxDigits && std::isdigit(static_cast<unsigned char>(s[pos])))
    value = value * 10 + (s[pos++] - '0');
  return pos > start;
}

void skipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
}

// The order of day, month and year in a date format, as letters ("dmy").
std::string dateOrder(std::string_view format) {
  std::string order;
  for (char c : format) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  return order.size() == 3 ? order : "dmy";
}

bool scanDate(std::string_view s, size_t& pos, const FormatSettings& settings, double& value) {
  std::string order = dateOrder(settings.shortDateFormat);
  int numbers[3];
  size_t digits[3];
  size_t count = 0;
  size_t p = pos;
  while (count < 3) {
    size_t before = p;
    if (!readNumber(s, p, numbers[count], 4)) break;
    digits[count++] = p - before;
    if (count < 3 && p < s.size() && s[p] == settings.dateSeparator) ++p;
    else break;
  }
  if (count < 2) return false;
  int year = currentYear(), month = 0, day = 0;
  size_t yearDigits = 4;
  if (count == 2) order.erase(order.find('y'), 1);  // day and month only: the current year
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
    int base = currentYear() - kTwoDigitYearWindow;
    year += base / 100 * 100;
    if (year < base) year += 100;
  }
  if (p < s.size() && s[p] == settings.dateSeparator) ++p;  // a trailing separator is allowed
  if (!tryEncodeDate(year, month, day, value)) return false;
  pos = p;
  return true;
}

bool scanTime(std::string_view s, size_t& pos, const FormatSettings& settings, double& value) {
  size_t p = pos;
  int parts[3] = {0, 0, 0};
  int msec = 0;
  size_t count = 0;
  while (count < 3) {
    if (!readNumber(s, p, parts[count], 2)) return false;
    ++count;
    if (p < s.size() && s[p] == settings.timeSeparator) ++p;
    else break;
  }
  if (count < 2) return false;
  if (count == 3 && p < s.size() && s[p] == '.') {
    ++p;
    if (!readNumber(s, p, msec, 3)) return false;
  }
  skipBlanks(s, p);
  int hour = parts[0];
  for (std::string_view marker : {std::string_view(settings.timeAMString), std::string_view(settings.timePMString)}) {
    if (!marker.empty() && startsWithNoCase(s.substr(p), marker)) {
      if (hour < 1 || hour > 12) return false;
      hour %= 12;
      if (marker.data() == settings.timePMString.data()) hour += 12;
      p += marker.size();
      break;
    }
  }
  if (!tryEncodeTime(hour, parts[1], parts[2], msec, value)) return false;
  pos = p;
  return true;
}

}  // namespace

bool tryEncodeDate(int year, int month, int day, double& value) {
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
  const DateTimeParts t = decodeDateTime(value);
  std::string out;
  bool lastWasHour = false;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t run = 1;
    while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == l) ++run;
    if (c == '"' || c == '\'') {
      size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) close = format.size();
      out.append(format.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (l == 'a' && startsWithNoCase(format.substr(i), "am/pm")) {
      out += t.hour < 12 ? "am" : "pm";
      i += 5;
      continue;
    }
    if (l == 'a' && startsWithNoCase(format.substr(i), "ampm")) {
      out += t.hour < 12 ? settings.timeAMString : settings.timePMString;
      i += 4;
      continue;
    }
    bool twelveHour = false;
    if (l == 'h') {
      for (std::string_view rest = format.substr(i); !rest.empty(); rest.remove_prefix(1))
        if (startsWithNoCase(rest, "am/pm") || startsWithNoCase(rest, "ampm")) twelveHour = true;
    }
    switch (l) {
      case 'd': out += run >= 2 ? twoDigits(t.day) : std::to_string(t.day); break;
      case 'm':
        if (lastWasHour) out += run >= 2 ? twoDigits(t.minute) : std::to_string(t.minute);
        else out += run >= 2 ? twoDigits(t.month) : std::to_string(t.month);
        break;
      case 'y': out += run <= 2 ? twoDigits(t.year % 100) : std::to_string(t.year); break;
      case 'h': {
        int hour = twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
        out += run >= 2 ? twoDigits(hour) : std::to_string(hour);
        break;
      }
      case 'n': out += run >= 2 ? twoDigits(t.minute) : std::to_string(t.minute); break;
      case 's': out += run >= 2 ? twoDigits(t.second) : std::to_string(t.second); break;
      case 'z':
        out += run >= 3 ? std::string{char('0' + t.millisecond / 100), char('0' + t.millisecond / 10 % 10),
                                      char('0' + t.millisecond % 10)}
                        : std::to_string(t.millisecond);
        break;
      case '/': out.append(run, settings.dateSeparator); break;
      case ':': out.append(run, settings.timeSeparator); break;
      default: out.append(format.substr(i, run)); break;
    }
    if (l == 'h') lastWasHour = true;
    else if (std::isalpha(static_cast<unsigned char>(l))) lastWasHour = false;
    i += run;
  }
  return out;
}

std::string dateTimeToStr(double value, const FormatSettings& settings) {
  std::string text = formatDateTimeText(settings.shortDateFormat, value, settings);
  const DateTimeParts t = decodeDateTime(value);
  if (t.hour != 0 || t.minute != 0 || t.second != 0) {
    text += ' ';
    text += formatDateTimeText(settings.longTimeFormat, value, settings);
  }
  return text;
}

bool textToDateTime(std::string_view text, double& value, const FormatSettings& settings) {
  size_t pos = 0;
  skipBlanks(text, pos);
  double date = 0, time = 0;
  size_t afterDate = pos;
  bool haveDate = scanDate(text, afterDate, settings, date);
  // "12:30" also reads as a date when ':' is no date separator; try the time first then.
  size_t afterTime = pos;
  if (haveDate) {
    pos = afterDate;
    skipBlanks(text, pos);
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
