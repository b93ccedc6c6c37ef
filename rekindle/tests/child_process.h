// Processes that tests start: killed and reaped whatever way the test ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/process_signal.h"
#include "platform/win32/unique_fd.h"

namespace rekindle::testing {

class ChildProcess {
 public:
  // Starts argv with this process's environment; standard output and error are captured
  // when asked for. Fails the test and returns an empty child when it cannot start.
  static ChildProcess start(const std::vector<std::string>& argv, bool captureOutput = false);

  ChildProcess() = default;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();

  pid_t pid() const noexcept { return pid_; }
  // Reads standard output until a line arrives; false after the timeout or at its end.
  bool waitForLine(const std::string& line, std::chrono::milliseconds timeout);
  // The raw wait status once the process has ended, or nullopt when it is still running
  // after the timeout.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running();
  // What it wrote to standard error (call after it has ended).
  std::string errorOutput();

 private:
  void killAndReap() noexcept;

  pid_t pid_ = -1;
  win32::ProcessHandle handle_;
  win32::UniqueFd out_;
  win32::UniqueFd err_;
  std::optional<int> status_;
  std::string outBuffer_;
};

// Makes this process the reaper of its orphaned descendants, so that a program the
// restarter starts ends up a child that the test can reap.
void becomeSubreaper();
// Kills (if still there) and reaps a descendant that became this process's child.
void reapAdopted(pid_t pid);

// A pid and arguments recorded by the fake mail program when it was started.
struct StartRecord {
  pid_t pid = 0;
  std::vector<std::string> argv;
};
std::optional<StartRecord> waitForStartRecord(const std::filesystem::path& file, std::chrono::milliseconds timeout);

}  // namespace rekindle::testing
