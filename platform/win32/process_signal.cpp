#include "platform/win32/process_signal.h"

#include <csignal>
#include <sys/pidfd.h>
#include <unistd.h>

#include <utility>

namespace win32 {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (fd_ >= 0) ::close(fd_);
}

ProcessHandle ProcessHandle::open(pid_t pid) noexcept {
  if (pid <= 0) return ProcessHandle();
  return ProcessHandle(::pidfd_open(pid, 0));
}

bool ProcessHandle::kill() const noexcept { return valid() && ::pidfd_send_signal(fd_, SIGKILL, nullptr, 0) == 0; }

bool killProcessById(pid_t pid) noexcept { return ProcessHandle::open(pid).kill(); }

}  // namespace win32
