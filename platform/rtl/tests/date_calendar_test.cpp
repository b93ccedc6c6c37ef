/*
 * Checks the calendar functions on day numbers whose whole part counts days from 30 December 1899
 * and whose fraction is the time of day, with stress on leap years, days before zero and the ends
 * of the calendar.
 */
#include "platform/rtl/date_calendar.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/rtl/exceptions.h"

// Expected values from Free Pascal (fpc -Mdelphi, SysUtils), except where noted.
namespace rtl {
namespace {

TEST(Calendar, EncodeAndDecode) {
  EXPECT_DOUBLE_EQ(encodeTime(23, 59, 59, 999), 0.999999988425926);
  EXPECT_EQ(encodeDate(9999, 12, 31), 2958465);
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
  decodeDate(45356.75, y, m, d);
  decodeTime(45356.75, h, n, s, z);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{2024, 3, 5, 18, 0, 0, 0}));
  // Caught by hand because the message text is checked too, not only the type.
  try {
    encodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.message(), "Неправильный аргумент для преобразования в дату");
  }
  try {
    encodeTime(24, 0, 0, 0);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.message(), "Неправильный аргумент для преобразования во время");
  }
  EXPECT_TRUE(isLeapYear(2000) && isLeapYear(2024));
  EXPECT_FALSE(isLeapYear(1900) || isLeapYear(2023));
}

TEST(Calendar, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(dayOfWeek(encodeDate(2024, 3, 3)), 1);
  // Day 0 was a Saturday, the seventh day when Sunday is 1.
  EXPECT_EQ(dayOfWeek(0), 7);
  EXPECT_EQ(dayOfWeek(-1), 6);
  // The fraction of a negative value doesn't move the date: -1.5 is noon of day -1.
  EXPECT_EQ(dayOfWeek(-1.5), 6);
  EXPECT_EQ(dayOfWeek(encodeDate(1, 1, 1)), 2);
  EXPECT_EQ(dayOfWeek(1 - 1e-10), 1);  // rounds to the next midnight, as decoding does
}

TEST(Calendar, IncMonthCutsTheDayAndKeepsTheTime) {
  EXPECT_EQ(incMonth(encodeDate(2024, 1, 31), 1), encodeDate(2024, 2, 29));
  EXPECT_EQ(incMonth(encodeDate(2024, 3, 31), -13), encodeDate(2023, 2, 28));
  EXPECT_EQ(incMonth(encodeDate(2024, 3, 15), 120), encodeDate(2034, 3, 15));
  // -1.25 is 29 December 1899 at 06:00; a month later is day 30, with the quarter day added again.
  EXPECT_DOUBLE_EQ(incMonth(-1.25, 1), 30.25);
  EXPECT_DOUBLE_EQ(incMonth(45356.75, 0), 45356.75);
  // Free Pascal returns 0 here; leaving the calendar is an encoding error.
  EXPECT_THROW(incMonth(encodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(incMonth(encodeDate(1, 1, 1), -1), EConvertError);
  EXPECT_THROW(incMonth(0, std::numeric_limits<int>::min()), EConvertError);
}

}  // namespace
}  // namespace rtl
