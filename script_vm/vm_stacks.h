// The value stack (blocks of 1024 slots, addresses stable while a slot lives) and the
// stacks of plain entries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/automation/variant.h"
#include "script_vm/vm_errors.h"

namespace script_vm {

using automation::Variant;

// A list of entries used as a stack (entries are plain values). The machine pushes and
// pops these on every call: the checked operations below, and unchecked ones for paths
// that have checked the count or the room first.
template <class T>
class TEntryStack {
 public:
  TEntryStack() = default;
  TEntryStack(const TEntryStack&) = delete;
  TEntryStack& operator=(const TEntryStack&) = delete;

  void Push(const T& entry) {
    if (!HasRoom(1)) [[unlikely]] grow(count_ + 1);
    data_[count_++] = entry;
  }
  T Pop() {
    if (count_ == 0) [[unlikely]] raiseStackEmpty();
    T last = std::move(data_[--count_]);
    forget(count_, count_ + 1);
    return last;
  }
  T& Peek() {
    if (count_ == 0) [[unlikely]] raiseStackEmpty();
    return data_[count_ - 1];
  }
  bool IsEmpty() const noexcept { return count_ == 0; }
  int32_t Count() const noexcept { return static_cast<int32_t>(count_); }
  // Growing adds zero entries; a negative count is ignored.
  void SetCount(int32_t count) {
    if (count < 0) return;
    const size_t wanted = static_cast<size_t>(count);
    if (wanted > capacity_) grow(wanted);
    for (size_t i = count_; i < wanted; ++i) data_[i] = T{};
    forget(wanted, count_);
    count_ = wanted;
  }
  T& operator[](int32_t i) noexcept { return data_[i]; }
  std::span<const T> entries() const noexcept { return {data_.get(), count_}; }

  bool HasRoom(size_t n) const noexcept { return capacity_ - count_ >= n; }
  void PushUnchecked(const T& entry) noexcept { data_[count_++] = entry; }
  // Entry k from the top (0 is the top); the caller has checked Count() > k.
  T& FromTop(int32_t k) noexcept { return data_[count_ - 1 - static_cast<size_t>(k)]; }
  void DropUnchecked(int32_t n) noexcept {
    forget(count_ - static_cast<size_t>(n), count_);
    count_ -= static_cast<size_t>(n);
  }

  // Hands every entry over, leaving the stack empty; Restore puts a list back.
  std::vector<T> TakeAll() {
    std::vector<T> all(std::make_move_iterator(data_.get()), std::make_move_iterator(data_.get() + count_));
    forget(0, count_);
    count_ = 0;
    return all;
  }
  void Restore(std::vector<T> all) {
    forget(0, count_);
    count_ = 0;
    if (all.size() > capacity_) grow(all.size());
    std::move(all.begin(), all.end(), data_.get());
    count_ = all.size();
  }

