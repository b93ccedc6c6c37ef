// The platform's file attributes as POSIX modes show them, one mapping for the run-time
// utilities and the RX file routines alike.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace script_library {

inline constexpr int32_t faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeID = 8, faDirectory = 16;

// Dot names (not "." or "..") are hidden, anything neither a file nor a directory is a system
// file, a file the user may not write is read-only. `name` is the last part of `path`.
int32_t attributesOf(const std::string& path, std::string_view name, const struct stat& st);
// The same, taking the name from the path.
int32_t attributesOf(const std::string& path, const struct stat& st);

}  // namespace script_library
