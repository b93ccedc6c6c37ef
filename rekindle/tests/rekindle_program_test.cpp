// The rekindle program itself against the fake mail program. No test here ever passes
// "r": the program's real power control would reboot the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/win32/message_window.h"
#include "rekindle/restarter.h"
#include "rekindle/tests/child_process.h"
#include "rekindle/tests/test_environment.h"

namespace rekindle {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using ::testing::ElementsAre;

class RekindleProgramTest : public ::testing::Test {
 protected:
  // rekindle exits right after starting the mail program, which orphans it; as subreaper, this
  // process becomes its parent and can reap it.
  void SetUp() override { testing::becomeSubreaper(); }

  struct Outcome {
    int exitCode = -1;
    std::string errorOutput;
  };
  // Runs the program to its end with its output captured. If the limit passes, the test fails and
  // the ChildProcess destructor kills the program on return.
  Outcome runRekindle(std::vector<std::string> args, std::chrono::seconds limit = 60s) {
    args.insert(args.begin(), REKINDLE_PROGRAM);
    ChildProcess rekindle = ChildProcess::start(args, true);
    std::optional<int> status = rekindle.wait(limit);
    if (!status) {
      ADD_FAILURE() << "rekindle did not end";
      return {};
    }
    // The exit code below means something only after a normal exit, not after death by a signal.
    EXPECT_TRUE(WIFEXITED(*status));
    return {WEXITSTATUS(*status), rekindle.errorOutput()};
  }

  std::string notifications() const { return win32::testing::readFile(env.notifications()); }

  testing::TestEnvironment env;
};

TEST_F(RekindleProgramTest, RestartsTheMailProgram) {
  env.installMailProgram(env.home() / "veduvur.exe");
  ChildProcess mail = env.startMailProgram({});
  time_t before = std::time(nullptr);

  Outcome outcome = runRekindle({});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errorOutput, "");
  // One line only, so the notification was sent once: kRestartNotification with both parameters
  // zero.
  EXPECT_EQ(notifications(), "32784 0 0\n");
  // No waiting is needed: the old instance must have ended before rekindle returned.
  std::optional<int> status = mail.wait(0ms);
  ASSERT_TRUE(status) << "the old instance still runs";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
  EXPECT_FALSE(win32::findWindow("QORFormIdent"));
  // The slack admits a stamp slightly older than the start of the run, as happens with file dates
  // kept in two-second steps.
  EXPECT_GE(env.logStatus().st_mtime, before - 2);
  EXPECT_NE(env.logStatus().st_mtime, testing::kOldLogTime);

  // rekindle does not wait for the program it starts, so the record may appear only after rekindle
  // has ended.
  auto started = testing::waitForStartRecord(env.startRecord(), 10s);
  ASSERT_TRUE(started);
  testing::reapAdopted(started->pid);
  EXPECT_THAT(started->argv, ElementsAre((env.home() / "veduvur.exe").string(), "NO"));
}

// A stale id in the registry names whatever process has that id now: that process is spared,
// and the mail program, which owns the main window, is the one restarted.
TEST_F(RekindleProgramTest, AStaleProcessIdSparesTheProcessItNamesAndEndsTheWindowsOwner) {
  env.installMailProgram(env.home() / "veduvur.exe");
  ChildProcess bystander = ChildProcess::start({"/bin/sleep", "600"});
  auto id = static_cast<uint32_t>(bystander.pid());
  // The id is split as the restarter joins it: 70000 is stored as 1 and 4464, and (1 << 16) + 4464
  // gives 70000 again.
  ChildProcess mail = env.startMailProgram({"--pid-max", std::to_string(id >> 16), "--pid", std::to_string(id & 0xFFFF)});

  Outcome outcome = runRekindle({});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(bystander.running());
  std::optional<int> status = mail.wait(0ms);
  ASSERT_TRUE(status) << "the mail program still runs";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
  auto started = testing::waitForStartRecord(env.startRecord(), 10s);
  ASSERT_TRUE(started);
  testing::reapAdopted(started->pid);
}

TEST_F(RekindleProgramTest, WithoutAWindowItEndsAtOnceAndLeavesTheRegistryAlone) {
  auto start = std::chrono::steady_clock::now();
  Outcome outcome = runRekindle({});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.errorOutput, "");
  // The first pause of the restart sequence alone takes a second, so a shorter run cannot have
  // entered it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // Reading the settings comes after the window check, so the registry must not even have been
  // created.
  EXPECT_FALSE(std::filesystem::exists(env.registryDir()));
}

TEST_F(RekindleProgramTest, IdsZeroAndMinusOneNotifyButEndNothing) {
  env.installMailProgram(env.home() / "veduvur.exe");
  struct Case {
    std::vector<std::string> args;
    const char* part;
  };
  // Both halves 0xFFFF join to 0xFFFFFFFF, which is -1 as a signed id. The second case also passes
  // "R": only a lower-case "r" asks for a reboot, so this is an ordinary restart run.
  const Case cases[] = {{{}, "0"}, {{"R"}, "0xFFFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // The fake program appends to this file, so the previous case's line would spoil the exact
    // comparison.
    std::filesystem::remove(env.notifications());
    ChildProcess mail = env.startMailProgram({"--pid-max", c.part, "--pid", c.part});
    Outcome outcome = runRekindle(c.args);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(notifications(), "32784 0 0\n");
    EXPECT_TRUE(mail.running());
  }
  // With these ids the run returns right after the notification and its pause, before the log is
  // touched or anything is started.
  EXPECT_EQ(env.logStatus().st_mtime, testing::kOldLogTime);
  EXPECT_FALSE(std::filesystem::exists(env.startRecord()));
}

// The settings are read before the notification is sent, so the registry error leaves the window
// without a message, the mail program alive and the log untouched.
TEST_F(RekindleProgramTest, AMissingProcessIdIsShownAndFailsBeforeAnythingHappens) {
  ChildProcess mail = env.startMailProgram({"--omit", "ProcessID"});
  Outcome outcome = runRekindle({});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.errorOutput, "Ошибка приложения\nСбой при получении даты для 'ProcessID'\n");
  EXPECT_FALSE(std::filesystem::exists(env.notifications()));
  EXPECT_TRUE(mail.running());
  EXPECT_EQ(env.logStatus().st_mtime, testing::kOldLogTime);
}

// The silent window procedure records the message and then never returns, so the send can end only
// by its timeout. SIGKILL still ends such a process, and the restart goes on.
TEST_F(RekindleProgramTest, AMainWindowThatNeverAnswersDelaysTheRestartOnlyByTheBound) {
  env.installMailProgram(env.home() / "veduvur.exe");
  ChildProcess mail = env.startMailProgram({"--silent"});
  auto start = std::chrono::steady_clock::now();
  Outcome outcome = runRekindle({});
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(outcome.exitCode, 0);
  // The bound, the pause after it, and the pause before the start.
  EXPECT_GE(took, kNotificationTimeout + 4s);
  // The waits add up to at least 14 seconds (10 + 1 + 3); the remaining six cover the kill and any
  // one-second polls for the window to vanish.
  EXPECT_LT(took, kNotificationTimeout + 10s);
  EXPECT_FALSE(mail.running());
  auto started = testing::waitForStartRecord(env.startRecord(), 10s);
  ASSERT_TRUE(started);
  testing::reapAdopted(started->pid);
}

}  // namespace
}  // namespace rekindle
