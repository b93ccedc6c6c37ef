// Date and time: encoding, time stamps, the system time record, the clock, and text both
// ways with the locale's formats; and the DOS date-time of files.
#include <sys/time.h>

#include <cmath>
#include <ctime>

#include "platform/rtl/date_calendar.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/exceptions.h"
#include "script_library/sysutils_dates.h"
#include "script_library/sysutils_groups.h"
#include "script_library/sysutils_records.h"

namespace script_library::sysutils {

namespace {

using automation::ComPtr;
using automation::IDispatch;
using automation::Variant;

// 24 * 60 * 60 * 1000. The 64-bit type matters: a present-day date times this is about 6e13, far
// beyond 32 bits.
constexpr int64_t kMSecsPerDay = 86400000;
constexpr int32_t kDateDelta = 693594;  // days from 1 January of the year 1 to 30 December 1899, plus one

// Splits a date into a day number and the milliseconds within that day. 1.25 becomes 108000000 ms,
// so Date is 693595 and Time is 21600000, six o'clock. The range test is written as a negation so
// that NaN, which fails every comparison, is refused too.
ComPtr<IDispatch> DateTimeToTimeStamp(double value) {
  // Rounding a value this far out of range fails on the processor as an invalid operation.
  if (!(std::fabs(value) < 1e10)) throw rtl::EInvalidOp(std::string(rtl::messageText(rtl::Msg::SInvalidOp)));
  // Rounded, not cut off: most times have no exact binary fraction, and cutting could lose a
  // millisecond.
  auto total = static_cast<int64_t>(std::llround(value * kMSecsPerDay));
  // The time part of a date before day zero still counts forward, so it is taken from the absolute
  // total. -1.25 gives Date 693593 and Time 21600000, the same six o'clock.
  TTimeStamp stamp{static_cast<int32_t>(std::llabs(total) % kMSecsPerDay),
                   static_cast<int32_t>(kDateDelta + total / kMSecsPerDay)};
  return wrapRecord<TTimeStampWrapper>(stamp);
}

// Reverses DateTimeToTimeStamp. An argument in which recordIn finds no time stamp gives 0.
double TimeStampToDateTime(const Variant& stamp) {
  const TTimeStamp* s = recordIn<TTimeStampWrapper>(stamp);
  if (!s) return 0;
  int64_t total = (static_cast<int64_t>(s->Date) - kDateDelta) * kMSecsPerDay;
  // Before day zero the time moves the value away from zero: Date 693593 with Time 21600000 gives
  // -86400000 - 21600000, which is -1.25.
  total += total >= 0 ? s->Time : -static_cast<int64_t>(s->Time);
  return static_cast<double>(total) / kMSecsPerDay;
}

// Here the milliseconds count from day 0 of the stamp's own numbering, so kDateDelta plays no
// part: 86400001 gives Date 1 and Time 1.
ComPtr<IDispatch> MSecsToTimeStamp(vcl::Comp msecs) {
  int64_t days = msecs.Value / kMSecsPerDay;
  TTimeStamp stamp{static_cast<int32_t>(msecs.Value - days * kMSecsPerDay), static_cast<int32_t>(days)};
  return wrapRecord<TTimeStampWrapper>(stamp);
}

vcl::Comp TimeStampToMSecs(const Variant& stamp) {
  const TTimeStamp* s = recordIn<TTimeStampWrapper>(stamp);
  if (!s) return vcl::Comp{0};
  // The cast comes before the multiplication, which would overflow in 32 bits.
  return vcl::Comp{static_cast<int64_t>(s->Date) * kMSecsPerDay + s->Time};
}

double EncodeDate(uint16_t year, uint16_t month, uint16_t day) { return rtl::encodeDate(year, month, day); }
double EncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t msec) {
  return rtl::encodeTime(hour, minute, second, msec);
}
void DecodeDate(double value, uint16_t& year, uint16_t& month, uint16_t& day) {
  // The calendar routine fills int references, which cannot bind to the script's 16-bit variables,
  // hence the locals.
  int y, m, d;
  rtl::decodeDate(value, y, m, d);
  year = static_cast<uint16_t>(y), month = static_cast<uint16_t>(m), day = static_cast<uint16_t>(d);
}
void DecodeTime(double value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& msec) {
  int h, n, s, z;
  rtl::decodeTime(value, h, n, s, z);
  hour = static_cast<uint16_t>(h), minute = static_cast<uint16_t>(n), second = static_cast<uint16_t>(s),
  msec = static_cast<uint16_t>(z);
}

// Fills the script's record in place; without such a record nothing happens. The weekday is the
// third field, ahead of the day, and is one less than what dayOfWeek returns.
void DateTimeToSystemTime(double value, const Variant& target) {
  TSystemTime* t = recordIn<TSystemTimeWrapper>(target);
  if (!t) return;
  rtl::DateTimeParts p = rtl::decodeDateTime(value);
  *t = TSystemTime{static_cast<uint16_t>(p.year), static_cast<uint16_t>(p.month),
                   static_cast<uint16_t>(rtl::dayOfWeek(value) - 1), static_cast<uint16_t>(p.day),
                   static_cast<uint16_t>(p.hour), static_cast<uint16_t>(p.minute), static_cast<uint16_t>(p.second),
                   static_cast<uint16_t>(p.millisecond)};
}

// The weekday in the record is ignored; year, month and day alone decide the date.
double SystemTimeToDateTime(const Variant& source) {
  const TSystemTime* t = recordIn<TSystemTimeWrapper>(source);
  if (!t) return 0;
  double date = rtl::encodeDate(t->wYear, t->wMonth, t->wDay);
  double time = rtl::encodeTime(t->wHour, t->wMinute, t->wSecond, t->wMilliseconds);
  // A negative date takes its time away from zero: date -1 at 06:00 is -1.25, not -0.75.
  return date >= 0 ? date + time : date - time;
}

int32_t DayOfWeek(double value) { return rtl::dayOfWeek(value); }

// The local clock, to the millisecond.
double localNow() {
  // Seconds and microseconds come from one reading, so the millisecond belongs to the second it is
  // joined to.
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0. A leap second can show as 60 and is held at 59.
  return rtl::encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         rtl::encodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(now.tv_usec / 1000));
}
double Now() { return localNow(); }
double Date() { return std::floor(localNow()); }
double Time() {
  // One reading serves both terms. With two, midnight falling between them would give a negative
  // time.
  double now = localNow();
  return now - std::floor(now);
}

