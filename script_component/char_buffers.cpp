/*
 * Hands out zeroed character buffers and tracks them by address under one lock. Pinning keeps a
 * buffer's memory in place while it is in use: disposing of a pinned buffer just marks it, and the
 * last unpin then frees it. Addresses not in the table are reported through null, false or 0
 * instead of an exception.
 */
#include "script_component/char_buffers.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"

namespace script_component {
namespace {

struct Buffer {
  std::unique_ptr<char[]> bytes;
  uint32_t size = 0;
  int pins = 0;
  bool disposed = false;
};

// The buffers scripts hold, by address; the engine's stop frees what they left.
struct CharBuffers {
  std::mutex lock;
  std::map<const char*, Buffer> live;
};

CharBuffers& buffers() { return rtl::engine().part<CharBuffers>(); }

}  // namespace

char* newCharBuffer(uint32_t size) {
  // A size of 0 still allocates one byte, giving the buffer its own address. The nothrow form lets
  // failure become the platform's out-of-memory error.
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[size ? size : 1]());
  if (!bytes) rtl::raiseOutOfMemory();
  // Taken before the move below empties bytes.
  char* p = bytes.get();
  CharBuffers& all = buffers();
  std::lock_guard guard(all.lock);
  all.live.emplace(p, Buffer{std::move(bytes), size});
  return p;
}

char* pinCharBuffer(intptr_t address) noexcept {
  CharBuffers& all = buffers();
  std::lock_guard guard(all.lock);
  auto it = all.live.find(reinterpret_cast<const char*>(address));
  // A buffer awaiting its last unpin accepts no new pins.
  if (it == all.live.end() || it->second.disposed) return nullptr;
  ++it->second.pins;
  return it->second.bytes.get();
}

bool unpinCharBuffer(const char* p) noexcept {
  CharBuffers& all = buffers();
  std::lock_guard guard(all.lock);
  auto it = all.live.find(p);
  if (it == all.live.end() || it->second.pins == 0) return false;
  if (--it->second.pins == 0 && it->second.disposed) all.live.erase(it);
  return true;
}

uint32_t charBufferSize(const char* p) noexcept {
  CharBuffers& all = buffers();
  std::lock_guard guard(all.lock);
  auto it = all.live.find(p);
  // A result of 0 can also mean a live buffer created with size 0.
  return it == all.live.end() || it->second.disposed ? 0 : it->second.size;
}

bool disposeCharBuffer(const char* p) noexcept {
  CharBuffers& all = buffers();
  std::lock_guard guard(all.lock);
  auto it = all.live.find(p);
  if (it == all.live.end() || it->second.disposed) return false;
  // With two pins, disposal sets the mark, the first unpin leaves one, and the second erases the
  // entry and its memory.
  if (it->second.pins > 0) it->second.disposed = true;
  else all.live.erase(it);
  return true;
}

}  // namespace script_component
