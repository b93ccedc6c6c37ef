// The script's standard input and output: the process's own unless replaced (tests, hosts
// that capture script output).
#pragma once

#include <cstdio>

namespace script_component {

std::FILE* scriptInput() noexcept;
std::FILE* scriptOutput() noexcept;
// Each returns the stream it replaces.
std::FILE* setScriptInput(std::FILE* input) noexcept;
std::FILE* setScriptOutput(std::FILE* output) noexcept;

}  // namespace script_component
