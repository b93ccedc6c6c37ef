// Null-terminated character buffers that scripts own (StrAlloc, StrNew). A script holds one
// as its address; a PChar parameter given that address works on the buffer itself, which
// keeps its size, instead of on a copy of a text.
#pragma once

#include <cstdint>

namespace script_component {

// A new buffer of size bytes, all zero, kept with its size; raises the out-of-memory error.
char* newCharBuffer(uint32_t size);
// The live buffer at address, pinned for one native call, or null; any other number is
// never taken for an address.
char* pinCharBuffer(intptr_t address) noexcept;
// Ends a pin; false when p is no pinned buffer. A buffer disposed while pinned goes now.
bool unpinCharBuffer(const char* p) noexcept;
// The size of the live buffer at p, or 0 when p is none.
uint32_t charBufferSize(const char* p) noexcept;
// Frees the buffer at p (once its pins end); false when p is no live buffer.
bool disposeCharBuffer(const char* p) noexcept;

}  // namespace script_component
