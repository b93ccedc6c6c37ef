// The shared memory manager: an allocator that counts its blocks and bytes and knows every
// block it gave out, so a wrong address gets the invalid-pointer error, never a corrupt heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace script_library {

// The heap figures of the platform's THeapStatus record, in bytes.
struct THeapStatus {
  uint32_t TotalAddrSpace;
  uint32_t TotalUncommitted;
  uint32_t TotalCommitted;
  uint32_t TotalAllocated;
  uint32_t TotalFree;
  uint32_t FreeSmall;
  uint32_t FreeBig;
  uint32_t Unused;
  uint32_t Overhead;
  uint32_t HeapErrorCode;
};

class SharedMemoryManager {
 public:
  SharedMemoryManager() = default;
  ~SharedMemoryManager();
  SharedMemoryManager(const SharedMemoryManager&) = delete;
  SharedMemoryManager& operator=(const SharedMemoryManager&) = delete;

  // A new block of size bytes (an empty block still has an address of its own); nil when
  // the size is negative or the system has no memory left, as the platform's manager answers.
  void* allocate(int32_t size);
  // Releases a block given out here; anything else raises EInvalidPointer.
  void release(void* block);
  // Resizes a block given out here, keeping its contents; nil when the system has no memory
  // left (the block then stays as it was); an unknown block raises EInvalidPointer.
  void* resize(void* block, int32_t size);

  int32_t blockCount() const;
  int32_t bytesInUse() const;
  THeapStatus heapStatus() const;

 private:
  mutable std::mutex lock_;
  std::map<uintptr_t, size_t> blocks_;  // live blocks by address, with their sizes
  uint64_t bytes_ = 0;
};

// The one manager that the library units share; its blocks go with it at unload.
SharedMemoryManager& sharedMemoryManager();

// The manager's entry points in the platform's signatures; addresses travel as 64-bit
// integers.
void* SysGetMem(int32_t size);
int32_t SysFreeMem(void* block);
void* SysReallocMem(void* block, int32_t size);
int32_t GetAllocMemCount();
int32_t GetAllocMemSize();

// The three entry points of a memory manager, as the run time installs them.
struct MemoryManagerEntries {
  void* GetMem;
  void* FreeMem;
  void* ReallocMem;
};
// The shared manager's entry points.
MemoryManagerEntries sharedMemoryManagerEntries() noexcept;
// Installs the shared manager as the run time's when none is installed yet (start-up).
void installSharedMemoryManager() noexcept;
bool isMemoryManagerSet() noexcept;
// Installs a manager. There is one allocator in the process, so only the shared manager's
// entry points are accepted; any other (a zeroed record, say) would break every later
// allocation and raises EInvalidPointer instead.
void setMemoryManager(const MemoryManagerEntries& entries);

}  // namespace script_library
