// The value stack (blocks of 1024 slots, addresses stable while a slot lives) and the
// stacks of plain entries.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/variant.h"
#include "script_vm/vm_errors.h"

namespace script_vm {

using automation::Variant;

// A list of entries used as a stack.
template <class T>
class TEntryStack {
 public:
  void Push(const T& entry) { entries_.push_back(entry); }
  T Pop() {
    if (entries_.empty()) raiseStackEmpty();
    T last = entries_.back();
    entries_.pop_back();
    return last;
  }
  T& Peek() {
    if (entries_.empty()) raiseStackEmpty();
    return entries_.back();
  }
  bool IsEmpty() const noexcept { return entries_.empty(); }
  int32_t Count() const noexcept { return static_cast<int32_t>(entries_.size()); }
  // Growing adds zero entries; a negative count is ignored.
  void SetCount(int32_t count) {
    if (count >= 0) entries_.resize(static_cast<size_t>(count));
  }
  T& operator[](int32_t i) noexcept { return entries_[i]; }
  std::vector<T>& entries() noexcept { return entries_; }

 private:
  std::vector<T> entries_;
};

using TIntStack = TEntryStack<int32_t>;

class TVariantStack {
 public:
  static constexpr int32_t kBlockSlots = 1024;
  // A runaway script meets a stack overflow instead of exhausting memory (64 MB of slots).
  static constexpr int32_t kMaxSlots = 1 << 22;

  TVariantStack() = default;
  TVariantStack(const TVariantStack&) = delete;
  TVariantStack& operator=(const TVariantStack&) = delete;
  ~TVariantStack();

  int32_t Size() const noexcept { return size_; }
  // Address of slot i, or null outside the stack.
  Variant* Item(int32_t i) const noexcept {
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(size_)) [[unlikely]] return nullptr;
    return blocks_[i >> 10] + (i & (kBlockSlots - 1));
  }
  // The block list, for the interpreter's cached view; valid until the stack changes size.
  Variant* const* Blocks() const noexcept { return blocks_.data(); }
  // Slot i without a bounds check; the caller has checked 0 <= i < Size().
  Variant* Slot(int32_t i) const noexcept { return blocks_[i >> 10] + (i & (kBlockSlots - 1)); }
  void Push(const Variant& value);
  // Pushes an address carried as an integer (a by-reference argument).
  void PushRef(Variant* value);
  // Copies the top slot into dest (when given) and removes it.
  void Pop(Variant* dest);
  void Drop(int32_t n);
  void Reserve(int32_t n);

 private:
  Variant* newTop();
  Variant* takeBlock();
  void releaseBlock(Variant* block) noexcept;
  void removeTop() noexcept;

  std::vector<Variant*> blocks_;
  Variant* spare_ = nullptr;  // keeps a push/pop at a block edge from allocating each time
  int32_t size_ = 0;
};

}  // namespace script_vm
