// TList, the list of untyped pointers, and TThreadList, a list that one thread at a time
// uses through LockList.
#pragma once

#include <cstdint>
#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/rtl/rtl_messages.h"
#include "platform/vcl/object.h"

namespace vcl {

inline constexpr int32_t MaxListSize = 0x7FFFFFF;

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };
enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// Negative when Item1 sorts before Item2.
using TListSortCompare = int (*)(void* Item1, void* Item2);

class TList : public TObject {
  VCL_CLASS
 public:
  TList() = default;
  ~TList() override;

  // Raises EListError with the text Msg, Data (an index or an item) in place of its %d.
  [[noreturn]] static void Error(std::string_view Msg, int64_t Data);
  [[noreturn]] static void Error(rtl::Msg Msg, int64_t Data);

  int32_t Add(void* Item);
  void Clear();
  void Delete(int32_t Index);
  void Exchange(int32_t Index1, int32_t Index2);
  TList* Expand();
  void* Extract(void* Item);
  void* First() const;
  int32_t IndexOf(const void* Item) const;
  void Insert(int32_t Index, void* Item);
  void* Last() const;
  void Move(int32_t CurIndex, int32_t NewIndex);
  void Pack();
  int32_t Remove(void* Item);
  void Sort(TListSortCompare Compare);
  void Assign(const TList& Source);

  int32_t Capacity() const noexcept { return static_cast<int32_t>(FList.size()); }
  void SetCapacity(int32_t NewCapacity);
  int32_t Count() const noexcept { return FCount; }
  // Growing fills with nils; shrinking deletes from the end.
  void SetCount(int32_t NewCount);
  void* Items(int32_t Index) const;
  void SetItems(int32_t Index, void* Item);
  // The items in order, for native callers.
  void* const* List() const noexcept { return FList.data(); }
  // Makes room for more items, by a step that grows with the list.
  virtual void Grow();

 protected:
  // Told of every item added, extracted or deleted.
  virtual void Notify(void* Ptr, TListNotification Action);

 private:
  void checkIndex(int32_t Index) const;

  std::vector<void*> FList;  // sized to the capacity
  int32_t FCount = 0;
};

// A list with a lock: LockList gives the list to one thread until it calls UnlockList.
class TThreadList : public TObject {
  VCL_CLASS
 public:
  TThreadList() = default;

  // Adds Item unless Duplicates says otherwise: dupIgnore skips an item already present,
  // dupError raises EListError.
  void Add(void* Item);
  void Clear();
  // Nested calls by the holder are counted.
  TList* LockList();
  void Remove(void* Item);
  // Does nothing on a thread that does not hold the list.
  void UnlockList();

  TDuplicates Duplicates = TDuplicates::dupIgnore;

 private:
  std::recursive_mutex FLock;
  std::atomic<std::thread::id> FHolder{};
  int32_t FDepth = 0;  // changed only by the holder
  TList FList;
};

}  // namespace vcl
