/*
 * Launches programs, documents and addresses through shellExecute and looks up their handlers with
 * findAssociatedProgram, on a desktop faked inside a temporary directory. The fixture points PATH
 * at that directory's bin, where a compiled probe and small scripts take the place of real
 * programs. Results come back through files: the probe writes to the path in PROBE_OUT, which has
 * to be polled for, while the fake opener's log can be read as soon as shellExecute returns, since
 * its exit code is part of the result. A test that launches twice must remove the earlier file
 * first.
 */
#include "platform/win32/shell_execute.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/win32/tests/test_support.h"

namespace win32 {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace fs = std::filesystem;

// The lines a started probe wrote (its working directory, then its arguments), waited for
// since a started program runs on its own.
std::vector<std::string> probeLines(const fs::path& out) {
  // Polls 500 times at 10 ms, about five seconds in all, so a probe that never starts fails the
  // test instead of hanging it.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> lines;
  std::istringstream text(testing::readFile(out));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The scripts keep to what the shell has built in, such as printf, echo and [, because PATH no
// longer reaches the system's tools. The owner's execute bit is what lets them be started by name.
void makeScript(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  testing::writeFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

// A private PATH holding stand-ins for the desktop's tools; each writes its arguments, one
// per line, to a log beside it and exits with the code in $<NAME>_EXIT.
class ShellTest : public ::testing::Test {
 protected:
  // Both variables are built from dir, which is declared before them and so is constructed first
  // and destroyed last.
  ShellTest() : path_("PATH", (dir / "bin").string()), probeOut_("PROBE_OUT", (dir / "probe.out").string()) {
    fs::create_directories(dir / "bin");
    fs::copy_file(SHELL_PROBE, dir / "bin/probe");
  }
  void fakeOpener() {
    // The redirection truncates the log, so it holds the arguments of the latest call. An unset or
    // empty XDG_OPEN_EXIT means exit code 0.
    makeScript(dir / "bin/xdg-open", "printf '%s\\n' \"$@\" > \"" + (dir / "opened").string() +
                                         "\"\nexit ${XDG_OPEN_EXIT:-0}\n");
  }
  std::vector<std::string> opened() {
    std::vector<std::string> lines;
    std::istringstream text(testing::readFile(dir / "opened"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  TempDir dir;

 private:
  ScopedEnv path_, probeOut_;
};

TEST_F(ShellTest, AProgramGetsEachArgumentAsWrittenAndNoShellReadsThem) {
  const fs::path canary = dir / "canary";
  // Three forms of touch aim at the canary: $(...), backquotes and a command after a semicolon. A
  // shell reading this line would create the file. Split by quotes and spaces alone, it gives
  // twelve arguments, with \" inside quotes standing for a quote and single quotes kept as
  // ordinary characters.
  std::string parameters = R"(one "two words" "say \"hi\"" a;b 'single' $(touch )" + canary.string() +
                           R"() `touch )" + canary.string() + R"(` x;touch )" + canary.string() + " |&>";
  EXPECT_EQ(shellExecute({"open", (dir / "bin/probe").string(), parameters, ""}), kShellSucceeded);
  std::vector<std::string> lines = probeLines(dir / "probe.out");
  ASSERT_FALSE(lines.empty());
  // The first line is the probe's working directory, which this test leaves open.
  lines.erase(lines.begin());
  EXPECT_THAT(lines, ElementsAre("one", "two words", "say \"hi\"", "a;b", "'single'", "$(touch", canary.string() + ")",
                                 "`touch", canary.string() + "`", "x;touch", canary.string(), "|&>"));
  EXPECT_FALSE(fs::exists(canary));
}

TEST_F(ShellTest, AProgramRunsInTheWorkingDirectoryWhereARelativeNameIsFound) {
  fs::create_directories(dir / "work");
  fs::copy_file(SHELL_PROBE, dir / "work/local-probe");
  // local-probe exists in work and not in bin, so it is found only if the lookup uses the
  // requested directory. The empty verb acts like open.
  EXPECT_EQ(shellExecute({"", "local-probe", "", (dir / "work").string()}), kShellSucceeded);
  // With no parameters the probe writes just its directory. The canonical form is compared because
  // a process sees its working directory with symlinks resolved.
  EXPECT_THAT(probeLines(dir / "probe.out"), ElementsAre(fs::canonical(dir / "work").string()));
  // A leftover file would end the next wait at once and hand back the first launch's lines.
  fs::remove(dir / "probe.out");
  EXPECT_EQ(shellExecute({"OPEN", "probe", "found on PATH", ""}), kShellSucceeded) << "verbs have no case";
  // Four lines are the working directory plus "found", "on" and "PATH": unquoted parameters split
  // at spaces.
  EXPECT_EQ(probeLines(dir / "probe.out").size(), 4u);
}

TEST_F(ShellTest, FailuresGiveThePlatformsCodes) {
  fakeOpener();
  testing::writeFile(dir / "letter.txt", "x");
  struct Case {
    const char* name;
    ShellRequest request;
    int32_t result;
  };
  // Where letter.txt is named it exists, so the code must come from the other field. A missing
  // name in an existing folder gives SE_ERR_FNF, but none/a.txt, whose folder is missing too,
  // gives SE_ERR_PNF.
  const Case cases[] = {
      {"no file", {"open", "", "", ""}, SE_ERR_FNF},
      {"a missing file", {"open", (dir / "none.txt").string(), "", ""}, SE_ERR_FNF},
      {"a missing folder", {"open", (dir / "none/a.txt").string(), "", ""}, SE_ERR_PNF},
      {"a missing working directory", {"open", (dir / "letter.txt").string(), "", (dir / "gone").string()}, SE_ERR_PNF},
      {"a verb without a counterpart", {"print", (dir / "letter.txt").string(), "", ""}, SE_ERR_NOASSOC},
      {"exploring a file", {"explore", (dir / "letter.txt").string(), "", ""}, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shellExecute(c.request), c.result);
  }
  EXPECT_FALSE(fs::exists(dir / "opened")) << "nothing was handed to the opener";
}

TEST_F(ShellTest, DocumentsFoldersAndAddressesGoToTheOpenerWhoseFailureIsReported) {
  fakeOpener();
  testing::writeFile(dir / "letter.txt", "x");
  testing::writeFile(dir / "marked", "not a program");
  // The execute bit alone must not make this a program: its text is neither a binary nor a script
  // with an interpreter line, so it belongs to the opener.
  fs::permissions(dir / "marked", fs::perms::owner_all);
  struct Case {
    const char* name;
    ShellRequest request;
    const char* exitCode;
    int32_t result;
    std::string target;
  };
  // Each target is the single argument the opener must receive. Parameters such as "ignored" are
  // therefore dropped for a document, a relative name arrives as a full path, and an address keeps
  // its space, question mark and semicolon unaltered. Opener exit codes 4 and 2 come back as
  // SE_ERR_NOASSOC and SE_ERR_FNF.
  const Case cases[] = {
      {"a document", {"", (dir / "letter.txt").string(), "ignored", ""}, "0", kShellSucceeded, (dir / "letter.txt").string()},
      {"a relative one", {"open", "letter.txt", "", dir.path().string()}, "0", kShellSucceeded,
       (dir / "letter.txt").string()},
      {"a folder, explored", {"explore", dir.path().string(), "", ""}, "0", kShellSucceeded, dir.path().string()},
      {"an address", {"open", "https://example.org/a b?c=d;e", "", ""}, "0", kShellSucceeded,
       "https://example.org/a b?c=d;e"},
      {"executable by mode only", {"open", (dir / "marked").string(), "", ""}, "0", kShellSucceeded,
       (dir / "marked").string()},
      {"no program for it", {"open", (dir / "letter.txt").string(), "", ""}, "4", SE_ERR_NOASSOC,
       (dir / "letter.txt").string()},
      {"the opener finds it missing", {"open", "mailto:x@y", "", ""}, "2", SE_ERR_FNF, "mailto:x@y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv exitCode("XDG_OPEN_EXIT", c.exitCode);
    // Without this, a case that never reached the opener could pass on the previous case's log.
    fs::remove(dir / "opened");
    EXPECT_EQ(shellExecute(c.request), c.result);
    EXPECT_THAT(opened(), ElementsAre(c.target));
  }
  fs::remove(dir / "bin/xdg-open");
  EXPECT_EQ(shellExecute({"open", (dir / "letter.txt").string(), "", ""}), SE_ERR_NOASSOC) << "no opener at all";
}

TEST_F(ShellTest, TheAssociatedProgramIsTheProgramItselfOrTheDesktopsDefault) {
  testing::writeFile(dir / "letter.txt", "x");
  // Answers two queries by position: with "filetype" as second argument it names the type, and
  // with text/plain as third it names the default entry.
  makeScript(dir / "bin/xdg-mime", "if [ \"$2\" = filetype ]; then echo text/plain; "
                                   "elif [ \"$3\" = text/plain ]; then echo editor.desktop; fi\n");
  fs::copy_file(SHELL_PROBE, dir / "bin/probe-editor");
  fs::create_directories(dir / "data/applications");
  // The lookup has to take the program from Exec in the main group, drop --new and %F, and find
  // probe-editor on PATH. The Exec of the later action group must not override it.
  testing::writeFile(dir / "data/applications/editor.desktop",
                     "[Desktop Entry]\nName=Editor\nExec=probe-editor --new %F\n[Desktop Action x]\nExec=other\n");
  ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());

  Association program = findAssociatedProgram((dir / "bin/probe").string(), "");
  EXPECT_EQ(program.result, kShellSucceeded);
  EXPECT_EQ(program.program, (dir / "bin/probe").string());
  Association document = findAssociatedProgram("letter.txt", dir.path().string());
  EXPECT_EQ(document.result, kShellSucceeded);
  EXPECT_EQ(document.program, (dir / "bin/probe-editor").string());

  testing::writeFile(dir / "picture.png", "x");
  // The type is now known but has no default entry, which counts as no association rather than a
  // missing file.
  makeScript(dir / "bin/xdg-mime", "if [ \"$2\" = filetype ]; then echo image/png; fi\n");
  EXPECT_EQ(findAssociatedProgram((dir / "picture.png").string(), "").result, SE_ERR_NOASSOC);
  EXPECT_EQ(findAssociatedProgram((dir / "none.txt").string(), "").result, SE_ERR_FNF);
  EXPECT_EQ(findAssociatedProgram("letter.txt", (dir / "gone").string()).result, SE_ERR_PNF);
}

}  // namespace
}  // namespace win32
