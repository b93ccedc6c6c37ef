// Opening files by the platform's access and sharing modes (fmOpenRead ... fmShareDenyNone):
// the sharing modes become advisory locks, which other programs that ask for them see too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/unique_fd.h"

namespace win32 {

inline constexpr uint32_t fmOpenRead = 0x00, fmOpenWrite = 0x01, fmOpenReadWrite = 0x02;
inline constexpr uint32_t fmShareCompat = 0x00, fmShareExclusive = 0x10, fmShareDenyWrite = 0x20,
                          fmShareDenyRead = 0x30, fmShareDenyNone = 0x40;

// The error of a file another opener holds by its sharing mode.
inline constexpr int kSharingViolation = -1;

// Opens an existing file (never a directory) with mode = access | sharing. Invalid on failure,
// with error the system's error number or kSharingViolation.
UniqueFd openFile(const std::string& name, uint32_t mode, int& error);
// Creates or empties a file for reading and writing with the given sharing; a file that
// another opener holds is left untouched.
UniqueFd createFile(const std::string& name, uint32_t sharing, int& error);

}  // namespace win32
