/*
 * Writes date-time values as text by walking a format picture token by token, and wraps the
 * parsers of date_text in throwing and non-throwing forms. A DateTimeWriter decodes the value once
 * and appends to a single output string; tokens that stand for a whole locale format make append
 * call itself on that format. What 'm' means depends on the token before it, so the walk must go
 * from left to right.
 */
#include "platform/rtl/date_format.h"

#include "platform/rtl/date_calendar.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

// The short and long formats may name each other; expansion stops two levels down.
constexpr int kMaxNesting = 2;

// Bytes outside a to z pass through unchanged, so UTF-8 literals in a format survive.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upperAscii(s[i]) != upperAscii(prefix[i])) return false;
  return true;
}

// The length counts both quote characters. Without a closing quote, the quoted text runs to the
// end of the format.
size_t quotedLength(std::string_view text, size_t i) {
  const size_t close = text.find(text[i], i + 1);
  return (close == std::string_view::npos ? text.size() : close + 1) - i;
}

// An hour is on the 12-hour clock when the format, outside quotes, has an am/pm marker.
bool usesTwelveHourClock(std::string_view format) {
  for (size_t i = 0; i < format.size();) {
    if (format[i] == '"' || format[i] == '\'') {
      i += quotedLength(format, i);
      continue;
    }
    const std::string_view rest = format.substr(i);
    if (startsWithNoCase(rest, "am/pm") || startsWithNoCase(rest, "a/p") || startsWithNoCase(rest, "ampm")) return true;
    ++i;
  }
  return false;
}

// Meant for one run: run moves the output string out, and the settings are held by reference, so
// they must outlive the writer.
class DateTimeWriter {
 public:
  DateTimeWriter(double value, const FormatSettings& settings)
      : value_(value), parts_(decodeDateTime(value)), settings_(settings) {}

  std::string run(std::string_view format) {
    append(format.empty() ? std::string_view("c") : format, 0);
    return std::move(out_);
  }

