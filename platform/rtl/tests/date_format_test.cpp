/*
 * Checks date and time text both ways: formatDateTime and the ToStr functions write a day number
 * under given settings, and the StrTo functions read text back into one. The larger tables run in
 * a loop, and the text streamed into a check names the case that failed. Settings are local
 * objects passed to each call, so a field changed midway affects the later calls of that test
 * alone.
 */
#include "platform/rtl/date_format.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/rtl/date_calendar.h"
#include "platform/rtl/exceptions.h"

// Expected texts from Free Pascal (fpc -Mdelphi, SysUtils) with the same settings, except
// where a comment names the platform's rule that differs from it.
namespace rtl {
namespace {

// The month and the day have one digit and 13:04 differs on a 12-hour clock, so padding and
// markers show in the results.
const double kSample = encodeDate(2024, 3, 5) + encodeTime(13, 4, 5, 67);  // a Tuesday

// A '|' comes out unchanged, so one case can hold several patterns. A run longer than the longest
// pattern acts as that pattern: hhh gives 13 and zzzz 067. Letters that mean nothing come out
// upper-case, which makes xyz an X, the year 24 and 67 milliseconds. With default settings '/'
// becomes the '.' of dateSeparator.
TEST(FormatDateTime, EveryPattern) {
  const FormatSettings s;
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"c", "05.03.2024 13:04:05"},
      {"", "05.03.2024 13:04:05"},
      {"cc", "05.03.2024 13:04:05"},
      {"d dd ddd dddd", "5 05 Tue Tuesday"},
      {"ddddd", "05.03.2024"},
      {"dddddd", "5 March 2024"},
      {"ddddddd", "5 March 2024"},
      {"m mm mmm mmmm mmmmm", "3 03 Mar March March"},
      {"yy yyyy y yyy yyyyy", "24 2024 24 2024 2024"},
      {"h hh n nn s ss z zz zzz zzzz", "13 13 4 04 5 05 67 067 067 067"},
      {"hhh nnn sss", "13 04 05"},
      {"t", "13:04"},
      {"tt", "13:04:05"},
      {"am/pm|AM/PM|am/PM|a/p|A/P|ampm|AmPm", "pm|PM|PM|p|P|PM|PM"},
      {"h ampm", "1 PM"},
      {"hh am/pm", "01 pm"},
      {"a/p h", "p 1"},           // the marker anywhere makes the hour a 12-hour one
      {"h \"a/p\"", "13 a/p"},    // but not in quotes
      {"yyyy/mm/dd", "2024.03.05"},
      {"dddd, mmmm d", "Tuesday, March 5"},
      {"\"quoted\" 'single' text", "quoted single 13:04EX13:04"},  // other letters come out upper-case
      {"xyz", "X2467"},
      {"Ж m", "Ж 3"},
      {"\"unterminated", "unterminated"},
      {"d'x'd|d''d", "5x5|55"},
      // m right after an hour is the minute; separators and other characters keep that,
      // a blank, a quote or another token ends it.
      {"h:mm|hh:m|h.m|h-m|hxm|hmm|hmmm|h:/m", "13:04|13:4|13.4|13-4|13X4|1304|1304|13:.4"},
      {"h m|h mm|h mmm|h'x'm|h:ss:m|h:d:m|m h m|mm:ss", "13 3|13 03|13 Mar|13x3|13:05:3|13:5:3|3 13 3|03:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDateTime(c.format, kSample, s), c.text) << c.format;
}

TEST(FormatDateTime, TimesDatesAndSettings) {
  FormatSettings s;
  EXPECT_EQ(formatDateTime("c", encodeDate(2024, 3, 5), s), "05.03.2024");
  // c leaves out a time of exactly midnight, as above, but not day 0, which appears as 30.12.1899.
  EXPECT_EQ(formatDateTime("c", encodeTime(1, 2, 3, 0), s), "30.12.1899 01:02:03");
  EXPECT_EQ(formatDateTime("tt", 0, s), "00:00:00");
  EXPECT_EQ(formatDateTime("h am/pm|hh:nn ampm", encodeTime(0, 30, 0, 0), s), "12 am|12:30 AM");
  EXPECT_EQ(formatDateTime("h am/pm", encodeTime(12, 30, 0, 0), s), "12 pm");
  EXPECT_EQ(formatDateTime("h:n:s.z|hh:nn:ss.zzz", encodeTime(1, 2, 3, 4), s), "1:2:3.4|01:02:03.004");
  EXPECT_EQ(formatDateTime("yyyy|yy", encodeDate(1, 2, 3), s), "0001|01");
  // Index 2 is March in the months, counted from January, and Tuesday in the days, counted from
  // Sunday.
  s.shortMonthNames[2] = "мар";
  s.longDayNames[2] = "вторник";
  s.dateSeparator = '/';
  s.timeSeparator = '-';
  EXPECT_EQ(formatDateTime("mmm dddd d/m h:n", kSample, s), "мар вторник 5/3 13-4");
  // ampm writes the texts from the settings, so an empty one leaves nothing.
  s.timeAMString = "";
  EXPECT_EQ(formatDateTime("ampm", encodeTime(1, 0, 0, 0), s), "");
}

TEST(FormatDateTime, NestedFormatsStopTwoLevelsDown) {
  FormatSettings s;
  // The short date now refers to itself. The outer c expands it to an inner c, whose own date and
  // time come out empty around one blank; the outer blank and time follow, which gives two blanks
  // before 13:04:05.
  s.shortDateFormat = "c";
  EXPECT_EQ(formatDateTime("c", kSample, s), "  13:04:05");
  EXPECT_EQ(formatDateTime("ddddd", kSample, s), " ");
  s.longTimeFormat = "h:nn ampm";
  EXPECT_EQ(formatDateTime("c", kSample, s), "  1:04 PM");
  EXPECT_EQ(formatDateTime("tt", kSample, s), "1:04 PM");
}

TEST(DateToStr, ShortDateAndLongTime) {
  const FormatSettings s;
  EXPECT_EQ(dateToStr(kSample, s), "05.03.2024");
  EXPECT_EQ(timeToStr(kSample, s), "13:04:05");
  // Day -1 with a quarter day: the fraction counts forward from midnight even below zero.
  EXPECT_EQ(dateToStr(-1.25, s), "29.12.1899");
  EXPECT_EQ(timeToStr(-1.25, s), "06:00:00");
  EXPECT_THROW(dateToStr(1e10, s), EInvalidOp);
}

// Text without a year takes the current one, so the expectation follows the local clock; tm_year
// counts from 1900.
int thisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

TEST(StrToDate, ReadsTheShortDateFormatsOrder) {
  FormatSettings s;
  struct Case {
    const char* text;
    int year, month, day;  // year 0: not a date
  } cases[] = {
      {"05.03.2024", 2024, 3, 5},
      {"5.3.2024", 2024, 3, 5},
      {" 5.3.2024 ", 2024, 3, 5},
      {"5 . 3 . 2024", 2024, 3, 5},
      {"5.3.2024.", 2024, 3, 5},
      {"5.3.24", 2024, 3, 5},
      {"5.3.80", 1980, 3, 5},
      {"5.3.0", 2000, 3, 5},
      {"5.3", thisYear(), 3, 5},
      {"31.02.2024", 0, 0, 0},
      {"0.0.2024", 0, 0, 0},
      {"5.13.2024", 0, 0, 0},
      {"5/3/2024", 0, 0, 0},
      {"", 0, 0, 0},
      {"05.03.2024 10:00", 0, 0, 0},
      {"5.3.-2024", 0, 0, 0},
      {"5", 0, 0, 0},          // two numbers at least (Free Pascal takes the current month)
      {"5.3.02024", 0, 0, 0},  // four digits at most (Free Pascal reads five)
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(tryStrToDate(c.text, value, s), c.year != 0) << c.text;
    if (c.year != 0) {
      EXPECT_EQ(value, encodeDate(c.year, c.month, c.day)) << c.text;
    }
  }
  // The order comes from the format and the separator from dateSeparator, so the '/' in the format
  // matches '-' in the text. Two numbers are then month and day.
  s.shortDateFormat = "yyyy/mm/dd";
  s.dateSeparator = '-';
  s.twoDigitYearCenturyWindow = 0;  // no window: the current century
  EXPECT_EQ(strToDate("2024-3-5", s), encodeDate(2024, 3, 5));
  EXPECT_EQ(strToDate("80-3-5", s), encodeDate(thisYear() / 100 * 100 + 80, 3, 5));
  EXPECT_EQ(strToDate("3-5", s), encodeDate(thisYear(), 3, 5));
}

// 12:00 AM is midnight, and a marker may stand before or after the time; hour 13 with PM is
// refused.
TEST(StrToTime, HoursMinutesSecondsAndMarkers) {
  FormatSettings s;
  struct Case {
    const char* text;
    int hour, minute, second, msec;  // hour -1: not a time
  } cases[] = {
      {"13:04:05", 13, 4, 5, 0},    {"13:04", 13, 4, 0, 0},        {"13", 13, 0, 0, 0},
      {" 13:04 ", 13, 4, 0, 0},     {"1:2:3", 1, 2, 3, 0},         {"0:0", 0, 0, 0, 0},
      {"13:04:05.123", 13, 4, 5, 123}, {"1:04 PM", 13, 4, 0, 0},   {"1:04PM", 13, 4, 0, 0},
      {"12:00 AM", 0, 0, 0, 0},     {"12:00 am", 0, 0, 0, 0},      {"PM 1:04", 13, 4, 0, 0},
      {"25:00", -1, 0, 0, 0},       {"13:60", -1, 0, 0, 0},        {"13:00 PM", -1, 0, 0, 0},
      {"", -1, 0, 0, 0},            {"13:04:05:07", -1, 0, 0, 0},  {"13:04:05.1234", -1, 0, 0, 0},
      {"13:04 x", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(tryStrToTime(c.text, value, s), c.hour >= 0) << c.text;
    if (c.hour >= 0) {
      EXPECT_EQ(value, encodeTime(c.hour, c.minute, c.second, c.msec)) << c.text;
    }
  }
  s.timeAMString = "утра";
  s.timePMString = "вечера";
  EXPECT_EQ(strToTime("7:30 вечера", s), encodeTime(19, 30, 0, 0));
  EXPECT_EQ(strToTime("7:30 PM", s), encodeTime(19, 30, 0, 0));  // the English markers always work
}

TEST(StrToDateTime, DatesTimesAndTheirErrors) {
  const FormatSettings s;
  EXPECT_EQ(strToDateTime("05.03.2024 13:04:05", s), encodeDate(2024, 3, 5) + encodeTime(13, 4, 5, 0));
  EXPECT_EQ(strToDateTime("05.03.2024 1:04 pm", s), encodeDate(2024, 3, 5) + encodeTime(13, 4, 0, 0));
  // A time alone belongs to day 0, so the result is the bare fraction.
  EXPECT_EQ(strToDateTime("13:04", s), encodeTime(13, 4, 0, 0));
  struct Case {
    double (*parse)(std::string_view, const FormatSettings&);
    const char* text;
    const char* message;
  } cases[] = {
      {strToDate, "31.02.2024", "'31.02.2024' - неправильная дата"},
      {strToTime, "25:00", "'25:00' - неправильное время"},
      {strToDateTime, "05.03.2024 x", "'05.03.2024 x' - неправильные дата и время"},
      {strToDateTime, "", "'' - неправильные дата и время"},
  };
  for (const Case& c : cases) {
    try {
      c.parse(c.text, s);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << c.text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
}  // namespace rtl
