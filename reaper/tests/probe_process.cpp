/*
 * Starts real child processes under chosen file names and follows them until they are reaped.
 * ProbeDirectory supplies copies of the probe program; Probe spawns one and returns from its
 * constructor only after the child has reported in. running() and killAndReap() share reaped_ and
 * status_: whichever collects the child records it, and the pid is not used for waiting or killing
 * again.
 */
#include "reaper/tests/probe_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/win32/process_signal.h"

extern char** environ;

namespace reaper_test {

namespace fs = std::filesystem;

ProbeDirectory::ProbeDirectory() {
  std::string pattern = (fs::temp_directory_path() / "reaper-test-XXXXXX").native();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create the probe directory");
  path_ = pattern;
}

ProbeDirectory::~ProbeDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path ProbeDirectory::install(const std::string& fileName) const {
  fs::path target = path_ / fileName;
  // The copy's file name is what the snapshot later reports as the image name.
  fs::copy_file(REAPER_PROBE_PROGRAM, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_all);
  return target;
}

std::string ProbeDirectory::uniqueName(const std::string& suffix) {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return "reaper-probe-" + std::to_string(generator()) + suffix;
}

std::string ProbeDirectory::uniqueShortName(const std::string& prefix) {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  // Digits fill up to 11 characters and ".exe" makes 15, the longest short name the kernel keeps.
  // The prefix "rpx" gets eight digits.
  std::string name = prefix;
  while (name.size() < 11) name += static_cast<char>('0' + digit(generator));
  return name + ".exe";
}

Probe::Probe(const fs::path& executable, std::optional<uid_t> runAs, std::optional<std::string> argv0) {
  int ready[2];
  // Both ends close on exec; only the duplicate on the child's stdout stays open there.
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  std::string program = executable.native();
  std::string name = argv0.value_or(program);
  std::string parent = std::to_string(::getpid());
  std::string user = runAs ? std::to_string(*runAs) : std::string();
  // Without runAs the third entry already ends the list, so the probe sees two arguments, not an
  // empty user id.
  char* argv[] = {name.data(), parent.data(), runAs ? user.data() : nullptr, nullptr};
  int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  // Wait until the probe runs its own image, so a snapshot sees it under its name.
  pollfd wait{ready[0], POLLIN, 0};
  char byte = 0;
  // If the child dies early, its end of the pipe closes and read returns 0, so the failure shows
  // without the full ten-second wait.
  bool started = error == 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start the probe");
  }
  if (!started) {
    // A constructor that throws gets no destructor call, so the child is collected here.
    killAndReap();
    throw std::runtime_error("the probe did not start");
  }
}

Probe::~Probe() { killAndReap(); }

void Probe::killAndReap() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (pid_ <= 0 || reaped_) return;
  win32::killProcessById(pid_);
  ::waitpid(pid_, &status_, 0);
  reaped_ = true;
}

bool Probe::running() {
  // waitpid gives 0 while the child runs. An exited child is reaped by this very call, so asking
  // also ends a zombie.
  if (!reaped_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void Probe::becomeZombie() {
  win32::ProcessHandle handle = win32::ProcessHandle::open(pid_);
  handle.kill();
  // The pidfd turns readable once the process has exited, which it does before it is reaped.
  pollfd exited{handle.fd(), POLLIN, 0};
  ::poll(&exited, 1, 10000);
}

bool Probe::killedWithin(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A probe that exited by itself or died of another signal, such as its own alarm, does not
  // count.
  return reaped_ && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
}

}  // namespace reaper_test
