/*
 * Starts programs for tests with posix_spawn and follows them through a process handle and
 * optional pipes. The pid and the stored status together decide what may still be done: a positive
 * pid without a status is a child not yet reaped. Once a status is stored the child is neither
 * signalled nor waited for again, because the kernel may reuse its id. Waiting, moving and
 * destruction all keep to that.
 */
#include "rekindle/tests/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <utility>

extern char** environ;

namespace rekindle::testing {

using Clock = std::chrono::steady_clock;

ChildProcess ChildProcess::start(const std::vector<std::string>& argv, bool captureOutput) {
  ChildProcess child;
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (captureOutput) {
    // Close-on-exec keeps the original pipe ends out of the started program; the copies made by
    // dup2 below lack the flag and stay open as its output and error.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      return child;
    }
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  }
  // posix_spawn takes non-const pointers, so they point into this copy, which must stay unchanged
  // until the call returns.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write ends, reading would never reach the end of the output.
  if (captureOutput) {
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    child.out_.reset(outPipe[0]);
    child.err_.reset(errPipe[0]);
  }
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return child;
  }
  child.pid_ = pid;
  // The child is not reaped yet, so its id cannot have passed to another process.
  child.handle_ = win32::ProcessHandle::open(pid);
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      handle_(std::move(other.handle_)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)),
      status_(std::exchange(other.status_, std::nullopt)),
      outBuffer_(std::move(other.outBuffer_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // The child held so far is ended first; overwriting its pid would leave it running with nobody
    // to reap it.
    killAndReap();
    pid_ = std::exchange(other.pid_, -1);
    handle_ = std::move(other.handle_);
    out_ = std::move(other.out_);
    err_ = std::move(other.err_);
    status_ = std::exchange(other.status_, std::nullopt);
    outBuffer_ = std::move(other.outBuffer_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { killAndReap(); }

void ChildProcess::killAndReap() noexcept {
  if (pid_ <= 0 || status_) return;
  handle_.kill();
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  status_ = status;
}

bool ChildProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    size_t end;
    // Lines before the wanted one are dropped and later ones kept: waiting for "ready" on
    // "a\nready\nb" discards "a" and leaves "b" for the next call.
    while ((end = outBuffer_.find('\n')) != std::string::npos) {
      std::string got = outBuffer_.substr(0, end);
      outBuffer_.erase(0, end + 1);
      if (got == line) return true;
    }
    // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{out_.get(), POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[256];
    ssize_t n = ::read(out_.get(), buffer, sizeof buffer);
    if (n <= 0) return false;
    outBuffer_.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  // The pidfd turns readable when the process ends.
  pollfd p{handle_.fd(), POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  int status = 0;
  if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
  return status_;
}

// Not a pure query: a child found ended is reaped here and its status kept for later calls.
bool ChildProcess::running() { return !wait(std::chrono::milliseconds(0)); }

// Reads until every holder of the pipe's write end has closed it, so it blocks while the child
// lives.
std::string ChildProcess::errorOutput() {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (err_.valid() && (n = ::read(err_.get(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

void becomeSubreaper() { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

void reapAdopted(pid_t pid) {
  win32::ProcessHandle::open(pid).kill();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<StartRecord> waitForStartRecord(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  do {
    std::ifstream in(file);
    StartRecord record;
    if (in >> record.pid) {
      std::string line;
      // Skips the rest of the pid's line, which would otherwise become an empty first argument.
      std::getline(in, line);
      while (std::getline(in, line)) record.argv.push_back(line);
      return record;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return std::nullopt;
}

}  // namespace rekindle::testing