double IncMonth(double value, int32_t months) { return rtl::incMonth(value, months); }
bool IsLeapYear(uint16_t year) { return rtl::isLeapYear(year); }
// The settings are fetched on each call, here and in the routines below, not kept from an earlier
// one.
AnsiString DateToStr(double value) { return text(rtl::dateToStr(value, rtl::formatSettings())); }
AnsiString TimeToStr(double value) { return text(rtl::timeToStr(value, rtl::formatSettings())); }
AnsiString DateTimeToStr(double value) { return text(rtl::dateTimeToStr(value, rtl::formatSettings())); }
double StrToDate(const AnsiString& s) { return rtl::strToDate(s.view(), rtl::formatSettings()); }
double StrToTime(const AnsiString& s) { return rtl::strToTime(s.view(), rtl::formatSettings()); }
double StrToDateTime(const AnsiString& s) { return rtl::strToDateTime(s.view(), rtl::formatSettings()); }
AnsiString FormatDateTime(const AnsiString& format, double value) {
  return text(rtl::formatDateTime(format.view(), value, rtl::formatSettings()));
}
void DateTimeToString(AnsiString& result, const AnsiString& format, double value) {
  // The new text is complete before result is assigned, so result and format may be the same
  // variable.
  result = FormatDateTime(format, value);
}

double FileDateToDateTime(int32_t fileDate) { return fileDateToDateTime(fileDate); }
int32_t DateTimeToFileDate(double value) { return dateTimeToFileDate(value); }

}  // namespace

// Unpacks, from the top bit down, 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6
// of minute and 5 of two-second steps. 58A16C4F hex is 1 May 2024, 13:34:30.
double fileDateToDateTime(int32_t fileDate) {
  auto d = static_cast<uint32_t>(fileDate);
  int year = static_cast<int>((d >> 25) & 0x7F) + 1980, month = static_cast<int>((d >> 21) & 0x0F),
      day = static_cast<int>((d >> 16) & 0x1F);
  int hour = static_cast<int>((d >> 11) & 0x1F), minute = static_cast<int>((d >> 5) & 0x3F),
      second = static_cast<int>(d & 0x1F) * 2;
  return rtl::encodeDate(year, month, day) + rtl::encodeTime(hour, minute, second, 0);
}

