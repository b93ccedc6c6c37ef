// Facts about the running process and module as the core run time reports them, read from
// /proc and the dynamic linker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace script_library::system {

// The host program's command line, argument 0 first (/proc/self/cmdline).
std::vector<std::string> commandLineArguments();
// The full path of the host program (/proc/self/exe); argument 0 when it cannot be read.
std::string programPath();
// The command line as one text, each argument with a blank quoted, as Windows shows it.
std::string commandLineText();
// Whether the process runs more than one thread now.
bool processIsMultiThreaded();
// The base address of the module that holds address (its "instance"), or 0.
int64_t moduleOf(const void* address) noexcept;
// The base address of the host program.
int64_t mainModule() noexcept;

}  // namespace script_library::system
