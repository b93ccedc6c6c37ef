/*
 * Runs the shell routines as a script would, by name and with variant arguments, against real
 * files in a temporary folder made for each test. Results are compared as text such as "int:42".
 * Records are filled through their script properties, and recordBehind reaches the native
 * structure for fields checked or set directly. Message boxes go to a scripted prompter that takes
 * queued answers and remembers what was shown. Some tests also set environment variables, which
 * belong to the whole process, and unset them at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/ui/scripted_prompter.h"
#include "script_library/shared_memory_manager.h"
#include "script_library/shellapi_imp.h"
#include "script_library/shellapi_records.h"
#include "script_library/tests/win_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;
namespace fs = std::filesystem;
using namespace shellapi;
using ::testing::ElementsAre;

// A private folder, the scripted message boxes, and the unit started.
class ShellapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the name has to sit in a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "shellapi-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    shellapi_imp().start();
  }
  // The units and the engine stop first, and only then does the folder they worked in go away.
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
    fs::remove_all(dir);
  }
  // An empty name gives the folder itself with a trailing slash.
  std::string at(const std::string& name) const { return (dir / name).string(); }
  void file(const std::string& name, const std::string& text = "x") const {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
  }
  // Looks at the entry itself without following it, so a link whose target is gone still counts as
  // present.
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(dir / name)); }
  // A file operation record as a script fills it, with the name lists only native code reaches.
  VariantHolder operation(int32_t func, std::vector<std::string> from, std::vector<std::string> to, int32_t flags) {
    VariantHolder record = newRecord("TSHFileOpStruct");
    put(record->pdispVal, "wFunc", {num(func)});
    put(record->pdispVal, "fFlags", {num(flags)});
    recordBehind<TSHFileOpStruct>(record).pFrom = std::move(from);
    recordBehind<TSHFileOpStruct>(record).pTo = std::move(to);
    return record;
  }
  // The started program runs on its own, so this polls for its output file, 500 times 10 ms or
  // about five seconds at most. If the file never appears the list is empty and the caller's
  // comparison fails.
  static std::vector<std::string> probeLines(const fs::path& out) {
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  fs::path dir;
  // Has to be declared before scoped, which is initialised from it; members are built in order of
  // declaration.
  std::shared_ptr<ui::ScriptedPrompter> answers = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped{answers};
};

// The FO_ values are plain codes of which one is chosen; the FOF_ values are single bits that are
// joined with |.
constexpr int32_t FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FOF_NOCONFIRMATION = 0x10, FOF_ALLOWUNDO = 0x40,
                  FOF_NOERRORUI = 0x400;

TEST_F(ShellapiTest, RegistersTheTablesRecordsRoutinesAndConstantsInOrder) {
  std::vector<NameEntry> table = readNameTable("shellapi_imp");
  // The counts are asserted before the comparison, so a table read only in part cannot match a
  // unit that registers equally little.
  ASSERT_EQ(namesOfKind(table, "record").size(), 19u);
  ASSERT_EQ(namesOfKind(table, "routine").size(), 37u);
  ASSERT_EQ(namesOfKind(table, "constant").size() + namesOfKind(table, "text").size(), 89u);
  expectRegistrationsMatch(shellapi_imp(), table);
  EXPECT_EQ(show(sc::FindConst("shell32")->Value.get()), "str:shell32.dll");
}

TEST_F(ShellapiTest, ShellExecuteStartsAProgramWithItsArgumentsAsWritten) {
  ::setenv("PROBE_OUT", at("probe.out").c_str(), 1);
  std::string canary = at("canary");
  // The program receives: "two words" "a \"quoted\" word" x;touch, then the canary path and a lone
  // ;. A shell would take the semicolon as the end of a command and create the canary file.
  std::string parameters = "\"two words\" \"a \\\"quoted\\\" word\" x;touch " + canary + " ;";
  std::string result = callGlobal("ShellExecute", {num(0), str("open"), str(SHELL_PROBE), str(parameters), str(at("")),
                                                   num(1)});
  ASSERT_EQ(result, "int:42") << "above 32: started";
  std::vector<std::string> lines = probeLines(dir / "probe.out");
  // The probe writes its working folder first and then one argument per line. The folder is
  // compared in canonical form because the temporary path may lead through a link.
  EXPECT_THAT(lines, ElementsAre(fs::canonical(dir).string(), "two words", "a \"quoted\" word", "x;touch", canary, ";"));
  EXPECT_FALSE(fs::exists(canary)) << "no shell ran the ';'";

  // Without this, probeLines would find the first run's file at once and read the old arguments.
  fs::remove(dir / "probe.out");
  EXPECT_EQ(callGlobal("ShellExecuteW", {num(0), VariantHolder::adopt(Variant::null()), wide(u"" SHELL_PROBE),
                                          wide(u"письмо \"и ответ\""), VariantHolder::adopt(Variant::null()), num(1)}),
            "int:42");
  lines = probeLines(dir / "probe.out");
  // One line for the folder and two for the arguments; asserted because the next lines index into
  // the list.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "письмо");
  EXPECT_EQ(lines[2], "и ответ");
  ::unsetenv("PROBE_OUT");
}

TEST_F(ShellapiTest, ShellExecuteAndFindExecutableFailWithThePlatformsCodes) {
  // A missing file and a missing folder give different codes, 2 and 3. The third row uses a file
  // that exists, so its 31 comes from the verb "print" alone.
  const std::pair<std::vector<VariantHolder>, const char*> cases[] = {
      {{num(0), str("open"), str(at("none.txt")), str(""), str(""), num(1)}, "int:2"},
      {{num(0), str("open"), str(at("none/a.txt")), str(""), str(""), num(1)}, "int:3"},
      {{num(0), str("print"), str(SHELL_PROBE), str(""), str(""), num(1)}, "int:31"},
  };
  for (const auto& [args, result] : cases) EXPECT_EQ(callGlobal("ShellExecuteA", args), result);
  EXPECT_EQ(callGlobal("FindExecutable", {str(SHELL_PROBE), str(""), str(std::string(300, ' '))}), "int:42");
  // The second argument should be a folder but names the probe program, so the call fails on the
  // folder before the file name matters.
  EXPECT_EQ(callGlobal("FindExecutableW", {wide(u"none.txt"), wide(u"" SHELL_PROBE), wide(u"")}), "int:3")
      << "the folder given is no folder";
}

TEST_F(ShellapiTest, SHFileOperationCopiesMovesAndDeletesATree) {
  file("src/a.txt", "a");
  file("src/sub/b.txt", "b");
  // The target does not exist yet, so the tree is copied as "copy" itself and a.txt lands in
  // copy/a.txt, not in copy/src/a.txt.
  VariantHolder copy = operation(FO_COPY, {at("src")}, {at("copy")}, FOF_NOCONFIRMATION);
  EXPECT_EQ(callGlobal("SHFileOperation", {copy}), "int:0");
  EXPECT_TRUE(has("copy/a.txt") && has("copy/sub/b.txt") && has("src/a.txt"));

  // The wildcard names the contents of the folder, so a.txt and sub arrive directly under "moved".
  VariantHolder move = operation(FO_MOVE, {at("copy/*")}, {at("moved")}, FOF_NOCONFIRMATION);
  EXPECT_EQ(callGlobal("SHFileOperationA", {move}), "int:0");
  EXPECT_TRUE(has("moved/a.txt") && has("moved/sub/b.txt"));
  EXPECT_FALSE(has("copy/a.txt"));

  // Deleting asks first; the scripted user says no, then yes.
  VariantHolder remove = operation(FO_DELETE, {at("moved")}, {}, 0);
  // The answer must be queued before the call, which shows its box while it runs.
  answers->queueAnswer(ui::IDNO);
  EXPECT_NE(callGlobal("SHFileOperationW", {remove}), "int:0");
  // True is stored as -1 in this field, so a comparison with 1 would fail.
  EXPECT_EQ(get(remove->pdispVal, "fAnyOperationsAborted"), "int:-1");
  EXPECT_TRUE(has("moved/a.txt"));
  answers->queueAnswer(ui::IDYES);
  EXPECT_EQ(callGlobal("SHFileOperationW", {remove}), "int:0");
  // The same record is used twice, so this also shows that a new run clears the flag left by the
  // refused one.
  EXPECT_EQ(get(remove->pdispVal, "fAnyOperationsAborted"), "int:0");
  EXPECT_FALSE(has("moved"));
  // Two boxes for the two deletions; the copy and the move before them asked nothing because of
  // FOF_NOCONFIRMATION.
  ASSERT_EQ(answers->shown().size(), 2u);
  EXPECT_EQ(answers->shown()[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(answers->shown()[0].caption, "Confirm File Delete");
}

// The middle one of three files cannot be moved: the first is moved, the others stay, the
// result is a failure and the error box says which.
TEST_F(ShellapiTest, SHFileOperationReportsAFailureHalfwayAndNothingMore) {
  file("src/a.txt", "a");
  file("src/b.txt", "b");
  file("src/c.txt", "c");
  // A folder with the name of the second file stands in the way, so that move fails while the
  // first has already gone through.
  fs::create_directories(dir / "dst/b.txt");
  VariantHolder move = operation(FO_MOVE, {at("src/a.txt"), at("src/b.txt"), at("src/c.txt")}, {at("dst")},
                                 FOF_NOCONFIRMATION);
  EXPECT_EQ(callGlobal("SHFileOperation", {move}), "int:128") << "a file where a folder is";
  EXPECT_TRUE(has("dst/a.txt"));
  // What was done before the failure is not undone, and nothing after it is tried: a.txt stays
  // moved and c.txt stays where it was.
  EXPECT_FALSE(has("src/a.txt"));
  EXPECT_TRUE(has("src/b.txt") && has("src/c.txt"));
  EXPECT_FALSE(has("dst/c.txt"));
  // A failure is not a refusal by the user, so the flag stays 0 although the operation stopped
  // early.
  EXPECT_EQ(get(move->pdispVal, "fAnyOperationsAborted"), "int:0");
  ASSERT_EQ(answers->shown().size(), 1u);
  EXPECT_EQ(answers->shown()[0].icon, ui::Icon::Error);
  EXPECT_THAT(answers->shown()[0].text, ::testing::HasSubstr("src/b.txt"));

  put(move->pdispVal, "fFlags", {num(FOF_NOCONFIRMATION | FOF_NOERRORUI)});
  // The record still lists src/a.txt, which the first run moved away, so only a nonzero result is
  // expected and not a certain code.
  EXPECT_NE(callGlobal("SHFileOperation", {move}), "int:0");
  // The prompter keeps its history, so 1 is the box of the first run.
  EXPECT_EQ(answers->shown().size(), 1u) << "no error box when told";
}

TEST_F(ShellapiTest, SHFileOperationWithoutAnOperationRecordFails) {
  EXPECT_EQ(callGlobal("SHFileOperation", {VariantHolder::adopt(Variant::null())}), "int:87");
  EXPECT_EQ(callGlobal("SHFileOperation", {newRecord("TAppBarData")}), "int:87");
  // The record is of the right type here, but 9 is none of the operation codes used above; it
  // gives the same 87 as a missing record or one of another type.
  VariantHolder unknown = operation(9, {at("x")}, {}, 0);
  EXPECT_EQ(callGlobal("SHFileOperation", {unknown}), "int:87");
}

TEST_F(ShellapiTest, SHFileOperationSendsDeletedFilesToTheTrashWhenUndoIsAsked) {
  ::setenv("XDG_DATA_HOME", at("data").c_str(), 1);
  file("old.txt", "kept");
  // XDG_DATA_HOME points into the test folder, so the trash is created there and the user's own is
  // left alone. A trashed file leaves two entries: the file under files and a description under
  // info.
  VariantHolder trash = operation(FO_DELETE, {at("old.txt")}, {}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
  EXPECT_EQ(callGlobal("SHFileOperation", {trash}), "int:0");
  EXPECT_FALSE(has("old.txt"));
  EXPECT_TRUE(has("data/Trash/files/old.txt"));
  EXPECT_TRUE(has("data/Trash/info/old.txt.trashinfo"));
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ShellapiTest, SHGetFileInfoTellsWhatTheFileSystemKnows) {
  file("notes.txt");
  file("folder/sub/x");
  file(".hidden");
  ::symlink(at("notes.txt").c_str(), at("link").c_str());
  constexpr uint32_t DISPLAY = 0x200, TYPE = 0x400, ATTRIBUTES = 0x800, EXETYPE = 0x2000, USEATTRIBUTES = 0x10;
  constexpr uint32_t FOLDER = 0x20000000, HASSUBFOLDER = 0x80000000, STREAM = 0x400000, LINK = 0x10000,
                     HIDDEN = 0x80000, BASIC = 0x40000077;
  struct Case {
    std::string path;
    uint32_t flags;
    // The record size the caller claims. For the display name it must be right: one byte less
    // gives 0 and leaves the record empty.
    uint32_t size;
    const char* result;
    std::string display, type;
    uint32_t attributes;
  };
  // Each row checks the fields it did not ask for as well, and these stay empty or 0. The trailing
  // slash of "folder/" is not part of its display name, and HASSUBFOLDER is there because of sub.
  // The none.doc row names a file that does not exist: with USEATTRIBUTES the type comes from the
  // extension alone. The EXETYPE rows answer through the result, so a size of 0 does no harm.
  const Case cases[] = {
      {at("notes.txt"), DISPLAY | TYPE | ATTRIBUTES, kSHFileInfoSize, "int:1", "notes.txt", "TXT File", BASIC | STREAM},
      {at("folder/"), DISPLAY | TYPE | ATTRIBUTES, kSHFileInfoSize, "int:1", "folder", "File Folder",
       BASIC | FOLDER | 0x10000000 | HASSUBFOLDER},
      {at(".hidden"), ATTRIBUTES, kSHFileInfoSize, "int:1", "", "", BASIC | STREAM | HIDDEN},
      {at("link"), ATTRIBUTES, kSHFileInfoSize, "int:1", "", "", BASIC | STREAM | LINK},
      {at("none.txt"), DISPLAY, kSHFileInfoSize, "int:0", "", "", 0},
      {at("none.doc"), TYPE | USEATTRIBUTES, kSHFileInfoSize, "int:1", "", "DOC File", 0},
      {at("notes.txt"), DISPLAY, kSHFileInfoSize - 1, "int:0", "", "", 0},
      {SHELL_PROBE, EXETYPE, 0, "int:17744", "", "", 0},
      {at("notes.txt"), EXETYPE, 0, "int:0", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.flags));
    // A new record for each row, so a field filled by an earlier row cannot hide one that was not
    // written.
    VariantHolder info = newRecord("TSHFileInfo");
    // Script integers are signed 32-bit, so the unsigned size and flags are cast on the way in.
    EXPECT_EQ(callGlobal("SHGetFileInfo", {str(c.path), num(0), info, num(static_cast<int32_t>(c.size)),
                                           num(static_cast<int32_t>(c.flags))}),
              c.result);
    EXPECT_EQ(recordBehind<TSHFileInfo>(info).szDisplayName, c.display);
    EXPECT_EQ(recordBehind<TSHFileInfo>(info).szTypeName, c.type);
    // Cast back to unsigned because HASSUBFOLDER is the top bit, which makes the stored number
    // negative.
    EXPECT_EQ(static_cast<uint32_t>(recordBehind<TSHFileInfo>(info).dwAttributes), c.attributes);
  }
  EXPECT_EQ(callGlobal("SHGetFileInfoW", {wide(u"/"), num(0), VariantHolder::adopt(Variant::null()),
                                          num(kSHFileInfoWSize), num(DISPLAY)}),
            "int:0")
      << "no record, nothing asked";
}

TEST_F(ShellapiTest, CommandLineToArgvWSplitsIntoAFreeableBlock) {
  VariantHolder count = num(0);
  // The routine gets "C:\Program Files\a.exe" x "y z" a\"b as its line. Backslashes in the program
  // name stay as they are, while \" in a later argument gives a plain quote, so the fourth entry
  // is a"b.
  VariantHolder block = callValue("CommandLineToArgvW", {wide(u"\"C:\\Program Files\\a.exe\" x \"y z\" a\\\"b"), ref(count)});
  // Asserted because the entries below are read through raw pointers, which would run past the
  // array if there were fewer.
  ASSERT_EQ(show(count.get()), "int:4");
  // The Int64 is the address of an array of string pointers, closed by a null pointer after the
  // last one.
  auto* args = reinterpret_cast<char16_t**>(block->llVal);
  EXPECT_EQ(std::u16string(args[0]), u"C:\\Program Files\\a.exe");
  EXPECT_EQ(std::u16string(args[1]), u"x");
  EXPECT_EQ(std::u16string(args[2]), u"y z");
  EXPECT_EQ(std::u16string(args[3]), u"a\"b");
  EXPECT_EQ(args[4], nullptr);
  // One release gives back the whole result, so neither the array nor its strings may be read
  // afterwards.
  sharedMemoryManager().release(args);

  VariantHolder own = callValue("CommandLineToArgvW", {wide(u""), ref(count)});
  EXPECT_EQ(show(count.get()), "int:1") << "an empty line names the running program";
  sharedMemoryManager().release(reinterpret_cast<void*>(own->llVal));
  // The program name ends at the first blank, so here it is empty, and "a" and "b" follow as the
  // second and third entries.
  own = callValue("CommandLineToArgvW", {wide(u"  a b"), ref(count)});
  EXPECT_EQ(show(count.get()), "int:3") << "a leading blank gives an empty program name";
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t**>(own->llVal)[0]), u"");
  sharedMemoryManager().release(reinterpret_cast<void*>(own->llVal));
}

TEST_F(ShellapiTest, DoEnvironmentSubstGivesTheLengthOrTheBufferSize) {
  ::setenv("SHELLAPI_TEST_DIR", "/var/mail", 1);
  // A name that is not set, and the pair of percent signs, are left in the text as written.
  std::string given = "%SHELLAPI_TEST_DIR%/in %UNSET_SHELLAPI_NAME% %%";
  // "/var/mail/in %UNSET_SHELLAPI_NAME% %%" is 37 characters.
  EXPECT_EQ(callGlobal("DoEnvironmentSubst", {str(given), num(38)}), "int:" + std::to_string((1 << 16) | 37));
  // On success the high word is 1 and the low word is the length: "/var/mail" has 9 characters, so
  // the result is 65536 + 9 = 65545, and a size of 10 just leaves room for the terminator.
  EXPECT_EQ(callGlobal("DoEnvironmentSubstW", {wide(u"%SHELLAPI_TEST_DIR%"), num(10)}), "int:" + std::to_string((1 << 16) | 9));
  // One character too few: the high word is 0 and the low word repeats the buffer size instead of
  // the length.
  EXPECT_EQ(callGlobal("DoEnvironmentSubstA", {str(given), num(37)}), "int:37") << "no room for the terminator";
  ::unsetenv("SHELLAPI_TEST_DIR");
}

TEST_F(ShellapiTest, IconsAreCountedButNeverMade) {
  // Only the six-byte header of an icon file, whose last two bytes give the number of images, 3,
  // low byte first. The length is passed because the text contains zero bytes.
  std::ofstream(dir / "three.ico", std::ios::binary) << std::string("\0\0\1\0\3\0", 6);
  file("notes.txt");
  // Starts at 7, a value the routine would not leave by chance, so the 0 checked below shows that
  // the variable was written.
  VariantHolder large = num(7), small = num(7);
  // An index of -1 asks for the number of icons; other indexes ask for an icon and get 0 even
  // where the file has some. A file that is no icon source gives 1, and a missing one gives 0.
  const std::pair<std::vector<VariantHolder>, const char*> cases[] = {
      {{num(0), str(at("three.ico")), num(-1)}, "int:3"},
      {{num(0), str(at("three.ico")), num(0)}, "int:0"},
      {{num(0), str(SHELL_PROBE), num(-1)}, "int:0"},
      {{num(0), str(at("notes.txt")), num(0)}, "int:1"},
      {{num(0), str(at("none.ico")), num(0)}, "int:0"},
  };
  for (const auto& [args, result] : cases) EXPECT_EQ(callGlobal("ExtractIcon", args), result);
  EXPECT_EQ(callGlobal("ExtractIconExW", {wide(u"/no/such.ico"), num(-1), ref(large), ref(small), num(1)}), "int:0");
  EXPECT_EQ(callGlobal("ExtractIconEx", {str(at("three.ico")), num(-1), ref(large), ref(small), num(1)}), "int:3");
  EXPECT_EQ(show(large.get()), "int:0");
  EXPECT_EQ(callGlobal("DuplicateIcon", {num(0), num(5)}), "int:0");
}

TEST_F(ShellapiTest, WhatLinuxHasNoCounterpartForAnswersAsThePlatformFails) {
  EXPECT_EQ(callGlobal("DragQueryFile", {num(1), num(-1), str(""), num(0)}), "int:0");
  EXPECT_EQ(callGlobal("DragQueryPoint", {num(1), VariantHolder::adopt(Variant::null())}), "bool:false");
  EXPECT_EQ(callGlobal("SHAppBarMessage", {num(4), newRecord("TAppBarData")}), "int:0");
  // The '#' splits the title: the part before it becomes the caption, and the part after it the
  // first line of the text, with the extra text below.
  EXPECT_EQ(callGlobal("ShellAbout", {num(0), str("Mail#Mail 1.0"), str("by us"), num(0)}), "int:1");
  ASSERT_EQ(answers->shown().size(), 1u);
  EXPECT_EQ(answers->shown()[0].caption, "Mail");
  EXPECT_EQ(answers->shown()[0].text, "Mail 1.0\r\nby us");
}

}  // namespace
}  // namespace script_library::testing
