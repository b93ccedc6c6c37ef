/*
 * Tests the file routines against real files in a temporary directory that each fixture test gets
 * for itself. Failure comes back in different ways: the copying, moving and link-creating routines
 * raise stream errors, the deleting and directory routines return false, and the lock calls return
 * an errno value. Many cases plant a link, a pipe or a read-only file, make the call, and then
 * check what survived as well as what changed. Where a result depends on the environment,
 * ScopedEnv sets the variable for that test. Dialogs are answered by a scripted prompter, so
 * nobody has to be there.
 */
#include "script_library/rx_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/ui/scripted_prompter.h"
#include "platform/win32/tests/test_support.h"
#include "platform/win32/unique_fd.h"

namespace script_library::rx {
namespace {

namespace fs = std::filesystem;
using win32::testing::readFile;
using win32::testing::ScopedEnv;
using win32::testing::TempDir;
using win32::testing::writeFile;

AnsiString a(const fs::path& p) { return AnsiString(p.string()); }

class RxFiles : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(RxFiles, CopyFileCopiesContentAndTimeIntoFilesOrDirectories) {
  std::string content(200000, 'x');
  content += "end";
  writeFile(dir / "src.txt", content);
  // A time far in the past, which a copy that merely got the current time could not match.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src.txt").c_str(), old, 0), 0);
  CopyFile(a(dir / "src.txt"), a(dir / "copy.txt"), nullptr);
  EXPECT_EQ(readFile(dir / "copy.txt"), content);
  EXPECT_EQ(fs::last_write_time(dir / "copy.txt"), fs::last_write_time(dir / "src.txt"));

  fs::create_directory(dir / "into");
  CopyFile(a(dir / "src.txt"), a(dir / "into"), nullptr);
  EXPECT_EQ(readFile(dir / "into" / "src.txt"), content);
}

TEST_F(RxFiles, CopyFileFailuresRaiseStreamErrorsAndKeepTheSource) {
  writeFile(dir / "src.txt", "data");
  EXPECT_THROW(CopyFile(a(dir / "missing"), a(dir / "x"), nullptr), EFOpenError);
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), a(dir / "no" / "x"), nullptr), EFCreateError);
  // Copying a file onto itself must not truncate it.
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), a(dir / "." / "src.txt"), nullptr), EFCreateError);
  EXPECT_EQ(readFile(dir / "src.txt"), "data");
  // Neither a directory nor a pipe is a file to copy; the pipe's open must not wait.
  EXPECT_THROW(CopyFile(a(dir.path()), a(dir / "x"), nullptr), EFOpenError);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_THROW(CopyFile(a(dir / "pipe"), a(dir / "x"), nullptr), EFOpenError);
  EXPECT_FALSE(fs::exists(dir / "x"));
  // The EXPECT_THROW above already shows that this call throws, so the handler is sure to run; it
  // checks the base class and the message, which EXPECT_THROW cannot.
  try {
    CopyFile(a(dir / "missing"), a(dir / "x"), nullptr);
  } catch (const rtl::Exception& e) {
    EXPECT_TRUE(e.inheritsFrom("EStreamError"));
    EXPECT_EQ(e.message(), "Cannot open file " + (dir / "missing").string());
  }
}

// The target is refused unless it is new or a regular file, and opening it never waits.
TEST_F(RxFiles, CopyFileOntoAFifoOrADeviceIsRefusedAtOnce) {
  writeFile(dir / "src.txt", "data");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // With no reader, a non-blocking open of a pipe for writing fails at once; a plain open would
  // hang here.
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), a(dir / "pipe"), nullptr), EFCreateError);
  // With a reader the open succeeds, but nothing may be written into the pipe.
  win32::UniqueFd reader(::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.valid());
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), a(dir / "pipe"), nullptr), EFCreateError);
  char byte;
  // An empty pipe with no writer left reads as 0, end of file. Leaked data would give 1, and a
  // write end still open would give -1.
  EXPECT_EQ(::read(reader.get(), &byte, 1), 0);
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), AnsiString("/dev/null"), nullptr), EFCreateError);
  // A link to a regular file is written through.
  writeFile(dir / "old.txt", "longer old text");
  fs::create_symlink(dir / "old.txt", dir / "link.txt");
  CopyFile(a(dir / "src.txt"), a(dir / "link.txt"), nullptr);
  EXPECT_EQ(readFile(dir / "old.txt"), "data");
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
}

