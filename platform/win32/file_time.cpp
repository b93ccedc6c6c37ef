/*
 * Converts between local times and packed 32-bit MS-DOS stamps, and opens files under an exclusive
 * lock. dateTimeToFileDate packs the bit layout that fileSetDate unpacks, so the two must change
 * together. No state is shared.
 */
#include "platform/win32/file_time.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace win32 {

int32_t dateTimeToFileDate(const std::tm& local) {
  int year = local.tm_year + 1900;
  if (year < 1980 || year > 2099) return 0;
  // 2024-03-15 10:30:45 gives date 0x586F and time 0x53D6, together 0x586F53D6.
  uint32_t date = static_cast<uint32_t>(year - 1980) << 9 | static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                  static_cast<uint32_t>(local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour) << 11 | static_cast<uint32_t>(local.tm_min) << 5 |
                  static_cast<uint32_t>(local.tm_sec / 2);
  return static_cast<int32_t>(date << 16 | time);
}

bool fileSetDate(int fd, int32_t fileDate) {
  uint32_t stamp = static_cast<uint32_t>(fileDate);
  std::tm local{};
  // The stamp counts years from 1980, tm_year from 1900.
  local.tm_year = static_cast<int>(stamp >> 25) + 80;
  local.tm_mon = static_cast<int>(stamp >> 21 & 15) - 1;
  local.tm_mday = static_cast<int>(stamp >> 16 & 31);
  local.tm_hour = static_cast<int>(stamp >> 11 & 31);
  local.tm_min = static_cast<int>(stamp >> 5 & 63);
  local.tm_sec = static_cast<int>(stamp & 31) * 2;
  // Lets mktime decide whether daylight saving applies.
  local.tm_isdst = -1;
  std::tm given = local;
  std::time_t utc = std::mktime(&local);
  // mktime normalises out-of-range fields (month 0, February 30, hour 25): such a stamp
  // names no moment.
  if (utc == -1 || local.tm_year != given.tm_year || local.tm_mon != given.tm_mon || local.tm_mday != given.tm_mday ||
      given.tm_hour > 23 || given.tm_min > 59 || given.tm_sec > 59)
    return false;
  timespec times[2] = {{0, UTIME_OMIT}, {utc, 0}};
  return ::futimens(fd, times) == 0;
}

UniqueFd openExclusive(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  // LOCK_NB makes a held lock fail at once instead of waiting; the caller then gets an invalid
  // descriptor.
  if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) fd.reset();
  return fd;
}

}  // namespace win32
