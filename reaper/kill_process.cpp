// The library's export: terminate the first process whose executable has the given file name.
#include <optional>
#include <string>
#include <string_view>

#include "reaper/candidate.h"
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

bool killProcessByName(std::string_view name) {
  std::string wanted = charLowerA(fileNamePart(name));
  // An image name can be empty here (a process may blank its own name), so empty matches nothing.
  if (wanted.empty()) return false;
  TProcessList list;
  list.Refresh();
  for (int i = 0; i < list.Count(); ++i) {
    const TProcess& process = list.Items(i);
    if (charLowerA(process.ImageName) != wanted) continue;
    // The first candidate decides: a failed signal is not retried on another process.
    if (std::optional<win32::ProcessHandle> candidate = openCandidate(process)) return candidate->kill();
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
