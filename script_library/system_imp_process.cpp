/*
 * Answers questions about the host process by asking Linux afresh at each call; nothing is cached.
 * The argument list is the base for both the command-line text and the fallback program path,
 * while module questions all end in moduleOf. A source that cannot be read gives an empty, false
 * or zero answer.
 */
#include "script_library/system_imp_process.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace script_library::system {

std::vector<std::string> commandLineArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    // Each argument ends in a NUL, so "prog\0a b\0" gives "prog" and "a b". Two NULs in a row keep
    // an empty argument in its place.
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

std::string programPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path.string();
  std::vector<std::string> arguments = commandLineArguments();
  return arguments.empty() ? std::string() : arguments.front();
}

std::string commandLineText() {
  std::string text;
  for (const std::string& argument : commandLineArguments()) {
    if (!text.empty()) text += ' ';
    bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    text += quoted ? '"' + argument + '"' : argument;
  }
  return text;
}

bool processIsMultiThreaded() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8)) > 1;
  return false;
}

// dladdr only looks the address up in the loaded modules' ranges, so any value is safe.
int64_t moduleOf(const void* address) noexcept {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0) return 0;
  return reinterpret_cast<intptr_t>(info.dli_fbase);
}

// The program headers named by AT_PHDR lie inside the host's own image, so their address leads to
// its base even when this code runs from a shared library.
int64_t mainModule() noexcept { return moduleOf(reinterpret_cast<const void*>(getauxval(AT_PHDR))); }

}  // namespace script_library::system
