// Loading and unloading the script engine: the runner classes, the built-ins, the
// scripter's routines and the library units, and the link from RunPas to the scripter.
#pragma once

namespace script_host {

// Registers everything scripts may reach; a second start before a stop does nothing.
// An error in a registration propagates.
void StartScriptel();
// Releases every scripter still alive, stops the library units in reverse order and frees
// the registrations.
void StopScriptel() noexcept;

}  // namespace script_host
