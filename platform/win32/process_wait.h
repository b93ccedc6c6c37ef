// Waiting for started children without ever leaving one behind as a zombie, and running a
// helper program for its output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// Waits up to timeout for the child to end: its exit status (128 + the signal when a
// signal ended it), or nothing while it still runs or when its status cannot be had; a
// child still running is left to reapWhenDone.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout);

// Reaps the child once it has ended: the children handed here are reaped whenever another
// comes, and when the engine stops; one still running then is left to the process.
void reapWhenDone(pid_t pid);

// Runs program (found as findExecutable finds it) with the arguments and gives what it
// wrote on its standard output; nothing when it cannot start, fails or takes longer than
// the timeout.
std::optional<std::string> outputOf(const std::string& program, const std::vector<std::string>& args,
                                    std::chrono::milliseconds timeout);

}  // namespace win32
