// Test helper: throwaway probe processes started under chosen executable names.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace reaper_test {

// A private directory of probe executables, removed with everything in it.
class ProbeDirectory {
 public:
  ProbeDirectory();
  ~ProbeDirectory();
  ProbeDirectory(const ProbeDirectory&) = delete;
  ProbeDirectory& operator=(const ProbeDirectory&) = delete;

  // A copy of the probe program under this file name.
  std::filesystem::path install(const std::string& fileName) const;
  // A name no other process has: "reaper-probe-<random><suffix>".
  static std::string uniqueName(const std::string& suffix = ".exe");
  // A unique name of 15 characters, "rp<9 digits>.exe": the kernel's short name of a process
  // keeps the first 15, so its short name is the whole file name.
  static std::string uniqueShortName(const std::string& prefix = "rp");

 private:
  std::filesystem::path path_;
};

// A running probe; killed (if still alive) and reaped when it goes out of scope.
class Probe {
 public:
  // runAs: a user id the probe switches to once started (only root may ask for one); argv0:
  // the name it gives itself instead of the executable's path.
  explicit Probe(const std::filesystem::path& executable, std::optional<uid_t> runAs = std::nullopt,
                 std::optional<std::string> argv0 = std::nullopt);
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it has not exited yet.
  bool running();
  // Whether it ends by SIGKILL within the timeout.
  bool killedWithin(std::chrono::milliseconds timeout);
  // Kills it and leaves it unreaped, a zombie, until the probe goes out of scope.
  void becomeZombie();

 private:
  void killAndReap();

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace reaper_test