int32_t dateTimeToFileDate(double value) {
  rtl::DateTimeParts p = rtl::decodeDateTime(value);
  // Seven bits of year reach from 1980 to 1980 + 127; any other year gives 0.
  if (p.year < 1980 || p.year > 2107) return 0;
  uint32_t date = static_cast<uint32_t>(p.year - 1980) << 9 | static_cast<uint32_t>(p.month) << 5 |
                  static_cast<uint32_t>(p.day);
  // Odd seconds are lost: 31 is stored as 15 and reads back as 30.
  uint32_t time = static_cast<uint32_t>(p.hour) << 11 | static_cast<uint32_t>(p.minute) << 5 |
                  static_cast<uint32_t>(p.second / 2);
  // From 2044 on the year sets the top bit, so the result is negative. Packing in unsigned
  // arithmetic keeps the shifts well defined.
  return static_cast<int32_t>(date << 16 | time);
}

// Packs a time_t, in local time, the same way as dateTimeToFileDate, but reports a time it cannot
// express as -1, not 0.
int32_t fileDateOf(time_t when) {
  tm local{};
  if (!localtime_r(&when, &local)) return -1;
  if (local.tm_year + 1900 < 1980 || local.tm_year + 1900 > 2107) return -1;
  // tm_year counts from 1900, so subtracting 80 gives years since 1980: 2024 is 124, stored as 44.
  uint32_t date = static_cast<uint32_t>(local.tm_year - 80) << 9 | static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                  static_cast<uint32_t>(local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour) << 11 | static_cast<uint32_t>(local.tm_min) << 5 |
                  static_cast<uint32_t>(std::min(local.tm_sec, 59) / 2);
  return static_cast<int32_t>(date << 16 | time);
}

// Turns a packed local date into a time_t. When a field is refused the result is false and when
// keeps its old value.
bool timeOfFileDate(int32_t fileDate, time_t& when) {
  auto d = static_cast<uint32_t>(fileDate);
  tm local{};
  local.tm_year = static_cast<int>((d >> 25) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((d >> 21) & 0x0F) - 1;
  local.tm_mday = static_cast<int>((d >> 16) & 0x1F);
  local.tm_hour = static_cast<int>((d >> 11) & 0x1F);
  local.tm_min = static_cast<int>((d >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(d & 0x1F) * 2;
  // Lets mktime work out whether daylight saving applies on that date; 0 would put summer times an
  // hour off.
  local.tm_isdst = -1;
  // mktime carries fields over instead of refusing them, so month 0 would quietly become December
  // of the year before. The packed bits can also hold hour 31, minute 63 or second 62, which are
  // refused here.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 || local.tm_min > 59 ||
      local.tm_sec > 59)
    return false;
  when = mktime(&local);
  // -1 can only mean failure, since the packed years begin at 1980, after the epoch.
  return when != static_cast<time_t>(-1);
}

// Only the two forms that work on script dates are registered; fileDateOf and timeOfFileDate deal
// in time_t and serve C++ callers.
void registerFileDates(LibraryUnit& unit) {
  unit.routine("FileDateToDateTime", &FileDateToDateTime);
  unit.routine("DateTimeToFileDate", &DateTimeToFileDate);
}

void registerDateAndTime(LibraryUnit& unit) {
  unit.routine("DateTimeToTimeStamp", &DateTimeToTimeStamp);
  unit.routine("TimeStampToDateTime", &TimeStampToDateTime);
  unit.routine("MSecsToTimeStamp", &MSecsToTimeStamp);
  unit.routine("TimeStampToMSecs", &TimeStampToMSecs);
  unit.routine("EncodeDate", &EncodeDate);
  unit.routine("EncodeTime", &EncodeTime);
  unit.routine("DecodeDate", &DecodeDate);
  unit.routine("DecodeTime", &DecodeTime);
  unit.routine("DateTimeToSystemTime", &DateTimeToSystemTime);
  unit.routine("SystemTimeToDateTime", &SystemTimeToDateTime);
  unit.routine("DayOfWeek", &DayOfWeek);
  unit.routine("Date", &Date);
  unit.routine("Time", &Time);
  unit.routine("Now", &Now);
  unit.routine("IncMonth", &IncMonth);
  unit.routine("IsLeapYear", &IsLeapYear);
  unit.routine("DateToStr", &DateToStr);
  unit.routine("TimeToStr", &TimeToStr);
  unit.routine("DateTimeToStr", &DateTimeToStr);
  unit.routine("StrToDate", &StrToDate);
  unit.routine("StrToTime", &StrToTime);
  unit.routine("StrToDateTime", &StrToDateTime);
  unit.routine("FormatDateTime", &FormatDateTime);
  unit.routine("DateTimeToString", &DateTimeToString);
}

}  // namespace script_library::sysutils
