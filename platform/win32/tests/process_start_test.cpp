/*
 * Covers the way from a Windows-style command line to a running process: splitting it into
 * arguments, finding the program it names, and starting that program. The parsed command carries
 * the program's path, empty if none was found, beside the argument list. The programs are small
 * shell scripts written into a temporary directory, and the start test learns what the child saw
 * from a file the script writes.
 */
#include "platform/win32/process_start.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

// The execute permission matters: the search passes over files without it.
void makeExecutable(const fs::path& path, const std::string& script = "#!/bin/sh\n") {
  fs::create_directories(path.parent_path());
  testing::writeFile(path, script);
  fs::permissions(path, fs::perms::owner_all);
}

// Restores the working directory a test changes.
class ScopedCwd {
 public:
  // The old directory is saved in the initializer, before the body changes it.
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST(SplitCommandLine, FollowsTheWindowsRuntimeRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Before a quote, each pair of backslashes gives one backslash, and an odd one left over makes
  // the quote literal: three and a quote give \" as text, four and a quote give two backslashes
  // and open a quoted part. Elsewhere backslashes stay as they are. A doubled quote inside quotes
  // gives one quote and the quoted part goes on.
  const Case cases[] = {
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"(a"b"" c d)", {R"(ab" c d)"}},
      {R"("")", {""}},
      {"  NO \t x  ", {"NO", "x"}},
      {"", {}},
      {R"(C:\Mail\ "C:\My Mail\\")", {R"(C:\Mail\)", R"(C:\My Mail\)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(splitCommandLine(c.line), c.args);
  }
}

class ParseCommandTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string at(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ParseCommandTest, TriesAnUnquotedProgramNameAtEveryBlank) {
  // No file "Mail" exists yet, so the first blank gives no program and the name is extended to the
  // next one.
  makeExecutable(dir / "Mail Dir" / "veduvur.exe");
  ParsedCommand command = parseCommand(at("Mail Dir/veduvur.exe") + " NO \"a b\"");
  EXPECT_EQ(command.program, at("Mail Dir/veduvur.exe"));
  EXPECT_THAT(command.argv, ElementsAre(at("Mail Dir/veduvur.exe"), "NO", "a b"));

  // Now the shorter name matches first, and the rest of the path becomes an argument.
  makeExecutable(dir / "Mail");
  command = parseCommand(at("Mail Dir/veduvur.exe") + " NO");
  EXPECT_EQ(command.program, at("Mail"));
  EXPECT_THAT(command.argv, ElementsAre(at("Mail"), "Dir/veduvur.exe", "NO"));
}

TEST_F(ParseCommandTest, AQuotedProgramNameIsTakenWhole) {
  // Would be chosen if the name were not quoted.
  makeExecutable(dir / "Mail");
  makeExecutable(dir / "Mail Dir" / "veduvur.exe");
  ParsedCommand command = parseCommand("\"" + at("Mail Dir/veduvur.exe") + "\" NO");
  EXPECT_EQ(command.program, at("Mail Dir/veduvur.exe"));
  EXPECT_THAT(command.argv, ElementsAre(at("Mail Dir/veduvur.exe"), "NO"));
}

TEST_F(ParseCommandTest, FindsABareNameInTheCurrentDirectoryThenOnThePath) {
  makeExecutable(dir / "cwd" / "veduvur.exe");
  makeExecutable(dir / "bin" / "other");
  ScopedCwd cwd(dir / "cwd");
  // Replaces the whole search path, so no installed program can be found by accident.
  ScopedEnv path("PATH", at("bin"));
  EXPECT_EQ(parseCommand("veduvur.exe NO").program, at("cwd/veduvur.exe"));
  EXPECT_EQ(parseCommand("other").program, at("bin/other"));
}

TEST_F(ParseCommandTest, FindsNothingForAMissingOrNonExecutableFile) {
  testing::writeFile(dir / "plain", "data");
  EXPECT_EQ(parseCommand(at("plain") + " NO").program, "");
  ParsedCommand missing = parseCommand(at("missing") + " NO");
  EXPECT_EQ(missing.program, "");
  // The arguments are split even when no program is found.
  EXPECT_THAT(missing.argv, ElementsAre(at("missing"), "NO"));
  EXPECT_EQ(parseCommand("").program, "");
}

TEST(CreateProcess, StartsInANewSessionWithArgumentsAndNoInheritedDescriptors) {
  TempDir dir;
  fs::path program = dir / "prog";
  // The script records its arguments, its session id (field 6 of its stat line), where its
  // standard input leads, and whether the descriptor numbered by its first argument is open. The
  // cut counts blanks, so the program's name must have none.
  makeExecutable(program,
                 "#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/out\"\n"
                 "printf '%s\\n' \"$@\" > \"$out\"\n"
                 "cut -d' ' -f6 /proc/$$/stat >> \"$out\"\n"
                 "readlink /proc/$$/fd/0 >> \"$out\"\n"
                 "[ -e /proc/$$/fd/$1 ] && echo inherited >> \"$out\"\n"
                 "exit 0\n");
  // Left open across exec on purpose: the child must not get it.
  int leaked = ::open("/dev/null", O_RDONLY);
  std::optional<pid_t> pid = createProcess(program.string() + " " + std::to_string(leaked) + " \"two words\"");
  ::close(leaked);
  ASSERT_TRUE(pid);
  int status = 0;
  // The child is the caller's to reap, and the wait also makes sure that the output file is
  // complete.
  ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
  // A session id equal to the pid means the child leads its own session. An inherited descriptor
  // would add one more line.
  EXPECT_EQ(testing::readFile(dir / "out"),
            std::to_string(leaked) + "\ntwo words\n" + std::to_string(*pid) + "\n/dev/null\n");
}

TEST(CreateProcess, FailsQuietlyForAMissingProgram) {
  EXPECT_EQ(createProcess("/nonexistent/veduvur.exe NO"), std::nullopt);
}

}  // namespace
}  // namespace win32
