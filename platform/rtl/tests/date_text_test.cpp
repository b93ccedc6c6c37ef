/*
 * Pins the day-count form of dates, where whole days run from 30.12.1899 and the fraction is the
 * time of day. Literal day numbers check the encoding first, then decoding, writing and reading
 * are checked on top of it. The later tests build their expected values with dateOf and
 * tryEncodeTime, so a broken encoding shows up in them as well.
 */
#include "platform/rtl/date_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

// A refused date is recorded as a failure, but the test goes on with whatever v then holds.
double dateOf(int y, int m, int d) {
  double v = 0;
  EXPECT_TRUE(tryEncodeDate(y, m, d, v));
  return v;
}

TEST(DateEncoding, CountsDaysFromTheEpoch) {
  EXPECT_EQ(dateOf(1899, 12, 30), 0);
  EXPECT_EQ(dateOf(1900, 1, 1), 2);
  EXPECT_EQ(dateOf(2024, 3, 5), 45356);
  // From 1.1.1800 to 1.1.1900 there are 100 * 365 + 24 leap days = 36524 days, and 2 - 36524 =
  // -36522.
  EXPECT_EQ(dateOf(1800, 1, 1), -36522);
  double v = 0;
  EXPECT_FALSE(tryEncodeDate(2023, 2, 29, v));
  EXPECT_TRUE(tryEncodeDate(2000, 2, 29, v));
  EXPECT_FALSE(tryEncodeTime(24, 0, 0, 0, v));
}

TEST(DateDecoding, RoundsToTheMillisecondAndCountsNegativeTimesForward) {
  DateTimeParts t = decodeDateTime(45356 + 0.5);
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hour, 12);
  // The fraction counts forward from midnight even below zero: -1 is the 29th and 0.25 is 06:00.
  // Taking the floor would give -2 and 18:00 instead.
  t = decodeDateTime(-1.25);  // 1899-12-29 06:00
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 6);
  t = decodeDateTime(1 - 1e-10);  // rounds to the next midnight
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 0);
  // Both ends of the range keep their whole day: -693593.5 is noon of 1.1.0001, half a day past
  // its midnight.
  EXPECT_EQ(decodeDateTime(2958465.5).year, 9999);
  EXPECT_EQ(decodeDateTime(-693593.5).year, 1);
  for (double outside : {2958466.0, -693594.5, 1e300, std::nan("")}) EXPECT_THROW(decodeDateTime(outside), EInvalidOp) << outside;
}

TEST(DateTimeToStr, DateThenTimeUnlessMidnight) {
  FormatSettings s;
  double time = 0;
  ASSERT_TRUE(tryEncodeTime(13, 4, 5, 0, time));
  EXPECT_EQ(dateTimeToStr(dateOf(2024, 3, 5) + time, s), "05.03.2024 13:04:05");
  EXPECT_EQ(dateTimeToStr(dateOf(2024, 3, 5), s), "05.03.2024");
  EXPECT_EQ(dateTimeToStr(0.5, s), "30.12.1899 12:00:00");
  s.shortDateFormat = "m/d/yy";
  s.dateSeparator = '-';
  s.longTimeFormat = "h:mm ampm";
  // The "/" of the format is replaced by dateSeparator, and "ampm" turns hour 13 into 1 with PM
  // after it.
  EXPECT_EQ(dateTimeToStr(dateOf(2024, 3, 5) + time, s), "3-5-24 1:04 PM");
  EXPECT_EQ(formatDateTimeText("yyyy'y' \"hh\" zzz", dateOf(2024, 3, 5), s), "2024y hh 000");
}

TEST(TextToDateTime, ReadsDatesTimesAndBoth) {
  FormatSettings s;
  double time = 0;
  ASSERT_TRUE(tryEncodeTime(13, 4, 5, 0, time));
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"05.03.2024", true, dateOf(2024, 3, 5)},
      {" 5.3.2024 13:04:05 ", true, dateOf(2024, 3, 5) + time},
      {"13:04:05", true, time},
      {"1:04:05 PM", true, time},
      {"5.3.80", true, dateOf(1980, 3, 5)},
      {"31.02.2024", false, 0},
      {"05.03.2024 25:00", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"05.03.2024 x", false, 0},
  };
  for (const Case& c : cases) {
    // A value no row expects, so a parser that reports success without storing a result is caught.
    double value = -99;
    EXPECT_EQ(textToDateTime(c.text, value, s), c.ok) << c.text;
    if (c.ok) {
      // 1e-9 of a day is about 86 microseconds, well below the millisecond that times are kept to.
      EXPECT_NEAR(value, c.value, 1e-9) << c.text;
    }
  }
}

}  // namespace
}  // namespace rtl