TEST_F(RxFiles, CopyFileExOverwritesAReadOnlyTargetOnlyWhenAsked) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  writeFile(dir / "src.txt", "new");
  writeFile(dir / "ro.txt", "old");
  fs::permissions(dir / "ro.txt", fs::perms::owner_read);
  EXPECT_THROW(CopyFile(a(dir / "src.txt"), a(dir / "ro.txt"), nullptr), EFCreateError);
  EXPECT_EQ(readFile(dir / "ro.txt"), "old");
  CopyFileEx(a(dir / "src.txt"), a(dir / "ro.txt"), true, true, nullptr);
  EXPECT_EQ(readFile(dir / "ro.txt"), "new");
}

TEST_F(RxFiles, MoveFileRenamesReplacesAndMovesIntoDirectories) {
  writeFile(dir / "a.txt", "A");
  writeFile(dir / "b.txt", "B");
  MoveFile(a(dir / "a.txt"), a(dir / "b.txt"));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_EQ(readFile(dir / "b.txt"), "A");
  fs::create_directory(dir / "sub");
  MoveFileEx(a(dir / "b.txt"), a(dir / "sub"), true);
  EXPECT_EQ(readFile(dir / "sub" / "b.txt"), "A");
  EXPECT_THROW(MoveFile(a(dir / "gone"), a(dir / "x")), EFOpenError);
}

TEST_F(RxFiles, FileDateTimeAndAttributes) {
  writeFile(dir / "f", "x");
  const timespec when[2] = {{0, UTIME_OMIT}, {1700000001, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), when, 0), 0);
  {
    // The expected value is for UTC. The block ends before the second tzset, so that call picks up
    // the restored TZ. 22:13:21 is cut to the even second 22:13:20, which is 80000 / 86400 of day
    // 45244, counted from 30 December 1899.
    ScopedEnv tz("TZ", "UTC");
    ::tzset();
    // 2023-11-14 22:13:21 UTC, in the two-second steps of file dates.
    EXPECT_NEAR(FileDateTime(a(dir / "f")), 45244.0 + (22 * 3600 + 13 * 60 + 20) / 86400.0, 1e-9);
  }
  ::tzset();
  EXPECT_EQ(FileDateTime(a(dir / "missing")), 0.0);
  EXPECT_EQ(FileDateTime(a(dir.path())), 0.0);

  constexpr int32_t faReadOnly = 1, faHidden = 2, faDirectory = 16;
  writeFile(dir / ".hidden", "x");
  EXPECT_TRUE(HasAttr(a(dir / ".hidden"), faHidden));
  EXPECT_FALSE(HasAttr(a(dir / "f"), faHidden));
  EXPECT_TRUE(HasAttr(a(dir.path()), faDirectory));
  // A missing file gives false even for an empty mask, where there is no bit that could fail to
  // match.
  EXPECT_FALSE(HasAttr(a(dir / "missing"), 0));
  if (::geteuid() != 0) {
    fs::permissions(dir / "f", fs::perms::owner_read);
    EXPECT_TRUE(HasAttr(a(dir / "f"), faReadOnly));
    // All bits of the mask have to be present; read-only alone does not satisfy read-only plus
    // directory.
    EXPECT_FALSE(HasAttr(a(dir / "f"), faReadOnly | faDirectory));
  }
}

