// The scripter's own messages, byte for byte.
#pragma once

#include <string_view>

namespace script_component {

inline constexpr std::string_view kNoRunnerForLanguage = "No Script Runner registered for %s language";
inline constexpr std::string_view kLanguageNotSpecified = "Scripting Language is not specified";
inline constexpr std::string_view kNoRunnerForFileType = "No Script Runner registered for %s file type";
inline constexpr std::string_view kContinueExecution = "Continue execution?";
inline constexpr std::string_view kErrorFile = "File : ";
inline constexpr std::string_view kErrorPosition = " at Line:%d, Char:%d. ";
// Ours: the operating system's script engines do not exist on this platform.
inline constexpr std::string_view kEngineUnavailable = "The %s script engine is not available on this system";
inline constexpr std::string_view kUnknownFileSystem = "Unknown file system: %s";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
// The language of the Pascal runner, which also reads saved programs.
inline constexpr std::string_view kPascalLanguage = "DelphiScript";
inline constexpr std::string_view kSavedProgramLanguage = kPascalLanguage;

}  // namespace script_component
