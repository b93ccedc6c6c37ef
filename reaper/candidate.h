// Which matched process kill_process may signal: one that still runs, is still the process the
// snapshot saw, and is the caller's to signal.
#pragma once

#include <optional>

#include "platform/win32/process_signal.h"
#include "reaper/prs_list.h"

namespace reaper {

// The process opened through a pidfd and confirmed through it; nothing when it has exited (an
// unreaped zombie included), when its pid now names another process (even one started within
// the same clock tick), or when the caller could never signal it. Such a process is no
// candidate: the search goes on past it.
std::optional<win32::ProcessHandle> openCandidate(const TProcess& process);

}  // namespace reaper
