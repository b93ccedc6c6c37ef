// Memory routines: blocks from GetMem/New, kept in a table so that a wrong address gets the
// platform's invalid-pointer error instead of corrupting the heap.
#pragma once

#include <cstdint>

namespace script_component {

// The memory at address for bytes bytes, checked: nil raises the access violation, a range
// that leaves a block of the table raises the range error. Other addresses (native objects,
// memory of external libraries) are the script's own.
void* memoryAt(int64_t address, int64_t bytes);

}  // namespace script_component
