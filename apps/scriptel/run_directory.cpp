#include "apps/scriptel/run_directory.h"

#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/win32/runtime_dir.h"
#include "script_host/param_file.h"

namespace scriptel {
namespace {

// The temporary path, or /tmp when it cannot be had: mkdtemp is safe in a shared place.
std::string parentDirectory() {
  try {
    return win32::tempPath().string();
  } catch (const rtl::Exception&) {
    return "/tmp";
  }
}

// The one run of this process, for removeActive.
std::atomic<const std::string*> activePath{nullptr};

}  // namespace

RunDirectory::RunDirectory() {
  std::string pattern = parentDirectory() + "/scriptel-run-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data()))
    throw rtl::EInOutError("cannot make a directory for the run in " + parentDirectory() + ": " +
                           std::strerror(errno));
  path_ = name.data();
  script_host::SetParamDirectory(path_);
  activePath = &path_;
}

RunDirectory::~RunDirectory() {
  activePath = nullptr;
  script_host::SetParamDirectory({});
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void RunDirectory::removeActive() noexcept {
  if (const std::string* path = activePath.load()) {
    std::error_code ignored;
    std::filesystem::remove_all(*path, ignored);
  }
}

}  // namespace scriptel
