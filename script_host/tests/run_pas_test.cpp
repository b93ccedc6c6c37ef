/*
 * Drives RunPas and RunScript down to the runner, with a recorder in the scripter's place.
 * RunPasTest installs a RecordingRunner, which notes the file or text it is given, fetches the
 * parameters as a script would, and then returns or throws as its outcome field tells it. The
 * tests compare what the runner received with what the call returned and left behind in
 * CurrentFileName, LastScripter and the parameter file. That state outlives a single call, so the
 * fixture resets it and the table tests set it afresh for each case.
 */
#include "script_host/unit_main.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_host/tests/host_test_support.h"
#include "script_host/unit_param_str.h"

namespace script_host {
namespace {

namespace fs = std::filesystem;
using win32::testing::readFile;
using win32::testing::writeFile;

// Stands in for the scripter: a "script" that reads its parameters twice.
class RecordingRunner : public ScriptFileRunner {
 public:
  enum class Outcome { Scripter, Aborted, Throws, ThrowsNonStandard };

  TQzScripter* RunScriptFile(const ScriptRun& run) override {
    // The prefix lets a test tell a source text from a file name in the same list.
    files.push_back(run.sourceText ? "text: " + *run.sourceText : run.fileName);
    observer = run.observer;
    // Both reads come before the outcome is chosen, so a run that throws has still recorded its
    // parameters.
    firstParams = GetParamStr();
    secondParams = GetParamStr();
    switch (outcome) {
      case Outcome::Scripter: return scripter;
      case Outcome::Aborted: return nullptr;
      case Outcome::Throws: throw rtl::EInOutError("Syntax error at Line: 1  Char: 1");
      // An int has no std::exception base, so only a catch-all handler stops it.
      case Outcome::ThrowsNonStandard: throw 42;
    }
    return nullptr;
  }

  Outcome outcome = Outcome::Scripter;
  // Null unless a test sets it. RunScript then reports an aborted run, but RunPas still returns
  // true, so tests that look only at its result can leave this alone.
  TQzScripter* scripter = nullptr;
  std::vector<std::string> files;
  std::string firstParams;
  std::string secondParams;
  RunObserver* observer = nullptr;
};

// An opaque handle standing for a scripter; never dereferenced.
TQzScripter* handleOf(int& anchor) { return reinterpret_cast<TQzScripter*>(&anchor); }

class RunPasTest : public testing::HostFixture {
 protected:
  RunPasTest() { SetScriptFileRunner(&runner); }
  ~RunPasTest() override {
    // The host state keeps a bare pointer, so it is withdrawn here, while the runner member still
    // exists; the made-up scripter handles go as well, before another test can meet them.
    SetScriptFileRunner(nullptr);
    SetLastScripter(nullptr);
    SetCurrentFileName({});
  }

  // {F} is the script file, {D} the test's root directory.
  std::string expand(std::string text) const {
    for (auto [key, value] : {std::pair{"{F}", script().string()}, std::pair{"{D}", root().string()}}) {
      // Both keys are three characters long. The search starts from the front after each
      // replacement, so a path must not contain the key it replaces, or the loop would not end.
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 3, value);
    }
    return text;
  }

