// Splitting file names: both '/' and '\' end a directory, and ':' ends a drive, so names
// written for either platform come apart the same way.
#pragma once

#include <string_view>

namespace script_library::sysutils {

inline constexpr std::string_view kPathDelimiters = "/\\";
inline constexpr std::string_view kNameDelimiters = "/\\:";

// The directory part with its closing delimiter, and the name after it.
std::string_view fileDirectoryPart(std::string_view path);
std::string_view fileNamePart(std::string_view path);

}  // namespace script_library::sysutils
