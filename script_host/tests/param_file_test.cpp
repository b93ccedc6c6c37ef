/*
 * Exercises the parameter file at three levels: the name paramFileName builds, the raw reading and
 * writing, and GetParamStr, which hands the text to a script. The name tests point TMPDIR at
 * directories made for the purpose and expect no name at all where the directory is unfit. Most of
 * the others build on HostFixture, whose private temporary directory is already in TMPDIR, so a
 * file written to paramFile() is the one GetParamStr looks for.
 */
#include "script_host/param_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/rtl/exceptions.h"
#include "script_host/tests/host_test_support.h"
#include "script_host/unit_param_str.h"

namespace script_host {
namespace {

namespace fs = std::filesystem;
using win32::testing::ScopedEnv;
using win32::testing::writeFile;

TEST(ParamFileName, IsTheTemporaryPathWithOneSeparatorAndTheFixedName) {
  win32::testing::TempDir root;
  const fs::path dir = root / "u";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::owner_all);
  for (const std::string& given : {dir.string(), dir.string() + "/"}) {
    SCOPED_TRACE(given);
    ScopedEnv tmpdir("TMPDIR", given);
    EXPECT_EQ(paramFileName(), (dir / "qortmp.par").string());
  }
}

TEST(ParamFileName, IsRefusedWhereOthersCouldSwapOrReadTheFile) {
  win32::testing::TempDir root;
  struct Case {
    const char* name;
    std::function<fs::path()> make;
  };
  // Each directory is made only when its turn comes, and every case ends without a name; the
  // sticky bit does not make a directory open to all acceptable.
  const Case cases[] = {
      {"a link to a private directory",
       [&] {
         fs::create_directory(root / "real");
         fs::permissions(root / "real", fs::perms::owner_all);
         fs::create_directory_symlink(root / "real", root / "link");
         return root / "link";
       }},
      {"writable by the group", [&] {
         fs::create_directory(root / "group");
         fs::permissions(root / "group", fs::perms::owner_all | fs::perms::group_write);
         return root / "group";
       }},
      {"writable by all, sticky like /tmp", [&] {
         fs::create_directory(root / "shared");
         fs::permissions(root / "shared", fs::perms::all | fs::perms::sticky_bit);
         return root / "shared";
       }},
      {"missing", [&] { return root / "missing"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = c.make();
    // The trailing slash matters most for the link: the system resolves "link/" to the directory
    // behind it, so a check on the path as given would no longer see a link.
    for (const std::string& given : {dir.string(), dir.string() + "/"}) {
      ScopedEnv tmpdir("TMPDIR", given);
      EXPECT_EQ(paramFileName(), std::nullopt) << given;
    }
  }
}

TEST(ParamFileName, FollowsTheDirectoryAHostsRunGaveUntilItIsTakenBack) {
  win32::testing::TempDir root;
  fs::create_directory(root / "temp");
  fs::create_directory(root / "run");
  fs::permissions(root / "run", fs::perms::owner_all);
  ScopedEnv tmpdir("TMPDIR", (root / "temp").string());
  SetParamDirectory((root / "run").string());
  EXPECT_EQ(paramFileName(), (root / "run" / "qortmp.par").string());
  // An empty directory withdraws the setting, and the name follows TMPDIR again.
  SetParamDirectory({});
  EXPECT_EQ(paramFileName(), (root / "temp" / "qortmp.par").string());
}

using ParamFileTest = testing::HostFixture;

TEST_F(ParamFileTest, GetParamStrDeliversTheTextOnceUpToTheFirstCarriageReturn) {
  // A carriage return past the first read block still ends the text.
  std::string longText(5000, 'x');
  // The 5000 characters come back without the carriage return, the line feed or the tail. The
  // first call also removes the file, which is why the second finds nothing.
  writeFile(paramFile(), longText + "\r\ntail");
  EXPECT_EQ(GetParamStr(), longText);
  EXPECT_FALSE(paramFileText());
  EXPECT_EQ(GetParamStr(), "");
  writeFile(paramFile(), "");
  EXPECT_EQ(GetParamStr(), "");
  EXPECT_FALSE(paramFileText());
}

TEST_F(ParamFileTest, AnythingButARegularFileReadsAsEmptyAndIsRemoved) {
  writeFile(root() / "victim", "private");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    // Whether the planted entry is gone after GetParamStr; a directory stays in place and merely
    // yields no text.
    bool removed;
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& p) { fs::create_symlink(root() / "victim", p); }, true},
      {"a pipe, which must not block", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant(paramFile());
    EXPECT_EQ(readParamText(paramFile()), std::nullopt);
    EXPECT_EQ(GetParamStr(), "");
    // Looks at the entry itself, since following a link would report on the victim instead.
    EXPECT_EQ(fs::exists(fs::symlink_status(paramFile())), !c.removed);
    fs::remove(paramFile());
  }
  // Removing the link must not have touched the file it points to.
  EXPECT_EQ(win32::testing::readFile(root() / "victim"), "private");
}

TEST_F(ParamFileTest, AFileOfAnotherUserIsNeverRead) {
  writeFile(paramFile(), "planted");
  // Giving a file away normally takes root, whom permission bits do not stop from reading, so the
  // refusal below has to come from the owner.
  if (::chown(paramFile().c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs the right to give a file away";
  EXPECT_EQ(readParamText(paramFile()), std::nullopt);
  EXPECT_EQ(GetParamStr(), "");
}

TEST(ReadParamText, AFailingReadIsAnInputOutputError) {
  // A process's own memory file is a regular file whose first page is never mapped.
  try {
    // Opening succeeds and the file type is accepted, so the failure comes from the read itself
    // and must surface as an exception, not as a missing text.
    readParamText("/proc/self/mem");
    FAIL() << "no error";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.message(), "Ошибка ввода/вывода 5");
  }
}

TEST_F(ParamFileTest, WriteFailsCleanlyWhereNoFileCanBeCreated) {
  EXPECT_FALSE(writeParamFile((root() / "no such dir" / "qortmp.par").string(), "x"));
  fs::create_directory(paramFile());
  EXPECT_FALSE(writeParamFile(paramFile().string(), "x"));
  // The one entry is the directory made above: the failed write left no file of its own beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace script_host
