/*
 * Holds a process by a pidfd, so waiting and killing act on the process that was opened and not on
 * whatever has its number later. ProcessHandle::open gives the handle, waitForExit polls it and
 * kill signals through it; the destructor closes it. An invalid handle counts as exited and cannot
 * be killed.
 */
#include "platform/win32/process_signal.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

namespace win32 {

namespace {

// The system calls directly: this C library's <sys/pidfd.h> lacks the C++ linkage guards.
int pidfdOpen(pid_t pid) noexcept { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U)); }

bool pidfdSendSignal(int fd, int signal) noexcept {
  return ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0U) == 0;
}

}  // namespace

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // Leaving -1 behind makes this handle the sole owner, so the descriptor is closed once.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) ::close(fd_);
}

ProcessHandle ProcessHandle::open(pid_t pid) noexcept {
  if (pid <= 0) return ProcessHandle();
  return ProcessHandle(pidfdOpen(pid));
}

bool ProcessHandle::exited() const noexcept { return waitForExit(std::chrono::milliseconds(0)); }

bool ProcessHandle::waitForExit(std::chrono::milliseconds timeout) const noexcept {
  if (!valid()) return true;
  pollfd ready{fd_, POLLIN, 0};
  int n;
  while ((n = ::poll(&ready, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
  }
  return n != 0;
}

bool ProcessHandle::kill() const noexcept { return valid() && pidfdSendSignal(fd_, SIGKILL); }

bool killProcessById(pid_t pid) noexcept { return ProcessHandle::open(pid).kill(); }

bool callerHasKillCapability() noexcept {
  constexpr uint64_t kCapKill = uint64_t{1} << 5;
  try {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (!line.starts_with("CapEff:")) continue;
      // The value is a hexadecimal mask after the seven characters of "CapEff:"; stoull skips the
      // tab. A mask of 0000000000000020 has bit 5 set and gives true, 0 gives false.
      return (std::stoull(line.substr(7), nullptr, 16) & kCapKill) != 0;
    }
  } catch (...) {
    // An unreadable status grants nothing.
  }
  return false;
}

}  // namespace win32
