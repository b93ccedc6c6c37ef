// A restarter test's world: its own registry, runtime and home directories, a log file
// with an old time stamp, and the fake mail program installed where a home directory
// names it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <chrono>
#include <string>
#include <vector>

#include "platform/win32/tests/test_support.h"
#include "rekindle/tests/child_process.h"

namespace rekindle::testing {

inline constexpr time_t kOldLogTime = 1000000000;  // 2001-09-09

class TestEnvironment {
 public:
  TestEnvironment() {
    std::filesystem::create_directories(home());
    win32::testing::writeFile(logFile(), "log");
    timespec times[2] = {{kOldLogTime, 0}, {kOldLogTime, 0}};
    ::utimensat(AT_FDCWD, logFile().c_str(), times, 0);
  }

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path registryDir() const { return dir_ / "registry"; }
  std::filesystem::path home() const { return dir_ / "home"; }
  std::filesystem::path logFile() const { return dir_ / "binlog.dat"; }
  std::filesystem::path notifications() const { return dir_ / "notifications"; }
  std::filesystem::path startRecord() const { return dir_ / "started"; }

  // Copies the fake mail program to the path, as the program to be started.
  void installMailProgram(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(FAKE_MAIL_PROGRAM, path, std::filesystem::copy_options::overwrite_existing);
  }

  // Starts the fake mail program, which owns the main window and writes the registry values
  // (its own id unless the options give others), and waits until its window is up.
  ChildProcess startMailProgram(std::vector<std::string> options = {}) const {
    std::vector<std::string> argv = {FAKE_MAIL_PROGRAM, "serve", "--home", home().string() + "/", "--binlog",
                                     logFile().string()};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildProcess mail = ChildProcess::start(argv, true);
    EXPECT_TRUE(mail.waitForLine("ready", std::chrono::seconds(10)));
    return mail;
  }

  struct stat logStatus() const {
    struct stat st {};
    ::stat(logFile().c_str(), &st);
    return st;
  }

 private:
  win32::testing::TempDir dir_;
  win32::testing::ScopedEnv registryEnv_{"SCRIPTEL_REGISTRY_DIR", registryDir().string()};
  win32::testing::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", dir_.path().string()};
  win32::testing::ScopedEnv fakeEnv_{"FAKE_MAIL_DIR", dir_.path().string()};
};

}  // namespace rekindle::testing