  RecordingRunner runner;
};

TEST_F(RunPasTest, SplitsTheCommandLineAtTheFirstSpaceAndHandsTheRestOver) {
  struct Case {
    const char* name;
    const char* line;
    bool result;
    std::optional<std::string> leftBehind;  // the parameter file after the call
    // Compared only where the run succeeds.
    const char* seen;                       // the script's first GetParamStr
    const char* currentFile;
  };
  // This script exists, so the case that names it fails because the line is cut at the space in
  // the folder name: the file looked for is "{D}/my", and "scripts/x.pas" becomes the parameter
  // text.
  fs::create_directories(root() / "my scripts");
  writeFile(root() / "my scripts" / "x.pas", "begin end.");
  // Only one space separates: "{F}   a" leaves two blanks in front of the "a". Cutting at a
  // carriage return or character 26 is the reader's work, so a file left behind by a missing
  // script still holds "a\rb" in full. Where a run succeeds nothing is left behind, because the
  // runner's first read removed the file. The literal for character 26 is split in two, since the
  // "b" would otherwise count as a further hexadecimal digit.
  const Case cases[] = {
      {"one space", "{F} a b", true, std::nullopt, "a b", "{F}"},
      {"three spaces", "{F}   a", true, std::nullopt, "  a", "{F}"},
      {"blanks around and nothing else", " \t{F} \r\n", true, std::nullopt, "", "{F}"},
      {"blanks around the parameters", "  {F} to=all \x01", true, std::nullopt, "to=all", "{F}"},
      {"a folder with a space", "{D}/my scripts/x.pas", false, "scripts/x.pas", "", "{D}/my"},
      {"a tab is no separator", "{F}\ta", false, std::nullopt, "", "{F}\ta"},
      {"a tab before the space is trimmed", "{F}\t x", true, std::nullopt, "x", "{F}"},
      {"a carriage return ends the text", "{F} a\rb", true, std::nullopt, "a", "{F}"},
      {"a lone line feed passes", "{F} a\nb", true, std::nullopt, "a\nb", "{F}"},
      {"character 26 ends the text", "{F} a\x1a" "b", true, std::nullopt, "a", "{F}"},
      {"8-bit text passes as it is", "{F} привет, мир", true, std::nullopt, "привет, мир", "{F}"},
      {"a missing script leaves the file behind", "{D}/missing.pas to=all", false, "to=all", "",
       "{D}/missing.pas"},
      {"the written file holds the whole text", "{D}/missing.pas a\rb", false, "a\rb", "", "{D}/missing.pas"},
      {"a directory is no script", "{D} x", false, "x", "", "{D}"},
      {"empty", "", false, std::nullopt, "", ""},
      {"only blanks", " \t ", false, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(paramFile(), "stale");  // every call deletes an old file first
    runner.files.clear();
    // A value no case expects, so that a result kept from the case before cannot pass for this
    // one.
    runner.firstParams = "unset";
    EXPECT_EQ(RunPas(expand(c.line).c_str()), c.result);
    EXPECT_EQ(paramFileText(), c.leftBehind);
    EXPECT_EQ(CurrentFileName(), expand(c.currentFile));
    if (c.result) {
      EXPECT_EQ(runner.files, std::vector<std::string>{script().string()});
      EXPECT_EQ(runner.firstParams, c.seen);
      EXPECT_EQ(runner.secondParams, "") << "the text is delivered once";
    } else {
      EXPECT_TRUE(runner.files.empty());
    }
  }
}

TEST_F(RunPasTest, NilIsAnEmptyLineThatStillDeletesTheOldFile) {
  SetCurrentFileName("before");
  writeFile(paramFile(), "stale");
  // Fails for want of a file name, but only after the old file was deleted and the current name
  // replaced by an empty one.
  EXPECT_FALSE(RunPas(nullptr));
  EXPECT_FALSE(paramFileText());
  EXPECT_EQ(CurrentFileName(), "");
}

TEST_F(RunPasTest, ARunWithoutParametersNeverSeesThoseOfAnEarlierCall) {
  // The missing script never reads its parameters, so "secret" stays on disk. The next line has no
  // space and writes nothing, so only the deletion at the start of the run keeps the old text from
  // that script.
  EXPECT_FALSE(RunPas((root() / "missing.pas secret").c_str()));
  ASSERT_EQ(paramFileText(), "secret");
  EXPECT_TRUE(RunPas(script().c_str()));
  EXPECT_EQ(runner.firstParams, "");
}

TEST_F(RunPasTest, KeepsTheScripterOfANormalRunAndSwallowsFailures) {
  int earlier = 0, returned = 0;
  struct Case {
    RecordingRunner::Outcome outcome;
    bool result;
    TQzScripter* lastScripter;
  };
  // Any normal return replaces LastScripter, even with null, while an exception skips that step
  // and leaves the earlier handle. An aborted run still counts as true, because RunPas reports
  // false only when nothing ran or something was thrown.
  const Case cases[] = {
      {RecordingRunner::Outcome::Scripter, true, handleOf(returned)},
      {RecordingRunner::Outcome::Aborted, true, nullptr},
      {RecordingRunner::Outcome::Throws, false, handleOf(earlier)},
      {RecordingRunner::Outcome::ThrowsNonStandard, false, handleOf(earlier)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    SetLastScripter(handleOf(earlier));
    runner.outcome = c.outcome;
    runner.scripter = handleOf(returned);
    EXPECT_EQ(RunPas((script().string() + " p").c_str()), c.result);
    EXPECT_EQ(LastScripter(), c.lastScripter);
    EXPECT_EQ(runner.firstParams, "p");
  }
}

TEST_F(RunPasTest, RunScriptTakesTheNameWholeOrATextAndPassesTheObserverOn) {
  fs::create_directories(root() / "my scripts");
  const std::string spaced = (root() / "my scripts" / "x.pas").string();
  writeFile(spaced, "begin end.");
  auto* observer = reinterpret_cast<RunObserver*>(&runner);  // never dereferenced
  int returned = 0;
  runner.scripter = handleOf(returned);
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> text;
    std::optional<std::string> params;
    RecordingRunner::Outcome outcome;
    RunOutcome result;
    // Stays "unset" where the runner was not reached, unlike an empty text, which means it ran
    // without parameters.
    const char* seen;
    std::string ran;  // what the scripter was given; empty: nothing ran
    std::string current;
  };
  // RunScript neither splits nor trims: the name with a space is one name, and the blanks around
  // "two  words" reach the script. A source text skips the check for the file, so "<stdin>" need
  // not exist, and the current name becomes empty.
  const Case cases[] = {
      {"a name with a space", spaced, std::nullopt, "  two  words ", RecordingRunner::Outcome::Scripter,
       RunOutcome::Completed, "  two  words ", spaced, spaced},
      {"no parameters", script().string(), std::nullopt, std::nullopt, RecordingRunner::Outcome::Scripter,
       RunOutcome::Completed, "", script().string(), script().string()},
      {"an aborted run", script().string(), std::nullopt, "p", RecordingRunner::Outcome::Aborted,
       RunOutcome::Aborted, "p", script().string(), script().string()},
      {"a missing file", (root() / "missing.pas").string(), std::nullopt, "p", RecordingRunner::Outcome::Scripter,
       RunOutcome::NoScriptFile, "unset", "", (root() / "missing.pas").string()},
      {"a text, whatever the name", "<stdin>", "begin end.", "p", RecordingRunner::Outcome::Scripter,
       RunOutcome::Completed, "p", "text: begin end.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(paramFile(), "stale");
    runner.outcome = c.outcome;
    runner.firstParams = "unset";
    runner.observer = nullptr;
    runner.files.clear();
    // The values follow the order of ScriptRun's members: file name, parameters, observer, source
    // text, language.
    EXPECT_EQ(RunScript({c.file, c.params, observer, c.text, ""}), c.result);
    EXPECT_EQ(runner.firstParams, c.seen);
    EXPECT_EQ(runner.observer, c.ran.empty() ? nullptr : observer);
    EXPECT_EQ(runner.files, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran});
    EXPECT_EQ(CurrentFileName(), c.current);
  }
  runner.outcome = RecordingRunner::Outcome::Throws;
  // RunScript lets the exception through; turning it into false is left to RunPas.
  EXPECT_THROW(RunScript({script().string(), std::nullopt, nullptr, std::nullopt, ""}), rtl::EInOutError);
}

TEST_F(RunPasTest, FailsWithoutAScripter) {
  SetScriptFileRunner(nullptr);
  EXPECT_FALSE(RunPas(script().c_str()));
  // The name is recorded before the runner is looked up, so it changes even though nothing ran.
  EXPECT_EQ(CurrentFileName(), script().string());
}

TEST_F(RunPasTest, WritesAPrivateFileInPlaceOfAPlantedLink) {
  writeFile(root() / "victim", "keep");
  fs::create_symlink(root() / "victim", paramFile());
  // The script is missing on purpose: nobody reads the new file, so it stays for its type, mode
  // and text to be checked.
  EXPECT_FALSE(RunPas((root() / "missing.pas new").c_str()));
  EXPECT_EQ(readFile(root() / "victim"), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(paramFile())));
  EXPECT_EQ(fs::status(paramFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(paramFileText(), "new");
}

// A file size limit makes the write fail after the file was created.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past the limit raises SIGXFSZ, which by default ends the process; once ignored, the
    // write returns an error instead.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit drops. The hard one stays, so an unprivileged process can raise the
    // limit again afterwards.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit first and the handler second, so the low limit is never in force with the
  // default signal action. Both apply to the whole process, so an instance should live no longer
  // than the call it is meant for.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST_F(RunPasTest, AParameterFileThatCannotBeWrittenInFullIsNotLeftBehind) {
  {
    FileSizeLimit limit(4);
    // True although the 22 characters do not fit into four bytes: RunScript goes on without
    // parameters when the file cannot be written.
    EXPECT_TRUE(RunPas((script().string() + " longer than four bytes").c_str()));
  }
  EXPECT_EQ(runner.firstParams, "") << "no truncated text reaches the script";
  EXPECT_TRUE(fs::is_empty(temp())) << "nor is a partial file left in the directory";
}

}  // namespace
}  // namespace script_host
