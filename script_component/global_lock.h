// The library-wide re-entrant lock over the scripter list, the wrapper lists and the event
// stub list.
#pragma once

#include <mutex>

namespace script_component {

// A function, so that it exists before any static initializer of a library unit uses it.
std::recursive_mutex& GlobalLock() noexcept;

}  // namespace script_component