 private:
  // Entries that own something let go of it as soon as they leave the stack.
  void forget(size_t from, size_t to) noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (size_t i = from; i < to; ++i) data_[i] = T{};
  }
  [[gnu::noinline]] void grow(size_t atLeast) {
    const size_t capacity = std::max(atLeast, capacity_ * 2 + 16);
    std::unique_ptr<T[]> data(new T[capacity]);
    std::move(data_.get(), data_.get() + count_, data.get());
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<T[]> data_;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

using TIntStack = TEntryStack<int32_t>;

// Slots lie in one reserved range of memory, so a slot's address never changes while it
// lives and a frame's slots are contiguous; the blocks of 1024 slots are kept only as the
// rule for what reserved slots hold. Slots outside the stack (up to kGuardSlots beyond
// either end) hold the kind kOutsideStack, which no value has: an instruction that meets
// it has been given a reference that denotes no value.
class TVariantStack {
 public:
  static constexpr int32_t kBlockSlots = 1024;
  // A runaway script meets a stack overflow instead of exhausting memory (64 MB of slots).
  static constexpr int32_t kMaxSlots = 1 << 22;
  static constexpr int32_t kGuardSlots = 4096;
  static constexpr automation::VARTYPE kOutsideStack = 0xFFFF;

  TVariantStack();
  TVariantStack(const TVariantStack&) = delete;
  TVariantStack& operator=(const TVariantStack&) = delete;
  ~TVariantStack();

  int32_t Size() const noexcept { return size_; }
  // Address of slot i, or null outside the stack.
  Variant* Item(int32_t i) const noexcept {
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(size_)) [[unlikely]] return nullptr;
    return bottom_ + i;
  }
  // Slot i without a bounds check; the caller has checked 0 <= i < Size().
  Variant* Slot(int32_t i) const noexcept { return bottom_ + i; }
  // Slot 0; the interpreter addresses frames from it.
  Variant* Bottom() const noexcept { return bottom_; }
  void Push(const Variant& value);
  // Pushes an address carried as an integer (a by-reference argument).
  void PushRef(Variant* value);
  // Copies the top slot into dest (when given) and removes it.
  void Pop(Variant* dest);
  [[gnu::always_inline]] void Drop(int32_t n) {
    if (n < 0 || n > size_) raiseStackEmpty();
    DropWithin(n);
  }
  // Drop for a caller that has checked 0 <= n <= Size().
  [[gnu::always_inline]] void DropWithin(int32_t n) noexcept {
    markUsed();
    Variant* const end = bottom_ + size_;
    size_ -= n;
    // Slots that own nothing are only marked; the first one that owns something hands the
    // rest to dropOwning, so this loop calls nothing and keeps its registers.
    for (Variant* slot = end - n; slot != end; ++slot) {
      if (slot->mayOwn()) [[unlikely]] {
        dropOwning(slot, end);
        return;
      }
      slot->vt = kOutsideStack;
    }
  }
  void Reserve(int32_t n);

  // The interpreter's inline forms, for the common case; false when the general form
  // must do it (a block starts, or the stack is full).
  [[gnu::always_inline]] bool TryPushRaw(const Variant& value) noexcept {
    if ((size_ & (kBlockSlots - 1)) == 0 || size_ >= capacity_) return false;
    bottom_[size_++] = value;
    return true;
  }
  // Whether n slots can be reserved without starting a block.
  [[gnu::always_inline]] bool CanReserveInBlock(int32_t n) const noexcept {
    const int32_t inBlock = size_ & (kBlockSlots - 1);
    return inBlock != 0 && n >= 0 && n <= kBlockSlots - inBlock && n <= capacity_ - size_;
  }
  [[gnu::always_inline]] void ReserveInBlock(int32_t n) noexcept {
    fillReserved(size_, size_ + n);
    size_ += n;
  }
  // Removes the top slot, whose value the caller has taken (it owns nothing any more).
  [[gnu::always_inline]] void DropTaken() noexcept {
    markUsed();
    bottom_[--size_].vt = kOutsideStack;
  }

 private:
  void grow(int32_t n, bool reserving);
  [[gnu::noinline]] static void dropOwning(Variant* from, Variant* end) noexcept;
  void markUsed() noexcept {
    if (fresh_ < size_) fresh_ = size_;
  }
  [[gnu::always_inline]] void fillReserved(int32_t from, int32_t to) noexcept {
    Variant* const slots = bottom_;
    // An empty value's payload is never read: the kind alone makes the slot empty.
    if (fresh_ >= to) [[likely]] {
      for (Variant *slot = slots + from, *end = slots + to; slot != end; ++slot) slot->vt = automation::varEmpty;
      return;
    }
    const int32_t used = std::max(fresh_, from);
    for (int32_t i = from; i < used; ++i) slots[i].vt = automation::varEmpty;
    fillUnused(used, to);
  }
  void fillUnused(int32_t from, int32_t to) noexcept;
  void markOutside(int32_t from, int32_t to) noexcept;

  Variant* region_ = nullptr;  // the reserved memory, kGuardSlots below bottom_
  size_t regionBytes_ = 0;
  Variant* bottom_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  // Slots [size_, fresh_) of the top block were in use since it began (they hold empty);
  // the block's slots from fresh_ on hold what it began with: freshKind_.
  int32_t fresh_ = 0;
  automation::VARTYPE freshKind_ = automation::varEmpty;
  // Slots below this are marked outside the stack (or in use).
  int32_t markedTo_ = 0;
};

}  // namespace script_vm
