/*
 * Calls the SysUtils routines that depend on memory, the clock and the operating system through
 * callGlobal and errorOf, and compares the text these return. Results carry a type prefix, so a
 * value that varies from run to run is checked by its prefix, cut out of the text, or compared
 * within bounds.
 */
#include <cerrno>
#include <cstring>

#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

TEST_F(SysutilsTest, AllocMemGivesZeroedBlocksThatCompareEqual) {
  EXPECT_EQ(callGlobal("AllocMem", {num(0)}), "int64:0");
  std::string first = callGlobal("AllocMem", {num(16)}), second = callGlobal("AllocMem", {num(16)});
  // rfind from position 0 matches only a leading prefix; substr(6) below then drops the six
  // characters of "int64:" to leave the address.
  ASSERT_EQ(first.rfind("int64:", 0), 0u);
  ASSERT_NE(first, "int64:0");
  VariantHolder a = VariantHolder::adopt(Variant::fromInt64(std::stoll(first.substr(6))));
  VariantHolder b = VariantHolder::adopt(Variant::fromInt64(std::stoll(second.substr(6))));
  EXPECT_EQ(callGlobal("CompareMem", {a, b, num(16)}), "bool:true");
  EXPECT_EQ(callGlobal("CompareMem", {a, b, num(0)}), "bool:true");
  // -1 arrives as the Cardinal 4294967295, beyond what a block may hold.
  EXPECT_EQ(errorOf("AllocMem", {num(-1)}),
            "EOutOfMemory: Кончилась память");
}

TEST_F(SysutilsTest, SystemRoutinesAnswerFromThisSystem) {
  EXPECT_EQ(callGlobal("SysErrorMessage", {num(ENOENT)}), std::string("str:") + std::strerror(ENOENT));
  EXPECT_EQ(callGlobal("GetLocaleStr", {num(1049), num(3), str("dflt")}), "str:dflt");
  // The default goes in as a string but comes back as a character code: 44 is the comma.
  EXPECT_EQ(callGlobal("GetLocaleChar", {num(1049), num(3), str(",")}), "int:44");
  EXPECT_EQ(callGlobal("Beep"), "empty");
  EXPECT_NE(callGlobal("GetCurrentDir"), "str:");
  EXPECT_EQ(callGlobal("SetCurrentDir", {str("/no/such/dir")}), "bool:false");
  EXPECT_EQ(callGlobal("DiskFree", {num(0)}).rfind("int64:", 0), 0u);
  EXPECT_NE(callGlobal("DiskSize", {num(0)}), "int64:-1");
  // Both error routines read errno, so it is set right before each call: 0 gives the general text,
  // ENOENT the text with code 2.
  errno = 0;
  EXPECT_EQ(errorOf("RaiseLastWin32Error", {}), "EWin32Error: A Win32 API function failed");
  errno = ENOENT;
  EXPECT_EQ(errorOf("Win32Check", {boolean(false)}),
            std::string("EWin32Error: Ошибка Win32.  Код: 2.\n") + std::strerror(ENOENT));
}

TEST_F(SysutilsTest, TheClockReadsToday) {
  std::string nowText = callGlobal("Now"), dateText = callGlobal("Date"), timeText = callGlobal("Time");
  double n = std::stod(nowText.substr(7)), d = std::stod(dateText.substr(7)), t = std::stod(timeText.substr(7));
  EXPECT_GT(d, 43831);  // after 1 January 2020
  EXPECT_GE(n, d);
  EXPECT_LT(n - d, 1.0001);
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 1);
}

}  // namespace
}  // namespace script_library::testing
