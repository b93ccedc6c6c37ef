// The value stack's memory and its block rules.
#include "script_vm/vm_stacks.h"

#include <sys/mman.h>

#include <new>

namespace script_vm {

using automation::variantClear;
using automation::variantCopy;

namespace {
constexpr size_t kSlotBytes = sizeof(Variant);
}  // namespace

TVariantStack::TVariantStack() {
  // Reserved, not committed: only the pages the stack reaches take memory. Where the
  // system refuses that much address space, a smaller stack still works.
  for (int32_t slots = kMaxSlots; slots >= kBlockSlots * 16; slots /= 2) {
    const size_t bytes = (static_cast<size_t>(slots) + 2 * kGuardSlots) * kSlotBytes;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) continue;
    region_ = static_cast<Variant*>(memory);
    regionBytes_ = bytes;
    bottom_ = region_ + kGuardSlots;
    capacity_ = slots;
    break;
  }
  if (!region_) throw std::bad_alloc();
  markOutside(-kGuardSlots, kGuardSlots);
  markedTo_ = kGuardSlots;
}

TVariantStack::~TVariantStack() {
  for (int32_t i = 0; i < size_; ++i) variantClear(bottom_[i]);
  munmap(region_, regionBytes_);
}

void TVariantStack::fillUnused(int32_t from, int32_t to) noexcept {
  const Variant unused = freshKind_ == automation::varEmpty ? Variant::empty() : Variant::fromInt(0);
  for (int32_t i = from; i < to; ++i) bottom_[i] = unused;
}

void TVariantStack::dropOwning(Variant* from, Variant* end) noexcept {
  for (Variant* slot = from; slot != end; ++slot) {
    automation::variantClear(*slot);
    slot->vt = kOutsideStack;
  }
}

void TVariantStack::markOutside(int32_t from, int32_t to) noexcept {
  for (int32_t i = from; i < to; ++i) bottom_[i].vt = kOutsideStack;
}

// Makes room for n more slots; a slot that starts a block sets what the block's unused
// slots hold, and the marking outside the stack moves ahead of the new top.
void TVariantStack::grow(int32_t n, bool reserving) {
  if (n < 0 || n > capacity_ - size_) raiseStackOverflow();
  const int64_t reach = int64_t{size_} + n + kBlockSlots + kGuardSlots;
  const int32_t markTo = static_cast<int32_t>(std::min<int64_t>(reach, int64_t{capacity_} + kGuardSlots));
  if (markTo > markedTo_) {
    markOutside(markedTo_, markTo);
    markedTo_ = markTo;
  }
  for (int32_t i = size_; i < size_ + n; ++i) {
    if ((i & (kBlockSlots - 1)) == 0) {
      fresh_ = i;
      freshKind_ = reserving ? automation::varInteger : automation::varEmpty;
    }
    if (reserving) fillReserved(i, i + 1);
  }
}

void TVariantStack::Push(const Variant& value) {
  // The value may live in this stack; copy it before the slot is written.
  Variant copy = Variant::empty();
  variantCopy(copy, value);
  try {
    grow(1, false);
  } catch (...) {
    variantClear(copy);
    throw;
  }
  bottom_[size_++] = copy;
}

void TVariantStack::PushRef(Variant* value) { Push(Variant::fromAddress(value)); }

void TVariantStack::Pop(Variant* dest) {
  if (size_ == 0) raiseStackEmpty();
  Variant* top = bottom_ + size_ - 1;
  if (dest && dest != top) automation::variantMove(*dest, *top);
  variantClear(*top);
  DropTaken();
}

void TVariantStack::Reserve(int32_t n) {
  grow(n, true);
  size_ += n;
}

}  // namespace script_vm
