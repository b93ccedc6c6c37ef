/*
 * Gives scripts manual memory blocks, tracked in a mutex-guarded table of addresses and sizes that
 * is fetched from the engine context. Allocation adds an entry, while resizing and freeing first
 * look the address up and raise the invalid-pointer error when it is not there. memoryAt uses the
 * same table to check a range before handing out a pointer, and the fill routine goes through it.
 */
#include "script_component/builtins_memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "script_component/builtins.h"
#include "script_component/native_adapters.h"

namespace script_component {

namespace {

[[noreturn]] void raiseInvalidPointer() {
  throw rtl::EInvalidPointer(std::string(rtl::messageText(rtl::Msg::SInvalidPointer)));
}

// Live blocks by address, with their sizes. The table owns them: what a script never
// released goes with the table at unload.
class BlockTable {
 public:
  BlockTable() = default;
  ~BlockTable() {
    for (const auto& [block, size] : blocks_) std::free(reinterpret_cast<void*>(block));
  }
  // A copied table would free the same blocks a second time in its destructor.
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;

  void* allocate(int32_t size) {
    if (size < 0) rtl::raiseOutOfMemory();
    // One spare byte gives even an empty block an address of its own.
    void* block = std::malloc(static_cast<size_t>(size) + 1);
    if (!block) rtl::raiseOutOfMemory();
    std::lock_guard guard(lock_);
    // The recorded size leaves out the spare byte, so the range check treats that byte as outside
    // the block.
    blocks_[address(block)] = static_cast<size_t>(size);
    return block;
  }
  void release(void* block) {
    std::lock_guard guard(lock_);
    // The lookup raises for an unknown address before anything is erased or freed; the guard
    // unlocks as the exception leaves.
    blocks_.erase(find(block));
    std::free(block);
  }
  void* resize(void* block, int32_t size) {
    if (size < 0) rtl::raiseOutOfMemory();
    std::lock_guard guard(lock_);
    auto it = find(block);
    // When realloc fails the old block stays valid, and its entry is still in the table because
    // the erase comes later.
    void* grown = std::realloc(block, static_cast<size_t>(size) + 1);
    if (!grown) rtl::raiseOutOfMemory();
    blocks_.erase(it);
    blocks_[address(grown)] = static_cast<size_t>(size);
    return grown;
  }
  // Whether [start, start + bytes) begins inside a block and leaves it.
  bool overruns(uintptr_t start, uint64_t bytes) {
    std::lock_guard guard(lock_);
    // Finds the first block starting after start; its predecessor is the one candidate that can
    // contain start. For a block at 1000 of size 16 and start 1010 the offset is 10, so 6 bytes
    // fit and 7 overrun.
    auto it = blocks_.upper_bound(start);
    if (it == blocks_.begin()) return false;
    --it;
    uint64_t offset = start - it->first;
    if (offset > it->second) return false;  // not inside this block
    // Comparing with the remainder avoids the overflow that adding offset and bytes could cause.
    // At offset equal to the size the remainder is 0, so one byte already overruns.
    return bytes > it->second - offset;
  }

 private:
  static uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
  // The caller must hold lock_, since the returned iterator is used after the lookup.
  std::map<uintptr_t, size_t>::iterator find(void* block) {
    auto it = blocks_.find(address(block));
    if (it == blocks_.end()) raiseInvalidPointer();
    return it;
  }
  std::mutex lock_;
  std::map<uintptr_t, size_t> blocks_;
};

BlockTable& blocks() { return rtl::engine().part<BlockTable>(); }

[[noreturn]] void raiseWriteViolation() {
  std::string text(rtl::messageText(rtl::Msg::SAccessViolation));
  for (std::string_view part : {std::string_view("00000000"), std::string_view("Write"), std::string_view("00000000")}) {
    size_t at = text.find('%');
    if (at == std::string::npos) break;
    // Replaces two characters, the percent sign and its type letter. The inserted texts hold no
    // percent sign, so the next search finds the next placeholder.
    text.replace(at, 2, part);
  }
  throw rtl::EAccessViolation(text);
}

void fillChar(void* p, int32_t count, uint8_t value) {
  if (count <= 0) return;
  std::memset(memoryAt(reinterpret_cast<intptr_t>(p), count), value, static_cast<size_t>(count));
}

void getMem(void*& p, int32_t size) { p = blocks().allocate(size); }

void reallocMem(void*& p, int32_t size) {
  // A nil pointer makes this a plain allocation; with a size of 0 or less it stays nil.
  if (!p) {
    if (size > 0) p = blocks().allocate(size);
    return;
  }
  if (size == 0) {
    blocks().release(p);
    p = nullptr;
    return;
  }
  // If resize raises, p is not assigned and keeps its old address.
  p = blocks().resize(p, size);
}

void freeMem(void*& p) {
  if (p) blocks().release(p);
}

void newBlock(void*& p) { p = blocks().allocate(0); }

void release(void*&) { raiseInvalidPointer(); }

}  // namespace

void* memoryAt(int64_t address, int64_t bytes) {
  // An empty range touches no memory, so even nil passes unchecked.
  if (bytes <= 0) return reinterpret_cast<void*>(static_cast<intptr_t>(address));
  if (address == 0) raiseWriteViolation();
  if (blocks().overruns(static_cast<uintptr_t>(address), static_cast<uint64_t>(bytes))) rtl::raiseRangeError();
  return reinterpret_cast<void*>(static_cast<intptr_t>(address));
}

void registerMemoryRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "FillChar", &fillChar);
  RegisterRunnerFunction(runnerClass, "GetMem", &getMem);
  RegisterRunnerFunction(runnerClass, "ReallocMem", &reallocMem);
  RegisterRunnerFunction(runnerClass, "FreeMem", &freeMem);
  RegisterRunnerFunction(runnerClass, "New", &newBlock);
  RegisterRunnerFunction(runnerClass, "Dispose", &freeMem);
  RegisterRunnerFunction(runnerClass, "Release", &release);
}

}  // namespace script_component
