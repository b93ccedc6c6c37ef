// The library's export: terminate the first process whose executable has the given file name.
#include <string>
#include <string_view>

#include "platform/win32/process_signal.h"
#include "platform/win32/process_snapshot.h"
#include "reaper/char_lower.h"
#include "reaper/prs_list.h"
#include "reaper.h"

namespace reaper {

namespace {

// The text after the last separator of either system's paths, or after a drive colon.
std::string_view fileNamePart(std::string_view path) {
  size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The pidfd pins one process; its creation time confirms that it is still the one the snapshot
// saw, not a newcomer that was given the same pid in between.
bool terminate(const TProcess& process) {
  auto pid = static_cast<pid_t>(process.ProcessId);
  win32::ProcessHandle handle = win32::ProcessHandle::open(pid);
  if (!handle.valid() || win32::processCreateTime(pid) != process.CreateTime) return false;
  return handle.kill();
}

bool killProcessByName(std::string_view name) {
  std::string wanted = charLowerA(fileNamePart(name));
  // An image name can be empty here (a process may blank its own name), so empty matches nothing.
  if (wanted.empty()) return false;
  TProcessList list;
  list.Refresh();
  for (int i = 0; i < list.Count(); ++i) {
    const TProcess& process = list.Items(i);
    if (charLowerA(process.ImageName) == wanted) return terminate(process);
  }
  return false;
}

}  // namespace

}  // namespace reaper

extern "C" __attribute__((visibility("default"))) bool kill_process(const char* name) {
  try {
    return reaper::killProcessByName(name ? std::string_view(name) : std::string_view());
  } catch (...) {
    // Nothing may escape into the host; a snapshot that could not be built finds nothing.
    return false;
  }
}
