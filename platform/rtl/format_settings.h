// The locale settings that number and date text routines read, shared by the whole engine.
#pragma once

#include <array>
#include <string>

namespace rtl {

// Defaults: '.' as the decimal point, dates as day.month.year, 24-hour times, the rouble
// after the amount. Scripts may change them at run time.
struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '.';
  char timeSeparator = ':';
  std::string shortDateFormat = "dd.mm.yyyy";
  std::string longDateFormat = "d mmmm yyyy";
  std::string shortTimeFormat = "hh:nn";
  std::string longTimeFormat = "hh:nn:ss";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
  std::string currencyString = "р.";
  // CurrencyFormat 0..3 and NegCurrFormat 0..15 place the currency string and the sign.
  int currencyFormat = 3;
  int negCurrFormat = 8;
  int currencyDecimals = 2;
  // A two-digit year is read as the year within this many years before or after now.
  int twoDigitYearCenturyWindow = 50;
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> longDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

// A snapshot of the current settings (taken under a lock).
FormatSettings formatSettings();
void setFormatSettings(const FormatSettings& settings);
// The current decimal separator without copying the rest; number conversions need only this.
char decimalSeparator() noexcept;

}  // namespace rtl
