// The library-wide re-entrant lock over the scripter list, the wrapper lists and the event
// stub list.
#pragma once

#include <mutex>

namespace script_component {

// A part of the engine context; the start makes it first, so that it outlives the others.
std::recursive_mutex& GlobalLock() noexcept;

}  // namespace script_component
