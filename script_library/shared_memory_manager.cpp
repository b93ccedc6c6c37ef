/*
 * Gives out malloc blocks and records the address and requested size of each in a map, so that
 * releasing or resizing can check an address before the system allocator sees it. One mutex guards
 * the map and the byte total, which have to change together. The Sys routines forward to a single
 * manager kept as a part of the engine context, beside a flag that tells whether it is installed.
 * Installing sets only that flag, since the entry points are fixed.
 */
#include "script_library/shared_memory_manager.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"

namespace script_library {

namespace {

// The system allocator keeps one word before every chunk.
constexpr uint64_t kChunkHeader = sizeof(size_t);

[[noreturn]] void raiseInvalidPointer() {
  throw rtl::EInvalidPointer(std::string(rtl::messageText(rtl::Msg::SInvalidPointer)));
}

// Clamps instead of wrapping: 5000000000 bytes are reported as 4294967295, not as 705032704.
uint32_t cardinal(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

uintptr_t addressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

SharedMemoryManager::~SharedMemoryManager() {
  // Blocks still live are freed here without taking the lock, so no other thread may be using the
  // manager by now.
  for (const auto& [block, size] : blocks_) std::free(reinterpret_cast<void*>(block));
}

void* SharedMemoryManager::allocate(int32_t size) {
  if (size < 0) return nullptr;
  // One spare byte gives even an empty block an address of its own.
  void* block = std::malloc(static_cast<size_t>(size) + 1);
  if (!block) return nullptr;
  std::lock_guard guard(lock_);
  // The size kept is the one asked for, without the spare byte: a request for 10 takes 11 from
  // malloc but adds 10 to the total.
  blocks_[addressOf(block)] = static_cast<size_t>(size);
  bytes_ += static_cast<uint64_t>(size);
  return block;
}

void SharedMemoryManager::release(void* block) {
  std::lock_guard guard(lock_);
  auto it = blocks_.find(addressOf(block));
  // A second release of the same block ends here too, because the first erased its entry, unless
  // the address has been given out again since.
  if (it == blocks_.end()) raiseInvalidPointer();
  bytes_ -= it->second;
  blocks_.erase(it);
  std::free(block);
}

void* SharedMemoryManager::resize(void* block, int32_t size) {
  std::lock_guard guard(lock_);
  auto it = blocks_.find(addressOf(block));
  if (it == blocks_.end()) raiseInvalidPointer();
  if (size < 0) return nullptr;
  // The lock must be held until the new entry is written. Once realloc gives up the old address,
  // another thread's malloc may receive it, and that thread must not record it before the old
  // entry is erased.
  void* moved = std::realloc(block, static_cast<size_t>(size) + 1);
  if (!moved) return nullptr;
  bytes_ = bytes_ - it->second + static_cast<uint64_t>(size);
  // Erasing comes first because realloc may return the same address; in the other order the fresh
  // entry would be the one deleted.
  blocks_.erase(it);
  blocks_[addressOf(moved)] = static_cast<size_t>(size);
  return moved;
}

int32_t SharedMemoryManager::blockCount() const {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(std::min<size_t>(blocks_.size(), std::numeric_limits<int32_t>::max()));
}

int32_t SharedMemoryManager::bytesInUse() const {
  std::lock_guard guard(lock_);
  return static_cast<int32_t>(std::min<uint64_t>(bytes_, std::numeric_limits<int32_t>::max()));
}

// Freed blocks go straight back to the system, so the manager holds no free or uncommitted
// space of its own: what it has committed is exactly its blocks, their slack and headers.
THeapStatus SharedMemoryManager::heapStatus() const {
  std::lock_guard guard(lock_);
  uint64_t unused = 0;
  // The spare byte counts as unused: a 10-byte block with 24 usable bytes adds 14.
  for (const auto& [block, size] : blocks_) unused += malloc_usable_size(reinterpret_cast<void*>(block)) - size;
  uint64_t overhead = blocks_.size() * kChunkHeader;
  uint64_t committed = bytes_ + unused + overhead;
  THeapStatus status{};
  status.TotalAddrSpace = cardinal(committed);
  status.TotalCommitted = cardinal(committed);
  status.TotalAllocated = cardinal(bytes_);
  status.Unused = cardinal(unused);
  status.Overhead = cardinal(overhead);
  return status;
}

namespace {
struct MemoryManagerPart {
  SharedMemoryManager manager;
  std::atomic<bool> installed{false};
};
MemoryManagerPart& memoryManagerPart() { return rtl::engine().part<MemoryManagerPart>(); }
}  // namespace

SharedMemoryManager& sharedMemoryManager() { return memoryManagerPart().manager; }

void* SysGetMem(int32_t size) { return sharedMemoryManager().allocate(size); }

int32_t SysFreeMem(void* block) {
  sharedMemoryManager().release(block);
  return 0;
}

void* SysReallocMem(void* block, int32_t size) { return sharedMemoryManager().resize(block, size); }

int32_t GetAllocMemCount() { return sharedMemoryManager().blockCount(); }

int32_t GetAllocMemSize() { return sharedMemoryManager().bytesInUse(); }

}  // namespace script_library

namespace script_library {

MemoryManagerEntries sharedMemoryManagerEntries() noexcept {
  return {reinterpret_cast<void*>(&SysGetMem), reinterpret_cast<void*>(&SysFreeMem),
          reinterpret_cast<void*>(&SysReallocMem)};
}

void installSharedMemoryManager() noexcept { memoryManagerPart().installed.store(true, std::memory_order_release); }

bool isMemoryManagerSet() noexcept { return memoryManagerPart().installed.load(std::memory_order_acquire); }

void setMemoryManager(const MemoryManagerEntries& entries) {
  MemoryManagerEntries shared = sharedMemoryManagerEntries();
  // All three addresses must match, so a record that replaces just one routine is refused as well,
  // and the installed flag stays as it was.
  if (entries.GetMem != shared.GetMem || entries.FreeMem != shared.FreeMem || entries.ReallocMem != shared.ReallocMem)
    raiseInvalidPointer();
  installSharedMemoryManager();
}

}  // namespace script_library
