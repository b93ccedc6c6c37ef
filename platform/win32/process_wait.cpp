#include "platform/win32/process_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/engine_context.h"

#include "platform/win32/process_start.h"
#include "platform/win32/unique_fd.h"

namespace win32 {
namespace {

int statusCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Whether the child ended within the timeout; a process descriptor is polled where the
// kernel has them, else the child is asked in short steps.
bool endsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (pidfd.get() >= 0) {
    pollfd ready{pidfd.get(), POLLIN, 0};
    int n;
    do n = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    while (n < 0 && errno == EINTR);
    return n > 0;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;  // gone already
    if (info.si_pid == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Children started and not yet reaped. No thread waits for them, since one could outlive the
// library's code when the host unloads it; each new child, and the engine's stop, reap those
// that have ended.
struct PendingChildren {
  std::mutex lock;
  std::vector<pid_t> pids;
  ~PendingChildren() { reapEnded(); }
  void reapEnded() {
    std::erase_if(pids, [](pid_t pid) {
      pid_t done = ::waitpid(pid, nullptr, WNOHANG);
      return done == pid || (done < 0 && errno == ECHILD);
    });
  }
};

}  // namespace

void reapWhenDone(pid_t pid) {
  PendingChildren& pending = rtl::engine().part<PendingChildren>();
  std::lock_guard guard(pending.lock);
  pending.pids.push_back(pid);
  pending.reapEnded();
}

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  if (!endsWithin(pid, timeout)) {
    reapWhenDone(pid);
    return std::nullopt;
  }
  int status = 0;
  pid_t done;
  do done = ::waitpid(pid, &status, 0);
  while (done < 0 && errno == EINTR);
  // Another part of the process (a host ignoring SIGCHLD) may have reaped it: no status.
  if (done != pid) return std::nullopt;
  return statusCode(status);
}

std::optional<std::string> outputOf(const std::string& program, const std::vector<std::string>& args,
                                    std::chrono::milliseconds timeout) {
  std::optional<std::filesystem::path> path = findExecutable(program);
  if (!path) return std::nullopt;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnResult started = spawnProcess(path->string(), argv, {}, writeEnd.get());
  writeEnd = UniqueFd();
  if (started.error != 0) return std::nullopt;

  std::string output;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{readEnd.get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
      reapWhenDone(started.pid);
      return std::nullopt;
    }
    ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  std::optional<int> status = waitForChild(started.pid, std::max(left, std::chrono::milliseconds(0)));
  if (status != 0) return std::nullopt;
  return output;
}

}  // namespace win32
