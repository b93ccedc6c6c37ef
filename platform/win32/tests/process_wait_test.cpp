#include "platform/win32/process_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/rtl/engine_context.h"
#include "platform/win32/process_start.h"

namespace win32 {
namespace {

// A child that runs until it is killed, so the test decides when it ends.
pid_t startSleeper() {
  SpawnResult started = spawnProcess("/bin/sleep", {"sleep", "30"});
  EXPECT_EQ(started.error, 0);
  return started.pid;
}

// Waits, without reaping, until the child has ended.
void untilEnded(pid_t pid) {
  siginfo_t info{};
  ::waitid(P_PID, pid, &info, WEXITED | WNOWAIT);
}

// A zombie still answers a null signal; a reaped child no longer exists.
bool reaped(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(ProcessWait, EndedChildrenAreReapedByTheNextOneAndByTheEnginesStop) {
  pid_t first = startSleeper();
  reapWhenDone(first);
  ::kill(first, SIGKILL);
  untilEnded(first);
  EXPECT_FALSE(reaped(first)) << "nothing waits in the background";
  pid_t second = startSleeper();
  reapWhenDone(second);
  EXPECT_TRUE(reaped(first));
  ::kill(second, SIGKILL);
  untilEnded(second);
  rtl::stopEngine();
  EXPECT_TRUE(reaped(second));
}

TEST(ProcessWait, WaitingGivesTheExitStatusOrNothingWhileTheChildRuns) {
  SpawnResult failing = spawnProcess("/bin/sh", {"sh", "-c", "exit 3"});
  ASSERT_EQ(failing.error, 0);
  EXPECT_EQ(waitForChild(failing.pid, std::chrono::seconds(5)), 3);
  pid_t slow = startSleeper();
  EXPECT_EQ(waitForChild(slow, std::chrono::milliseconds(20)), std::nullopt);
  ::kill(slow, SIGKILL);
  untilEnded(slow);
  rtl::stopEngine();
  EXPECT_TRUE(reaped(slow)) << "left to the reaping, which the stop does";
  EXPECT_EQ(outputOf("printf", {"a%sb", "-"}, std::chrono::seconds(5)), "a-b");
  EXPECT_EQ(outputOf("false", {}, std::chrono::seconds(5)), std::nullopt) << "a failing helper gives nothing";
}

}  // namespace
}  // namespace win32
