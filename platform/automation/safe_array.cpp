/*
 * Creates, shares, copies and indexes reference-counted arrays of variants. An array is two malloc
 * blocks, a header with its bounds and a separate element buffer, and both go when the last holder
 * releases it. Sharing only raises the count, so a holder that wants to write must call
 * safeArrayMakeUnique first and then fetch element pointers, since unsharing moves its elements to
 * new storage.
 */
#include "platform/automation/safe_array.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/exceptions.h"

namespace automation {

namespace {
constexpr uint64_t kMaxElements = 1u << 27;  // 2 GiB of variants

// SafeArray already contains one bound, so three dimensions add room for two more. dims must be at
// least 1, which safeArrayCreate ensures by refusing empty bounds.
size_t headerSize(uint16_t dims) {
  return sizeof(SafeArray) + (dims - 1) * sizeof(SafeArrayBound);
}

Variant zeroOf(VARTYPE type) noexcept {
  Variant v{};
  switch (type) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varDate: case varBoolean: case varByte: case varShortInt: case varWord:
    case varLongWord: case varInt64: case varError:
      v.vt = type;
      break;
    default:
      break;  // strings start as empty strings only when written; objects as nil
  }
  return v;
}
}  // namespace

SafeArray* safeArrayCreate(VARTYPE elementType, std::span<const SafeArrayBound> bounds) noexcept {
  if (bounds.empty() || bounds.size() > kMaxArrayDims) return nullptr;
  uint64_t count = 1;
  for (const auto& b : bounds) {
    count *= b.cElements;
    // Checked after each factor, so the product cannot wrap: at most 2^27 times a 32-bit extent
    // still fits in 64 bits.
    if (count > kMaxElements) return nullptr;
    // The highest index must fit in int32_t, because safeArrayHighBound narrows to it. A low bound
    // of 2147483647 with 2 elements would end at 2147483648 and is refused.
    if (static_cast<int64_t>(b.lLbound) + b.cElements - 1 > INT32_MAX && b.cElements) return nullptr;
  }
  auto dims = static_cast<uint16_t>(bounds.size());
  void* block = std::malloc(headerSize(dims));
  if (!block) return nullptr;
  Variant* data = nullptr;
  if (count) {
    data = static_cast<Variant*>(std::malloc(count * sizeof(Variant)));
    if (!data) {
      std::free(block);
      return nullptr;
    }
    Variant zero = zeroOf(elementType);
    for (uint64_t i = 0; i < count; ++i) data[i] = zero;
  }
  auto* a = static_cast<SafeArray*>(block);
  new (&a->refs) std::atomic<int32_t>(1);
  a->cDims = dims;
  a->elementType = elementType;
  a->cLocks = 0;
  a->count = static_cast<uint32_t>(count);
  a->pvData = data;
  std::memcpy(a->bounds, bounds.data(), bounds.size() * sizeof(SafeArrayBound));
  return a;
}

SafeArray* safeArrayShare(SafeArray* a) noexcept {
  if (a) a->refs.fetch_add(1, std::memory_order_relaxed);
  return a;
}

void safeArrayRelease(SafeArray* a) noexcept {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
  // acquire-release order makes other threads' earlier writes visible before the elements are
  // cleared.
  if (!a || a->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  for (uint32_t i = 0; i < a->count; ++i) variantClear(a->pvData[i]);
  std::free(a->pvData);
  std::free(a);
}

SafeArray* safeArrayCopy(const SafeArray* a) {
  SafeArray* copy = safeArrayCreate(a->elementType, {a->bounds, a->cDims});
  if (!copy) rtl::raiseOutOfMemory();
  for (uint32_t i = 0; i < a->count; ++i) variantCopy(copy->pvData[i], a->pvData[i]);
  return copy;
}

void safeArrayMakeUnique(SafeArray*& a) {
  if (!a || a->refs.load(std::memory_order_acquire) == 1) return;
  SafeArray* copy = safeArrayCopy(a);
  // Released only after the copy is complete, because this reference keeps the source elements
  // alive while they are being read.
  safeArrayRelease(a);
  a = copy;
}

int32_t safeArrayLowBound(const SafeArray* a, uint32_t dim) noexcept {
  return a->bounds[dim - 1].lLbound;
}

int32_t safeArrayHighBound(const SafeArray* a, uint32_t dim) noexcept {
  const auto& b = a->bounds[dim - 1];
  return static_cast<int32_t>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
}

// For bounds [1..3, -1..0], indices {3, 0} give (3-1)*1 + (0+1)*3 = 5, the last of six elements. A
// dimension with no elements rejects any index, so the null pvData of an empty array is not used.
Variant* safeArrayElement(const SafeArray* a, std::span<const int32_t> indices) noexcept {
  if (!a || indices.size() != a->cDims) return nullptr;
  uint64_t offset = 0, stride = 1;
  for (uint16_t d = 0; d < a->cDims; ++d) {
    int64_t i = static_cast<int64_t>(indices[d]) - a->bounds[d].lLbound;
    if (i < 0 || i >= a->bounds[d].cElements) return nullptr;
    offset += static_cast<uint64_t>(i) * stride;
    stride *= a->bounds[d].cElements;
  }
  return a->pvData + offset;
}

}  // namespace automation
