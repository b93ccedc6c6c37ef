// File times: MS-DOS date and time stamps and the last-write time of an open file.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>

#include "platform/win32/unique_fd.h"

namespace win32 {

// DateTimeToFileDate: a local date and time as an MS-DOS stamp, the date in the high
// word and the time in the low word (two-second steps, seconds rounded down); 0 for a
// year outside 1980..2099.
int32_t dateTimeToFileDate(const std::tm& local);

// FileSetDate: sets the last-write time of the open file to the MS-DOS stamp, read as
// local time; the last-access time stays. False, with the file untouched, when the stamp
// is no valid date and time (0 among them) or the time cannot be set.
bool fileSetDate(int fd, int32_t fileDate);

// Opens an existing file for reading and writing, sharing it with nobody: fails when
// another opener holds a lock on it. The lock lasts as long as the descriptor.
UniqueFd openExclusive(const std::filesystem::path& path);

}  // namespace win32