 private:
  void number(int value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits) out_.append(digits - text.size(), '0');
    out_ += text;
  }

  void append(std::string_view format, int level) {
    // run starts at level 0, so a format named by the picture is expanded at level 1, and one
    // named by that format would be level 2 and writes nothing. This ends the recursion when a
    // format names itself.
    if (level >= kMaxNesting) return;
    // Decided separately for each format, so an am/pm marker in the outer picture doesn't change
    // the hours of a nested time format.
    const bool twelveHour = usesTwelveHourClock(format);
    // The last token that decides whether 'm' is a month or a minute; other literal
    // characters (separators, unknown letters) leave it alone.
    char lastToken = 0;
    for (size_t i = 0; i < format.size();) {
      const char c = format[i];
      const char token = upperAscii(c);
      size_t count = 1;
      while (i + count < format.size() && upperAscii(format[i + count]) == token) ++count;
      const std::string_view rest = format.substr(i);
      size_t used = count;
      bool isToken = true;
      switch (token) {
        case '"':
        case '\'': {
          used = quotedLength(format, i);
          // The size test keeps a lone quote at the very end from being taken as its own closing
          // quote, which would make the length below wrap around.
          const bool closed = used >= 2 && format[i + used - 1] == c;
          out_.append(format.substr(i + 1, used - (closed ? 2 : 1)));
          break;
        }
        case 'Y':
          // One or two letters give two digits, so 1905 becomes 05; three or more give the full
          // year.
          if (count <= 2) number(parts_.year % 100, 2);
          else number(parts_.year, 4);
          break;
        case 'M':
          // In "hh:mm" the colon leaves lastToken at 'H', so mm means minutes. In "hh mm" the
          // blank has replaced it, so mm means the month. Month names are indexed from 0, hence
          // the - 1.
          if (lastToken == 'H') number(parts_.minute, count == 1 ? 1 : 2);
          else if (count <= 2) number(parts_.month, static_cast<int>(count));
          else out_ += (count == 3 ? settings_.shortMonthNames : settings_.longMonthNames)[parts_.month - 1];
          break;
        case 'D':
          if (count <= 2) {
            number(parts_.day, static_cast<int>(count));
          } else if (count <= 4) {
            // dayOfWeek counts from 1 for Sunday, while the name tables are indexed from 0 with
            // Sunday first.
            const int weekday = dayOfWeek(value_) - 1;
            out_ += (count == 3 ? settings_.shortDayNames : settings_.longDayNames)[weekday];
          } else {
            append(count == 5 ? settings_.shortDateFormat : settings_.longDateFormat, level + 1);
          }
          break;
        case 'H': {
          // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
          const int hour = twelveHour ? (parts_.hour % 12 == 0 ? 12 : parts_.hour % 12) : parts_.hour;
          number(hour, count == 1 ? 1 : 2);
          break;
        }
        case 'N': number(parts_.minute, count == 1 ? 1 : 2); break;
        case 'S': number(parts_.second, count == 1 ? 1 : 2); break;
        case 'Z': number(parts_.millisecond, count == 1 ? 1 : 3); break;
        case 'T': append(count == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, level + 1); break;
        case 'C':
          append(settings_.shortDateFormat, level + 1);
          // Milliseconds aren't looked at: half a second past midnight still writes the date
          // alone.
          if (parts_.hour != 0 || parts_.minute != 0 || parts_.second != 0) {
            out_ += ' ';
            append(settings_.longTimeFormat, level + 1);
          }
          break;
        case 'A':
          // A marker mixes several letters, so its length comes from amPm and not from the count
          // of equal letters.
          used = amPm(rest);
          if (used == 0) {
            out_ += token;
            used = 1;
            isToken = false;
          }
          break;
        case '/':
          out_.append(count, settings_.dateSeparator);
          isToken = false;
          break;
        case ':':
          out_.append(count, settings_.timeSeparator);
          isToken = false;
          break;
        default:
          out_ += token;
          // Only one character is consumed even when several equal ones follow; the next round
          // handles the rest.
          used = 1;
          // A blank counts as a token and so ends the effect of a preceding hour on 'm'.
          isToken = token == ' ';
          break;
      }
      if (isToken) lastToken = token;
      i += used;
    }
  }

  // Writes an am/pm marker at the start of `rest`; returns its length, 0 if there is none.
  size_t amPm(std::string_view rest) {
    const bool pm = parts_.hour >= 12;
    if (startsWithNoCase(rest, "am/pm")) {
      // In "am/pm" the am part starts at offset 0 and the pm part at offset 3.
      out_.append(rest.substr(pm ? 3 : 0, 2));  // in the format's own letter case
      return 5;
    }
    if (startsWithNoCase(rest, "a/p")) {
      out_ += rest[pm ? 2 : 0];
      return 3;
    }
    if (startsWithNoCase(rest, "ampm")) {
      out_ += pm ? settings_.timePMString : settings_.timeAMString;
      return 4;
    }
    return 0;
  }

  double value_;
  DateTimeParts parts_;
  const FormatSettings& settings_;
  std::string out_;
};

}  // namespace

std::string formatDateTime(std::string_view format, double value, const FormatSettings& settings) {
  return DateTimeWriter(value, settings).run(format);
}

std::string dateToStr(double value, const FormatSettings& settings) {
  return formatDateTime(settings.shortDateFormat, value, settings);
}

std::string timeToStr(double value, const FormatSettings& settings) {
  return formatDateTime(settings.longTimeFormat, value, settings);
}

bool tryStrToDate(std::string_view text, double& value, const FormatSettings& settings) {
  return textToDate(text, value, settings);
}

bool tryStrToTime(std::string_view text, double& value, const FormatSettings& settings) {
  return textToTime(text, value, settings);
}

double strToDate(std::string_view text, const FormatSettings& settings) {
  double value = 0;
  if (!textToDate(text, value, settings)) throw EConvertError(formatMessage(Msg::SInvalidDate, text));
  return value;
}

double strToTime(std::string_view text, const FormatSettings& settings) {
  double value = 0;
  if (!textToTime(text, value, settings)) throw EConvertError(formatMessage(Msg::SInvalidTime, text));
  return value;
}

double strToDateTime(std::string_view text, const FormatSettings& settings) {
  double value = 0;
  if (!textToDateTime(text, value, settings)) throw EConvertError(formatMessage(Msg::SInvalidDateTime, text));
  return value;
}

}  // namespace rtl