TEST_F(RxFiles, DeleteFilesDeletesMatchingFilesOnly) {
  for (const char* name : {"a.txt", "b.txt", "c.log", ".d.txt"}) writeFile(dir / name, "x");
  fs::create_directory(dir / "e.txt");
  writeFile(dir / "outside", "keep");
  fs::create_symlink(dir / "outside", dir / "link.txt");

  // The mask also takes names starting with a dot, unlike a usual shell pattern, and passes over
  // the directory e.txt without counting it as a failure.
  EXPECT_TRUE(DeleteFiles(a((dir / "*.txt").string())));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_FALSE(fs::exists(dir / "b.txt"));
  EXPECT_FALSE(fs::exists(dir / ".d.txt"));
  EXPECT_FALSE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(readFile(dir / "outside"), "keep");  // the link went, not its target
  EXPECT_TRUE(fs::is_directory(dir / "e.txt"));
  EXPECT_TRUE(fs::exists(dir / "c.log"));

  // Deleting nothing counts as failure, whether no name matches, the directory is missing or the
  // mask is empty.
  EXPECT_FALSE(DeleteFiles(a((dir / "*.none").string())));
  EXPECT_FALSE(DeleteFiles(a((dir / "nodir" / "*").string())));
  EXPECT_FALSE(DeleteFiles(a(dir.path().string() + "/")));
  EXPECT_TRUE(DeleteFiles(a((dir / "*.*").string())));
  EXPECT_FALSE(fs::exists(dir / "c.log"));
}

TEST_F(RxFiles, DeleteFilesExStopsAtTheFirstFailure) {
  writeFile(dir / "a.txt", "x");
  writeFile(dir / "b.log", "x");
  AnsiString masks[] = {a((dir / "a.txt").string()), a((dir / "none").string()), a((dir / "b.log").string())};
  // The second number is the highest index, as in a Delphi open array, and not a count: 2 covers
  // three masks, and 0 below covers one. This run deletes a.txt, fails on "none" and does not
  // reach b.log.
  EXPECT_FALSE(DeleteFilesEx({masks, 2}));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_TRUE(fs::exists(dir / "b.log"));  // after the failure nothing more is tried
  EXPECT_TRUE(DeleteFilesEx({masks + 2, 0}));
  EXPECT_FALSE(fs::exists(dir / "b.log"));
  EXPECT_TRUE(DeleteFilesEx({}));
}

