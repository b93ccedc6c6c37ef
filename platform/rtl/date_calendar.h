// The calendar routines: EncodeDate, EncodeTime, DecodeDate, DecodeTime, DayOfWeek, IncMonth.
#pragma once

#include "platform/rtl/date_text.h"

namespace rtl {

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// EConvertError with SDateEncodeError or STimeEncodeError for values out of range.
double encodeDate(int year, int month, int day);
double encodeTime(int hour, int minute, int second, int millisecond);
void decodeDate(double value, int& year, int& month, int& day);
void decodeTime(double value, int& hour, int& minute, int& second, int& millisecond);
// 1 = Sunday .. 7 = Saturday.
int dayOfWeek(double value);
// Moves the date by whole months, the day cut to the month's length; the time stays.
double incMonth(double value, int months);

}  // namespace rtl
