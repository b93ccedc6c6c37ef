#include "reaper/candidate.h"

#include <unistd.h>

#include "platform/win32/process_snapshot.h"

namespace reaper {

namespace {

// The kernel's rule: the sender's real or effective user id is the target's real or saved
// one, unless the sender holds the capability to kill.
bool callerMaySignal(const win32::ProcessFacts& target) {
  if (win32::callerHasKillCapability()) return true;
  const uid_t real = ::getuid(), effective = ::geteuid();
  return target.RealUid == real || target.RealUid == effective || target.SavedUid == real ||
         target.SavedUid == effective;
}

}  // namespace

// What /proc tells of the pid is about the pidfd's process when that process has not exited
// after it was read: until it is reaped, no other process can have its pid.
std::optional<win32::ProcessHandle> openCandidate(const TProcess& process) {
  auto pid = static_cast<pid_t>(process.ProcessId);
  win32::ProcessHandle handle = win32::ProcessHandle::open(pid);
  if (!handle.valid()) return std::nullopt;
  std::optional<win32::ProcessFacts> now = win32::processFacts(pid);
  if (!now || handle.exited() || !now->Running) return std::nullopt;
  if (now->CreateTime != process.CreateTime || now->ImageName != process.ImageName) return std::nullopt;
  if (!callerMaySignal(*now)) return std::nullopt;
  return handle;
}

}  // namespace reaper
