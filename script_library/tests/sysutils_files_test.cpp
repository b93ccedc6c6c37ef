/*
 * Checks the file routines by calling them by name through the registry and comparing each result
 * as text with its type in front. A table covers the handling of names and some inputs that must
 * fail, without needing files of its own; the other tests work on a scratch directory that is
 * built before and removed after each of them. A search runs FindFirst, FindNext and FindClose
 * over one record wrapper, which carries its state between the calls. A file handle comes from
 * FileCreate or FileOpen and stops working after FileClose.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

// Turns one or more values into a lambda without captures, which converts to the plain function
// pointer CallCase keeps. The loop runs over a braced list, so the values must share one type and
// an empty list does not compile.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }

struct CallCase {
  const char* routine;
  // A function and not a vector: the variants are built when the test runs, afresh for each call,
  // and not while the table is being registered.
  std::vector<VariantHolder> (*args)();
  std::string expected;
};

// Needs no scratch directory, so it stands directly on SysutilsTest.
class FileNameTest : public SysutilsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(FileNameTest, TakesNamesApartWithBothDelimiters) {
  const CallCase& c = GetParam();
  EXPECT_EQ(callGlobal(c.routine, c.args()), c.expected) << c.routine;
}

// Slash, backslash and the drive's colon all end a path: "C:notify.pas" gives "notify.pas". An
// extension starts at the last dot after the last delimiter, so "a/b.c/d" has none. Positions
// count from 1: LastDelimiter("/.", "a/b.c") finds the dot at 4, and 0 means no match.
// ExtractRelativePath climbs from /a/b/c to the common /a with "../../" and then goes down to
// "d/e.txt".
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameTest,
    ::testing::Values(
        CallCase{"ExtractFileName", ARGS(str("/home/u/notes.txt")), "str:notes.txt"},
        CallCase{"ExtractFileName", ARGS(str("C:\\Scripts\\notify.pas")), "str:notify.pas"},
        CallCase{"ExtractFileName", ARGS(str("C:notify.pas")), "str:notify.pas"},
        CallCase{"ExtractFileName", ARGS(str("dir/")), "str:"},
        CallCase{"ExtractFileName", ARGS(str("plain")), "str:plain"},
        CallCase{"ExtractFilePath", ARGS(str("C:\\Scripts\\notify.pas")), "str:C:\\Scripts\\"},
        CallCase{"ExtractFilePath", ARGS(str("plain")), "str:"},
        CallCase{"ExtractFileDir", ARGS(str("/a/b/c.txt")), "str:/a/b"},
        CallCase{"ExtractFileDir", ARGS(str("/c.txt")), "str:/"},
        CallCase{"ExtractFileDir", ARGS(str("C:\\c.txt")), "str:C:\\"},
        CallCase{"ExtractFileExt", ARGS(str("a/b.c/d")), "str:"},
        CallCase{"ExtractFileExt", ARGS(str("a/b.tar.gz")), "str:.gz"},
        CallCase{"ChangeFileExt", ARGS(str("a/b.txt"), str(".pas")), "str:a/b.pas"},
        CallCase{"ChangeFileExt", ARGS(str("a.d/b"), str(".pas")), "str:a.d/b.pas"},
        CallCase{"ExtractFileDrive", ARGS(str("C:\\x")), "str:C:"},
        CallCase{"ExtractFileDrive", ARGS(str("\\\\srv\\share\\x")), "str:\\\\srv\\share"},
        CallCase{"ExtractFileDrive", ARGS(str("/usr/x")), "str:"},
        CallCase{"ExpandFileName", ARGS(str("/a/./b/../c")), "str:/a/c"},
        CallCase{"ExpandFileName", ARGS(str("/a/b/")), "str:/a/b/"},
        CallCase{"ExpandFileName", ARGS(str("/..")), "str:/"},
        CallCase{"ExtractRelativePath", ARGS(str("/a/b/c/"), str("/a/d/e.txt")), "str:../../d/e.txt"},
        CallCase{"IsPathDelimiter", ARGS(str("a\\b"), num(2)), "bool:true"},
        CallCase{"IsPathDelimiter", ARGS(str("a/b"), num(9)), "bool:false"},
        CallCase{"IsDelimiter", ARGS(str(";,"), str("a,b"), num(2)), "bool:true"},
        CallCase{"LastDelimiter", ARGS(str("/."), str("a/b.c")), "int:4"},
        CallCase{"LastDelimiter", ARGS(str("x"), str("abc")), "int:0"},
        CallCase{"AnsiCompareFileName", ARGS(str("A"), str("a")), "int:-1"},
        CallCase{"AnsiUpperCaseFileName", ARGS(str("файл.txt")), "str:ФАЙЛ.TXT"},
        CallCase{"FileExists", ARGS(str("")), "bool:false"},
        CallCase{"FileAge", ARGS(str("/no/such/file")), "int:-1"},
        CallCase{"FileGetAttr", ARGS(str("/no/such/file")), "int:-1"},
        CallCase{"DiskSize", ARGS(num(7)), "int64:-1"},  // no drive G: here
        CallCase{"FileClose", ARGS(num(1)), "empty"},    // never the host's descriptors
        CallCase{"FileSeek", ARGS(num(0), num(0), num(2)), "int:-1"}),
    [](const ::testing::TestParamInfo<CallCase>& info) {
      // Test names must be unique, and several rows call the same routine, so the row's index is
      // added.
      return std::string(info.param.routine) + "_" + std::to_string(info.index);
    });

// A scratch directory with two files and a subdirectory, removed afterwards.
class FileSystemTest : public SysutilsTest {
 protected:
  void SetUp() override {
    SysutilsTest::SetUp();
    // The process id keeps two runs on one machine out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("sysutils-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sub");
    // Each temporary stream closes at the end of its statement, so the contents are on file before
    // a test looks. The second file sorts before the first, which lets the search test tell name
    // order from order of creation.
    std::ofstream(dir / "b.txt") << "hello";
    std::ofstream(dir / "a.txt") << "hi";
    // On this platform the leading dot is what makes a file hidden; the tests see it as attribute
    // 2.
    std::ofstream(dir / ".hidden.txt") << "x";
  }
  void TearDown() override {
    // Clears whatever the test left behind, with any files it added itself.
    std::filesystem::remove_all(dir);
    SysutilsTest::TearDown();
  }
  // Also used with patterns such as "*.txt", since it only joins the text and does not look at the
  // disk.
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(FileSystemTest, FindFirstAndNextWalkTheMatchesInNameOrder) {
  VariantHolder rec = wrapperFrom("TSearchRec");
  ASSERT_TRUE(rec->isDispatch());
  // 63 & ~2 is 61: all the attribute bits but the one for hidden files, so .hidden.txt is passed
  // over although it matches the pattern.
  EXPECT_EQ(callGlobal("FindFirst", {str(path("*.txt")), num(63 & ~2), rec}), "int:0");
  EXPECT_EQ(get(rec->pdispVal, "Name"), "str:a.txt");
  EXPECT_EQ(get(rec->pdispVal, "Size"), "int:2");
  // The time depends on the run, so it is only checked for being set.
  EXPECT_NE(get(rec->pdispVal, "Time"), "int:0");
  EXPECT_EQ(callGlobal("FindNext", {rec}), "int:0");
  EXPECT_EQ(get(rec->pdispVal, "Name"), "str:b.txt");
  EXPECT_EQ(callGlobal("FindNext", {rec}), "int:18");  // no more files; hidden ones were excluded
  callGlobal("FindClose", {rec});
  // Closing resets the handle in the record to -1, and a FindNext on it then gives 6 instead of
  // the 18 that ends a search.
  EXPECT_EQ(get(rec->pdispVal, "FindHandle"), "int:-1");
  EXPECT_EQ(callGlobal("FindNext", {rec}), "int:6");

  // Directories only with faDirectory, and the dot entries as the platform lists them.
  EXPECT_EQ(callGlobal("FindFirst", {str(path("s*")), num(0), rec}), "int:18");
  EXPECT_EQ(callGlobal("FindFirst", {str(path("s*")), num(16), rec}), "int:0");
  EXPECT_EQ(get(rec->pdispVal, "Name"), "str:sub");
  EXPECT_EQ(get(rec->pdispVal, "Attr"), "int:16");
  callGlobal("FindClose", {rec});
  // Three failures are told apart: 18 when a name matches but its attributes are shut out, as with
  // "sub" above, 2 when no name matches, and 3 when the directory itself is missing.
  EXPECT_EQ(callGlobal("FindFirst", {str(path("*.pas")), num(63), rec}), "int:2");
  EXPECT_EQ(callGlobal("FindFirst", {str(path("nodir/*")), num(63), rec}), "int:3");
}

// Given null or a wrapper of some other record, the routines neither raise nor search. The 0 they
// return is the same number a successful FindFirst gives.
TEST_F(FileSystemTest, SearchRoutinesWithoutARecordDoNothing) {
  VariantHolder nil = VariantHolder::adopt(Variant::null());
  EXPECT_EQ(callGlobal("FindFirst", {str(path("*")), num(63), nil}), "int:0");
  EXPECT_EQ(callGlobal("FindNext", {nil}), "int:0");
  EXPECT_EQ(callGlobal("FindClose", {nil}), "empty");
  // A wrapper of another record is no search record.
  EXPECT_EQ(callGlobal("FindFirst", {str(path("*")), num(63), wrapperFrom("LongRec")}), "int:0");
}

TEST_F(FileSystemTest, FilesByNameFollowThePlatformsRules) {
  EXPECT_EQ(callGlobal("FileExists", {str(path("a.txt"))}), "bool:true");
  EXPECT_EQ(callGlobal("FileExists", {str(path("sub"))}), "bool:false");  // a directory is no file
  EXPECT_EQ(callGlobal("FileGetAttr", {str(path("sub"))}), "int:16");
  EXPECT_EQ(callGlobal("FileGetAttr", {str(path(".hidden.txt"))}), "int:2");
  // Attribute 1 makes the file read-only; it is cleared again below so that the later steps start
  // from an ordinary file.
  EXPECT_EQ(callGlobal("FileSetAttr", {str(path("a.txt")), num(1)}), "int:0");
  if (::geteuid() != 0) {  // the superuser may write anything
    EXPECT_EQ(callGlobal("FileGetAttr", {str(path("a.txt"))}), "int:1");
  }
  EXPECT_EQ(callGlobal("FileSetAttr", {str(path("a.txt")), num(0)}), "int:0");

  // The refused rename must leave a.txt where it was, because the next line renames it again.
  EXPECT_EQ(callGlobal("RenameFile", {str(path("a.txt")), str(path("b.txt"))}), "bool:false");  // never replaces
  EXPECT_EQ(callGlobal("RenameFile", {str(path("a.txt")), str(path("c.txt"))}), "bool:true");
  EXPECT_EQ(callGlobal("DeleteFile", {str(path("sub"))}), "bool:false");
  EXPECT_EQ(callGlobal("DeleteFile", {str(path("c.txt"))}), "bool:true");
  EXPECT_EQ(callGlobal("DeleteFile", {str(path("c.txt"))}), "bool:false");
  // The directories are separated by semicolons and tried in turn: the missing one is skipped, and
  // the result is the full path of the match. Without a match the result is an empty string.
  EXPECT_EQ(callGlobal("FileSearch", {str("b.txt"), str("/no/such;" + dir.string())}), "str:" + path("b.txt"));
  EXPECT_EQ(callGlobal("FileSearch", {str("zz.txt"), str(dir.string())}), "str:");
  // The order matters: the second call fails because the first made the directory, and RemoveDir
  // then takes it away.
  EXPECT_EQ(callGlobal("CreateDir", {str(path("new"))}), "bool:true");
  EXPECT_EQ(callGlobal("CreateDir", {str(path("new"))}), "bool:false");
  EXPECT_EQ(callGlobal("RemoveDir", {str(path("new"))}), "bool:true");
}

// Follows one handle through writing, seeking, reading, dating and closing. The script's integer
// variable is the buffer, so its four bytes limit each transfer whatever count is asked for.
TEST_F(FileSystemTest, HandlesMoveAtMostTheFourBytesOfTheBufferVariable) {
  std::string handleText = callGlobal("FileCreate", {str(path("data.bin"))});
  ASSERT_NE(handleText, "int:-1");
  // Takes the number after "int:"; the assertion above has ruled out -1, which stands for a failed
  // opening.
  VariantHolder handle = num(std::stoi(handleText.substr(4)));
  // The low byte comes first in memory, so 0x64636261 is written as 61 62 63 64.
  VariantHolder value = num(0x64636261);  // "abcd"
  EXPECT_EQ(callGlobal("FileWrite", {handle, value, num(100)}), "int:4");
  // The write left the position at 4, so it goes back to the start before reading.
  EXPECT_EQ(callGlobal("FileSeek", {handle, num(0), num(0)}), "int:0");
  VariantHolder buffer = num(0);
  EXPECT_EQ(callGlobal("FileRead", {handle, ref(buffer), num(2)}), "int:2");
  // Two bytes, 61 and 62, land in the low half of the zeroed variable: 0x6261, or 25185.
  EXPECT_EQ(show(buffer.get()), "int:" + std::to_string(0x6261));
  // A packed DOS date and time, 2020-03-05 07:08:10. The seconds are even because that form counts
  // them in twos, so the value comes back exactly.
  EXPECT_EQ(callGlobal("FileSetDate", {handle, num(1348811013)}), "int:0");
  EXPECT_EQ(callGlobal("FileGetDate", {handle}), "int:1348811013");
  callGlobal("FileClose", {handle});
  EXPECT_EQ(callGlobal("FileRead", {handle, ref(buffer), num(2)}), "int:-1");
  // The date set through the handle survives the closing and is found again by name.
  EXPECT_EQ(callGlobal("FileAge", {str(path("data.bin"))}), "int:1348811013");
  // Neither a directory nor the opening mode 3 yields a handle.
  EXPECT_EQ(callGlobal("FileOpen", {str(path("sub")), num(0)}), "int:-1");
  EXPECT_EQ(callGlobal("FileOpen", {str(path("data.bin")), num(3)}), "int:-1");

  // An exclusive opening keeps a second one out.
  std::string first = callGlobal("FileOpen", {str(path("data.bin")), num(16)});
  ASSERT_NE(first, "int:-1");
  EXPECT_EQ(callGlobal("FileOpen", {str(path("data.bin")), num(16)}), "int:-1");
  callGlobal("FileClose", {num(std::stoi(first.substr(4)))});
}

#undef ARGS

}  // namespace
}  // namespace script_library::testing
