/*
 * Stores untyped pointers in a vector sized to the capacity, with FCount marking how many slots
 * are items. Additions and deletions pass through Notify, which derived classes override to follow
 * non-nil items; the list itself never frees what they point to. The threaded list wraps one such
 * list in a recursive lock, held for one call or from LockList to UnlockList.
 */
#include "platform/vcl/list.h"

#include <algorithm>

#include "platform/vcl/classes_errors.h"

namespace vcl {

const TClass& TList::staticClass() {
  static const TClass info("TList", &TObject::staticClass(), []() -> TObject* { return new TList(); });
  return info;
}

const TClass& TThreadList::staticClass() {
  static const TClass info("TThreadList", &TObject::staticClass(), []() -> TObject* { return new TThreadList(); });
  return info;
}

// In a destructor the call reaches TList::Notify, not an override, so a derived class that needs
// the deletions must clear the list in its own destructor.
TList::~TList() { Clear(); }

void TList::Error(std::string_view Msg, int64_t Data) { throw EListError(messageWithNumber(Msg, Data)); }
void TList::Error(rtl::Msg Msg, int64_t Data) { raiseListError(Msg, Data); }

void TList::checkIndex(int32_t Index) const {
  // Slots from FCount up to the capacity exist in the vector but are not items, so the test is
  // against FCount.
  if (Index < 0 || Index >= FCount) Error(rtl::Msg::SListIndexError, Index);
}

int32_t TList::Add(void* Item) {
  int32_t result = FCount;
  if (result == Capacity()) Grow();
  FList[static_cast<size_t>(result)] = Item;
  ++FCount;
  // The item is in place and counted before the notice, so an override sees the finished list. Nil
  // items are added silently.
  if (Item) Notify(Item, TListNotification::lnAdded);
  return result;
}

void TList::Clear() {
  // The count must fall first, because SetCapacity refuses a capacity below it.
  SetCount(0);
  SetCapacity(0);
}

void TList::Delete(int32_t Index) {
  checkIndex(Index);
  void* item = FList[static_cast<size_t>(Index)];
  // Closes the gap: deleting index 1 of a, b, c moves c down. The old last slot keeps its stale
  // pointer, now beyond FCount.
  std::copy(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
  --FCount;
  if (item) Notify(item, TListNotification::lnDeleted);
}

void TList::Exchange(int32_t Index1, int32_t Index2) {
  checkIndex(Index1);
  checkIndex(Index2);
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

TList* TList::Expand() {
  if (FCount == Capacity()) Grow();
  return this;
}

void* TList::Extract(void* Item) {
  int32_t index = IndexOf(Item);
  if (index < 0) return nullptr;
  void* result = Item;
  // With the slot set to nil, Delete sends no lnDeleted, and the item is reported only as
  // extracted.
  FList[static_cast<size_t>(index)] = nullptr;
  Delete(index);
  Notify(result, TListNotification::lnExtracted);
  return result;
}

void* TList::First() const { return Items(0); }

// On an empty list this asks for index -1 and raises the index error.
void* TList::Last() const { return Items(FCount - 1); }

int32_t TList::IndexOf(const void* Item) const {
  auto end = FList.begin() + FCount;
  auto it = std::find(FList.begin(), end, Item);
  return it == end ? -1 : static_cast<int32_t>(it - FList.begin());
}

void TList::Insert(int32_t Index, void* Item) {
  // Index may equal FCount, which appends.
  if (Index < 0 || Index > FCount) Error(rtl::Msg::SListIndexError, Index);
  if (FCount == Capacity()) Grow();
  // Copied from the end, since the ranges overlap and a forward copy would overwrite items not yet
  // moved.
  std::copy_backward(FList.begin() + Index, FList.begin() + FCount, FList.begin() + FCount + 1);
  FList[static_cast<size_t>(Index)] = Item;
  ++FCount;
  if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before anything is removed, so a bad index leaves the list intact; Items checks
  // CurIndex.
  checkIndex(NewIndex);
  void* item = Items(CurIndex);
  // Moved without the notifications of a delete and an insert.
  FList[static_cast<size_t>(CurIndex)] = nullptr;
  Delete(CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in a, b, c, d gives
  // b, c, a, d.
  Insert(NewIndex, nullptr);
  FList[static_cast<size_t>(NewIndex)] = item;
}

void TList::Pack() {
  // Runs downwards so that the items Delete shifts are ones already examined.
  for (int32_t i = FCount - 1; i >= 0; --i)
    if (!FList[static_cast<size_t>(i)]) Delete(i);
}

int32_t TList::Remove(void* Item) {
  int32_t result = IndexOf(Item);
  if (result >= 0) Delete(result);
  return result;
}

namespace {
// The class library's quicksort, so that items that compare equal end in the same order.
void quickSort(void** list, int32_t l, int32_t r, TListSortCompare compare) {
  int32_t i;
  do {
    i = l;
    int32_t j = r;
    void* pivot = list[(l + r) >> 1];
    do {
      // The bounds only matter to an inconsistent comparison, which must not run off the list.
      while (i < r && compare(list[i], pivot) < 0) ++i;
      while (j > l && compare(list[j], pivot) > 0) --j;
      // Items equal to the pivot are swapped too, and both indexes step on, so the loop ends even
      // when all compare equal.
      if (i <= j) {
        std::swap(list[i], list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurses into the left part and loops on the right.
    if (l < j) quickSort(list, l, j, compare);
    l = i;
  } while (i < r);
}
}  // namespace

void TList::Sort(TListSortCompare Compare) {
  if (FCount > 1 && Compare) quickSort(FList.data(), 0, FCount - 1, Compare);
}

void TList::Assign(const TList& Source) {
  // Without this, Clear would empty the source as well.
  if (&Source == this) return;
  Clear();
  SetCapacity(Source.Capacity());
  for (int32_t i = 0; i < Source.Count(); ++i) Add(Source.FList[static_cast<size_t>(i)]);
}

void TList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < FCount || NewCapacity > MaxListSize) Error(rtl::Msg::SListCapacityError, NewCapacity);
  FList.resize(static_cast<size_t>(NewCapacity));
  FList.shrink_to_fit();
}

void TList::SetCount(int32_t NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error(rtl::Msg::SListCountError, NewCount);
  if (NewCount > Capacity()) SetCapacity(NewCount);
  // The new slots may hold pointers left by earlier deletions, so they are overwritten with nil.
  // Neither branch sends lnAdded.
  if (NewCount > FCount)
    std::fill(FList.begin() + FCount, FList.begin() + NewCount, nullptr);
  else
    for (int32_t i = FCount - 1; i >= NewCount; --i) Delete(i);
  FCount = NewCount;
}

void* TList::Items(int32_t Index) const {
  checkIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

void TList::SetItems(int32_t Index, void* Item) {
  checkIndex(Index);
  void* old = FList[static_cast<size_t>(Index)];
  if (Item == old) return;
  // Stored before the notices, so an override handling lnDeleted already finds the new item in
  // place.
  FList[static_cast<size_t>(Index)] = Item;
  if (old) Notify(old, TListNotification::lnDeleted);
  if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::Grow() {
  int32_t capacity = Capacity();
  // From empty the capacity runs 4, 8, 12, 28, 44, 60, 76, 95.
  int32_t delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
  SetCapacity(capacity + delta);
}

void TList::Notify(void*, TListNotification) {}

void TThreadList::Add(void* Item) {
  std::lock_guard guard(FLock);
  // dupAccept skips the linear search; a duplicate under dupIgnore matches neither branch and is
  // dropped.
  if (Duplicates == TDuplicates::dupAccept || FList.IndexOf(Item) < 0)
    FList.Add(Item);
  else if (Duplicates == TDuplicates::dupError)
    TList::Error(rtl::Msg::SDuplicateItem, reinterpret_cast<intptr_t>(Item));
}

void TThreadList::Clear() {
  std::lock_guard guard(FLock);
  FList.Clear();
}

TList* TThreadList::LockList() {
  FLock.lock();
  // Only the outermost call records the holder. Relaxed order suffices because a thread only
  // compares the value with its own id, which it alone stores.
  if (FDepth++ == 0) FHolder.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return &FList;
}

void TThreadList::Remove(void* Item) {
  std::lock_guard guard(FLock);
  FList.Remove(Item);
}

void TThreadList::UnlockList() {
  if (FHolder.load(std::memory_order_relaxed) != std::this_thread::get_id()) return;
  // The holder is cleared before the unlock; afterwards another thread may already have stored its
  // own id.
  if (--FDepth == 0) FHolder.store(std::thread::id(), std::memory_order_relaxed);
  FLock.unlock();
}

}  // namespace vcl
