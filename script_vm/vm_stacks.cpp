// The value stack's block handling.
#include "script_vm/vm_stacks.h"

#include <memory>

namespace script_vm {

using automation::variantClear;
using automation::variantCopy;

TVariantStack::~TVariantStack() {
  Drop(size_);
  for (Variant* block : blocks_) delete[] block;
  delete[] spare_;
}

Variant* TVariantStack::takeBlock() {
  Variant* block = spare_ ? spare_ : new Variant[kBlockSlots];
  spare_ = nullptr;
  return block;
}

void TVariantStack::releaseBlock(Variant* block) noexcept {
  if (spare_) delete[] spare_;
  spare_ = block;
}

Variant* TVariantStack::newTop() {
  if (size_ >= kMaxSlots) raiseStackOverflow();
  if ((size_ & (kBlockSlots - 1)) == 0) {
    Variant* block = takeBlock();
    for (int32_t i = 0; i < kBlockSlots; ++i) block[i] = Variant::empty();
    blocks_.push_back(block);
  }
  return blocks_[size_ >> 10] + (size_ & (kBlockSlots - 1));
}

void TVariantStack::Push(const Variant& value) {
  // The value may live in this stack; copy it before a new block can be taken.
  Variant copy = Variant::empty();
  variantCopy(copy, value);
  Variant* top = newTop();
  variantClear(*top);
  *top = copy;
  ++size_;
}

void TVariantStack::PushRef(Variant* value) { Push(Variant::fromAddress(value)); }

void TVariantStack::removeTop() noexcept {
  variantClear(*Item(size_ - 1));
  --size_;
  if ((size_ & (kBlockSlots - 1)) == 0) {
    releaseBlock(blocks_.back());
    blocks_.pop_back();
  }
}

void TVariantStack::Pop(Variant* dest) {
  if (size_ == 0) raiseStackEmpty();
  Variant* top = Item(size_ - 1);
  if (dest && dest != top) automation::variantMove(*dest, *top);
  removeTop();
}

void TVariantStack::Drop(int32_t n) {
  if (n < 0 || n > size_) raiseStackEmpty();
  for (int32_t i = 0; i < n; ++i) removeTop();
}

void TVariantStack::Reserve(int32_t n) {
  if (n < 0 || n > kMaxSlots - size_) raiseStackOverflow();
  int32_t remaining = n;
  while (remaining > 0) {
    if ((size_ & (kBlockSlots - 1)) == 0) {
      // Slots of a block that Reserve starts hold the integer kind.
      Variant* block = takeBlock();
      for (int32_t i = 0; i < kBlockSlots; ++i) block[i] = Variant::fromInt(0);
      blocks_.push_back(block);
    }
    const int32_t room = kBlockSlots - (size_ & (kBlockSlots - 1));
    const int32_t take = remaining < room ? remaining : room;
    size_ += take;
    remaining -= take;
  }
}

}  // namespace script_vm
