// The registration groups of SYSTEM_imp, each in its own file, run by the unit's start hook
// in the unit's order.
#pragma once

#include <cstdint>

#include "script_library/library_unit.h"

namespace script_library::system {

// Routines, in the unit's order.
void registerMemoryManager(LibraryUnit& unit);
void registerRunTime(LibraryUnit& unit);
void registerWideStrings(LibraryUnit& unit);
void registerVariants(LibraryUnit& unit);
void registerModules(LibraryUnit& unit);
// TObject and TInterfacedObject: class routines and methods (step 3), the class list (5),
// the property RefCount (7).
void registerObjectRoutines(LibraryUnit& unit);
void registerClasses(LibraryUnit& unit);
void registerConstants(LibraryUnit& unit);
void registerObjectProperties(LibraryUnit& unit);
void registerVariables(LibraryUnit& unit);

// Run-time state that routines change and variables show.
void setExitCode(int32_t code);
int32_t exitCode();
// Seeds the random generator and keeps the seed for the variable RandSeed.
void setRandSeedVariable(uint32_t seed);
// Keeps the word as Default8087CW and loads it into the floating-point unit.
void set8087CW(uint16_t controlWord);

}  // namespace script_library::system
