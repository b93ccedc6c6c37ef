// The locale settings that number and date text routines read, shared by the whole process.
#pragma once

#include <string>

namespace rtl {

// Defaults: '.' as the decimal point, dates as day.month.year, 24-hour times. Scripts may
// change them at run time.
struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '.';
  char timeSeparator = ':';
  std::string shortDateFormat = "dd.mm.yyyy";
  std::string longTimeFormat = "hh:nn:ss";
  std::string timeAMString = "AM";
  std::string timePMString = "PM";
};

// A snapshot of the current settings (taken under a lock).
FormatSettings formatSettings();
void setFormatSettings(const FormatSettings& settings);
// The current decimal separator without copying the rest; number conversions need only this.
char decimalSeparator() noexcept;

}  // namespace rtl
