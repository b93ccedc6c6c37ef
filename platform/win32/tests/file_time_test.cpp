/*
 * Checks the conversion between calendar times and packed DOS date stamps, the setting of a file's
 * write time from such a stamp, and the exclusive opening of files. localTime builds the input and
 * stamp packs the expected value independently of the tested code. The file tests work on real
 * files in a temporary directory, under a fixed time zone, so that local and UTC results differ by
 * a known amount.
 */
#include "platform/win32/file_time.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The date fills the high 16 bits and the time the low 16, with seconds halved. 1 January 1980
// gives 0<<9 | 1<<5 | 1 = 0x21, so midnight that day is 0x00210000. The unsigned cast lets years
// from 2044 on reach the top bit, which makes the stamp negative.
int32_t stamp(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<int32_t>(static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day) << 16 |
                              (hour << 11 | minute << 5 | second / 2));
}

TEST(DateTimeToFileDate, PacksTwoSecondStepsWithinTheDosYears) {
  struct Case {
    std::tm local;
    int32_t expected;
  };
  // An odd second is rounded down (13 becomes 12), and years outside 1980 to 2099 give 0.
  const Case cases[] = {
      {localTime(1980, 1, 1, 0, 0, 0), 0x00210000},
      {localTime(2026, 12, 20, 20, 47, 13), stamp(2026, 12, 20, 20, 47, 12)},
      {localTime(2099, 12, 31, 23, 59, 59), static_cast<int32_t>(0xEF9FBF7Du)},
      {localTime(1979, 12, 31, 23, 59, 59), 0},
      {localTime(2100, 1, 1, 0, 0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local.tm_year + 1900);
    EXPECT_EQ(dateTimeToFileDate(c.local), c.expected);
  }
}

class FileSetDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // POSIX reads "UTC-3" as three hours east of UTC.
    tzset();
    testing::writeFile(file, "log");
    // Access time first, then write time; they differ so that a test can tell which one was
    // changed.
    timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    fd = UniqueFd(::open(file.c_str(), O_RDWR));
  }
  struct stat status() const {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st;
  }

  // Declared first, so TZ is already set when SetUp calls tzset.
  ScopedEnv tz{"TZ", "UTC-3"};
  TempDir dir;
  std::filesystem::path file = dir / "binlog";
  UniqueFd fd;
};

TEST_F(FileSetDateTest, SetsTheLastWriteTimeFromLocalTimeAndKeepsTheAccessTime) {
  ASSERT_TRUE(fileSetDate(fd.get(), stamp(2001, 2, 3, 4, 5, 6)));
  // 04:05:06 three hours east of Greenwich is 01:05:06 UTC.
  std::tm utc = localTime(2001, 2, 3, 1, 5, 6);
  EXPECT_EQ(status().st_mtime, timegm(&utc));
  EXPECT_EQ(status().st_atime, 1000000000);
}

TEST_F(FileSetDateTest, LeavesTheFileAloneForAStampThatNamesNoMoment) {
  // The wrong values still fit their bit fields, so none spills into its neighbour: month 13 in
  // four bits, minute 60 in six. The last stamp holds 30 two-second steps, which would be second
  // 60.
  const int32_t invalid[] = {0, stamp(2001, 13, 1, 0, 0, 0), stamp(2001, 2, 30, 0, 0, 0), stamp(2001, 2, 3, 24, 0, 0),
                             stamp(2001, 2, 3, 0, 60, 0), static_cast<int32_t>(stamp(2001, 2, 3, 0, 0, 0) | 30)};
  for (int32_t value : invalid) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(fileSetDate(fd.get(), value));
    EXPECT_EQ(status().st_mtime, 1100000000);
  }
}

TEST(OpenExclusive, OpensAnExistingFileThatNobodyElseHolds) {
  TempDir dir;
  testing::writeFile(dir / "log", "x");
  EXPECT_FALSE(openExclusive(dir / "missing").valid());
  EXPECT_FALSE(openExclusive(dir.path()).valid());
  UniqueFd first = openExclusive(dir / "log");
  EXPECT_TRUE(first.valid());
  EXPECT_FALSE(openExclusive(dir / "log").valid());
  first.reset();
  UniqueFd other(::open((dir / "log").c_str(), O_RDONLY));
  // Even a shared lock held through a read-only descriptor must make the exclusive open fail.
  ASSERT_EQ(::flock(other.get(), LOCK_SH), 0);
  EXPECT_FALSE(openExclusive(dir / "log").valid());
  other.reset();
  EXPECT_TRUE(openExclusive(dir / "log").valid());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace win32
