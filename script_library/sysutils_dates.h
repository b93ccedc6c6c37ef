// The 32-bit DOS date-time that file routines speak, converted to TDateTime and time_t.
#pragma once

#include <cstdint>
#include <ctime>

namespace script_library::sysutils {

// EConvertError for a value that holds no valid date or time.
double fileDateToDateTime(int32_t fileDate);
// 0 for dates outside 1980 to 2107.
int32_t dateTimeToFileDate(double value);
// The DOS date-time of a file time in local time; -1 outside the years it can hold.
int32_t fileDateOf(time_t when);
bool timeOfFileDate(int32_t fileDate, time_t& when);

}  // namespace script_library::sysutils