TEST_F(RxFiles, ClearDirEmptiesTheTreeAndRemovesItOnlyWithTheFlag) {
  fs::create_directories(dir / "t" / "sub" / "deeper");
  writeFile(dir / "t" / "a", "x");
  writeFile(dir / "t" / ".dot", "x");
  writeFile(dir / "t" / "sub" / "deeper" / "b", "x");
  fs::create_directory(dir / "keep");
  writeFile(dir / "keep" / "precious", "x");
  // A link planted in the tree is removed as a link; what it points at is never entered.
  fs::create_directory_symlink(dir / "keep", dir / "t" / "sub" / "trap");

  // Without the flag only files and links go; the directories stay, even the nested ones.
  EXPECT_TRUE(ClearDir(a(dir / "t"), false));
  EXPECT_TRUE(fs::is_directory(dir / "t" / "sub" / "deeper"));
  EXPECT_TRUE(fs::is_empty(dir / "t" / "sub" / "deeper"));
  EXPECT_FALSE(fs::exists(dir / "t" / "a"));
  EXPECT_FALSE(fs::exists(dir / "t" / ".dot"));
  EXPECT_FALSE(fs::is_symlink(dir / "t" / "sub" / "trap"));
  EXPECT_TRUE(fs::exists(dir / "keep" / "precious"));

  EXPECT_TRUE(ClearDir(a(dir / "t"), true));
  EXPECT_FALSE(fs::exists(dir / "t"));
  EXPECT_FALSE(ClearDir(a(dir / "t"), true));
  EXPECT_FALSE(ClearDir(a(dir / "keep" / "precious"), true));

  // Named itself, a link to a directory is refused: nothing behind it goes.
  fs::create_directory_symlink(dir / "keep", dir / "link");
  // Both spellings matter: a trailing slash makes the system follow the link, so a check on the
  // name as given would see a directory.
  for (const std::string& name : {(dir / "link").string(), (dir / "link").string() + "/"})
    for (bool remove : {false, true}) EXPECT_FALSE(ClearDir(a(name), remove)) << name << " " << remove;
  EXPECT_TRUE(fs::exists(dir / "keep" / "precious"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST_F(RxFiles, FileSystemRootsAreNeverRemoved) {
  for (const char* root : {"/", "//", "/.", "/tmp/.."}) EXPECT_TRUE(isFileSystemRoot(root)) << root;
  EXPECT_TRUE(isFileSystemRoot("/proc"));  // a mount point, the root of its file system
  EXPECT_FALSE(isFileSystemRoot(dir.path().string()));
  EXPECT_FALSE(isFileSystemRoot((dir / "missing").string()));
}

TEST(RxFileNames, NormalDirValidNamesAndShortNames) {
  struct Case {
    const char* what;
    AnsiString got;
    std::string_view expected;
  };
  // NormalDir adds a slash where none ends the name, but keeps an empty name empty, since "/"
  // would mean the root. RemoveBackSlash strips either kind of separator but leaves a lone "/"
  // whole. Long and short names are the same here, so the last two functions return their argument
  // unchanged.
  const Case cases[] = {
      {"NormalDir adds", NormalDir(a("/a/b")), "/a/b/"},
      {"NormalDir keeps", NormalDir(a("/a/b/")), "/a/b/"},
      {"NormalDir empty", NormalDir(a("")), ""},
      {"NormalDir backslash is a name character", NormalDir(a("a\\")), "a\\/"},
      {"RemoveBackSlash slash", RemoveBackSlash(a("/a/b/")), "/a/b"},
      {"RemoveBackSlash backslash", RemoveBackSlash(a("C:\\x\\")), "C:\\x"},
      {"RemoveBackSlash root", RemoveBackSlash(a("/")), "/"},
      {"RemoveBackSlash none", RemoveBackSlash(a("/a")), "/a"},
      {"ShortToLongPath", ShortToLongPath(a("/a/b c")), "/a/b c"},
      {"LongToShortFileName", LongToShortFileName(a("Long Name.text")), "Long Name.text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.view(), c.expected) << c.what;

  struct NameCase {
    std::string_view name;
    bool valid;
  };
  // Only the part after the last slash is judged: a backslash is refused in "dir\name" but
  // accepted in the directory part of "di\r/name". The last entry gives its length, 3, because a
  // string_view made from the literal alone would stop at the zero byte and test just "a".
  const NameCase names[] = {{"report.txt", true}, {"/dir/report 1.txt", true}, {"a<b", false},   {"a>b", false},
                            {"a\"b", false},      {"[x]", false},              {"a|b", false},   {"", false},
                            {"dir\\name", false}, {"di\\r/name", true},        {{"a\0b", 3}, false}};
  for (const NameCase& n : names) EXPECT_EQ(ValidFileName(AnsiString(n.name)), n.valid) << n.name;
}

TEST_F(RxFiles, DirectoriesAndSpecialFolders) {
  EXPECT_TRUE(DirExists(a(dir.path())));
  EXPECT_FALSE(DirExists(a(dir / "missing")));
  EXPECT_FALSE(DirExists(a("")));
  EXPECT_TRUE(ForceDirectories(a((dir / "x" / "y" / "z").string() + "/")));
  EXPECT_TRUE(fs::is_directory(dir / "x" / "y" / "z"));
  writeFile(dir / "file", "x");
  EXPECT_FALSE(ForceDirectories(a(dir / "file" / "sub")));
  EXPECT_FALSE(ForceDirectories(a("")));

  ScopedEnv tmp("TMPDIR", dir.path().string());
  EXPECT_EQ(GetTempDir().view(), dir.path().string() + "/");
  EXPECT_EQ(GetWindowsDir().view(), "/etc");
  EXPECT_EQ(GetSystemDir().view(), "/usr/lib");
}

TEST_F(RxFiles, BrowseDirectoryStoresOnlyAConfirmedChoice) {
  auto prompter = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped(prompter);
  // Answers are handed out in this order: nullopt stands for a cancelled dialog, the path for a
  // confirmed choice.
  prompter->queueDirectory(std::nullopt);
  prompter->queueDirectory("/chosen dir");
  AnsiString folder = a("/start");
  EXPECT_FALSE(BrowseDirectory(folder, a("Pick a folder"), 7));
  EXPECT_EQ(folder.view(), "/start");
  EXPECT_TRUE(BrowseDirectory(folder, a("Again"), 0));
  EXPECT_EQ(folder.view(), "/chosen dir");
  std::vector<ui::DirectoryRequest> asked = prompter->directoriesAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].prompt, "Pick a folder");
  EXPECT_EQ(asked[0].initial, "/start");

  // No network neighbourhood: the computer picker fails without asking anybody.
  prompter->queueDirectory("/never");
  AnsiString computer = a("host");
  EXPECT_FALSE(BrowseComputer(computer, a("Pick"), 0));
  EXPECT_EQ(computer.view(), "host");
  EXPECT_EQ(prompter->directoriesAsked().size(), 2u);
}

TEST_F(RxFiles, ByteRangeLocksConflictBetweenOpens) {
  writeFile(dir / "locked", std::string(100, 'x'));
  // Two opens within one process: classic fcntl locks belong to the process and would not conflict
  // here, so the locks have to belong to the open file.
  win32::UniqueFd first(::open((dir / "locked").c_str(), O_RDWR));
  win32::UniqueFd second(::open((dir / "locked").c_str(), O_RDWR));
  ASSERT_TRUE(first.valid() && second.valid());
  // The arguments are offset and length: 10 and 20 cover bytes 10 to 29. The request at 25
  // overlaps them and the one at 30 does not; once the first range is released, bytes 25 to 29 can
  // be locked too.
  EXPECT_EQ(FileLock(first.get(), 10, 20), 0);
  EXPECT_NE(FileLock(second.get(), 25, 10), 0);
  EXPECT_EQ(FileLock(second.get(), 30, 10), 0);  // beyond the first range
  EXPECT_EQ(FileUnlock(first.get(), 10, 20), 0);
  EXPECT_EQ(FileLock(second.get(), 25, 5), 0);
  EXPECT_EQ(FileLock(-1, 0, 1), EBADF);
  // To fcntl a length of 0 means "to the end of the file"; here it is refused.
  EXPECT_EQ(FileLock(first.get(), 0, 0), EINVAL);
}

TEST_F(RxFiles, FileLinksAreSymbolicLinksInTheUsersFolders) {
  ScopedEnv home("HOME", dir.path().string());
  ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
  fs::create_directories(dir / "config");
  // The desktop folder comes from this file with $HOME filled in. Folder 5 has no entry in it and
  // falls back to Documents under HOME. Numbers 0 and 16 lead to the same folder, and 99 gives an
  // empty path.
  writeFile(dir / "config" / "user-dirs.dirs", "# dirs\nXDG_DESKTOP_DIR=\"$HOME/Стол\"\n");
  EXPECT_EQ(specialFolderPath(0), (dir / "Стол").string());
  EXPECT_EQ(specialFolderPath(16), (dir / "Стол").string());
  EXPECT_EQ(specialFolderPath(5), (dir / "Documents").string());
  EXPECT_EQ(specialFolderPath(99), "");

  writeFile(dir / "target.txt", "t");
  CreateFileLink(a(dir / "target.txt"), a("Report"), 0);
  EXPECT_EQ(fs::read_symlink(dir / "Стол" / "Report"), dir / "target.txt");
  writeFile(dir / "other.txt", "o");
  CreateFileLink(a(dir / "other.txt"), a("Report"), 16);  // an old link is replaced
  EXPECT_EQ(fs::read_symlink(dir / "Стол" / "Report"), dir / "other.txt");

  writeFile(dir / "Стол" / "Real", "mine");
  // Refused in turn: a name held by a real file, a name that would leave the folder, and a folder
  // number with no path.
  EXPECT_THROW(CreateFileLink(a(dir / "target.txt"), a("Real"), 0), EFCreateError);
  EXPECT_THROW(CreateFileLink(a(dir / "target.txt"), a("../escape"), 0), EFCreateError);
  EXPECT_THROW(CreateFileLink(a(dir / "target.txt"), a("X"), 99), EFCreateError);
  DeleteFileLink(a("Real"), 0);  // not a link: left alone
  EXPECT_EQ(readFile(dir / "Стол" / "Real"), "mine");
  DeleteFileLink(a("Report"), 0);
  EXPECT_FALSE(fs::is_symlink(dir / "Стол" / "Report"));
  EXPECT_EQ(readFile(dir / "other.txt"), "o");
  // Only Real is left, so neither the refused calls nor the replacing of Report left anything
  // behind in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Стол"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace script_library::rx
