// A private temporary directory for the parameter file, and a script file to run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win32/tests/test_support.h"

namespace script_host::testing {

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    std::filesystem::create_directories(temp());
    // Whatever the umask: the parameter file is handed through private directories only.
    std::filesystem::permissions(temp(), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root_ / "scripts");
    win32::testing::writeFile(script(), "begin end.");
  }

  std::filesystem::path root() const { return root_.path(); }
  std::filesystem::path temp() const { return root_ / "temp"; }
  std::filesystem::path script() const { return root_.path() / "scripts" / "notify.pas"; }
  std::filesystem::path paramFile() const { return temp() / "qortmp.par"; }
  std::optional<std::string> paramFileText() const {
    if (!std::filesystem::exists(std::filesystem::symlink_status(paramFile()))) return std::nullopt;
    return win32::testing::readFile(paramFile());
  }

 private:
  win32::testing::TempDir root_;
  win32::testing::ScopedEnv tmpdir_{"TMPDIR", (root_ / "temp").string()};
};

}  // namespace script_host::testing
