// Process handles as pidfds: open a process by id and kill it without ever hitting a reused pid.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace win32 {

// An open pidfd. It names one process for that process's whole life, so a signal sent
// through it can never reach a later process that happens to get the same pid.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  // Opens the process with this id; the handle is invalid when pid <= 0 (never a process
  // group or "every process"), when no such process exists, or when pidfds are unsupported.
  static ProcessHandle open(pid_t pid) noexcept;

  bool valid() const noexcept { return fd_ >= 0; }
  // The pidfd itself, for poll() (readable once the process has exited); -1 when invalid.
  int fd() const noexcept { return fd_; }
  // Whether the process has exited (it may be an unreaped zombie); an invalid handle has.
  // While it has not, its pid names it and no other process: what /proc tells of that pid
  // before this answer is about this process.
  bool exited() const noexcept;
  // Waits up to the timeout for the process to exit; true when it has.
  bool waitForExit(std::chrono::milliseconds timeout) const noexcept;
  // Sends SIGKILL; true when the signal was delivered.
  bool kill() const noexcept;

 private:
  explicit ProcessHandle(int fd) noexcept : fd_(fd) {}
  int fd_ = -1;
};

// Opens the process and sends it SIGKILL; true when the signal was delivered.
bool killProcessById(pid_t pid) noexcept;

// Whether this process may signal any process (it holds the capability to kill, as root
// normally does), whoever owns it.
bool callerHasKillCapability() noexcept;

}  // namespace win32
