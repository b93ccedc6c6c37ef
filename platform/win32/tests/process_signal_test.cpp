// Process handles: opening by pid, killing, and never reaching a process that is gone.
#include "platform/win32/process_signal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace win32 {
namespace {

// A forked child that waits to be killed; reaped however the test ends.
class Child {
 public:
  Child() : pid_(::fork()) {
    if (pid_ == 0) {
      ::alarm(60);
      while (true) ::pause();
    }
  }
  ~Child() { reap(); }
  pid_t pid() const { return pid_; }
  // The signal that ended it, 0 for a normal exit; kills it first when asked.
  int reap(bool kill = true) {
    if (pid_ > 0 && !reaped_) {
      if (kill) ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
  int status_ = 0;
};

TEST(ProcessHandle, RefusesIdsThatNameNoSingleProcess) {
  for (pid_t pid : {0, -1, -2, -1000000}) {
    EXPECT_FALSE(ProcessHandle::open(pid).valid()) << pid;
    EXPECT_FALSE(killProcessById(pid)) << pid;
  }
  EXPECT_FALSE(ProcessHandle().kill());
}

TEST(ProcessHandle, KillsTheProcessItWasOpenedFor) {
  Child child;
  ASSERT_GT(child.pid(), 0);
  ProcessHandle handle = ProcessHandle::open(child.pid());
  ASSERT_TRUE(handle.valid());
  EXPECT_GE(handle.fd(), 0);
  ProcessHandle moved = std::move(handle);
  EXPECT_FALSE(handle.valid());
  EXPECT_TRUE(moved.kill());
  EXPECT_EQ(child.reap(false), SIGKILL);
}

TEST(ProcessHandle, HandleOfAReapedProcessKillsNothing) {
  Child child;
  ASSERT_GT(child.pid(), 0);
  ProcessHandle handle = ProcessHandle::open(child.pid());
  ASSERT_TRUE(handle.valid());
  child.reap();
  // The pid may be given to a new process now; the handle still names the old one.
  EXPECT_FALSE(handle.kill());
}

TEST(ProcessHandle, KillProcessByIdDeliversSigkill) {
  Child child;
  ASSERT_GT(child.pid(), 0);
  EXPECT_TRUE(killProcessById(child.pid()));
  EXPECT_EQ(child.reap(false), SIGKILL);
}

}  // namespace
}  // namespace win32
