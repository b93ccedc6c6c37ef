// Per-user directories: the temporary path (as GetTempPath gives it) and the runtime
// directory that holds the message-window endpoints.
#pragma once

#include <filesystem>

namespace win32 {

// $TMPDIR when set, else $XDG_RUNTIME_DIR, else the private /tmp/scriptel-<uid> (created
// with mode 0700). No trailing separator. Throws rtl::EInOutError when the private
// directory cannot be made or is not ours.
std::filesystem::path tempPath();

// The per-user runtime directory: $XDG_RUNTIME_DIR/scriptel when XDG_RUNTIME_DIR is set,
// else the private /tmp/scriptel-<uid>; created with mode 0700 and checked to be ours.
// Throws rtl::EInOutError when that cannot be had.
std::filesystem::path runtimeDir();

// Creates the directory (and missing parents) with mode 0700, then checks that it is a
// real directory owned by this user that nobody else may enter: a directory planted in a
// shared place by someone else must not be used. Throws rtl::EInOutError.
void ensurePrivateDirectory(const std::filesystem::path& dir);

}  // namespace win32
