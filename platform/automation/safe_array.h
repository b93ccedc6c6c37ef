// Arrays of variants with any number of dimensions and bounds, shared copy-on-write.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/automation/variant.h"

namespace automation {

struct SafeArrayBound {
  uint32_t cElements;
  int32_t lLbound;
};

struct SafeArray {
  std::atomic<int32_t> refs;  // variants sharing this array; a write unshares first
  uint16_t cDims;
  VARTYPE elementType;        // kind stored in every element (varVariant: any)
  int32_t cLocks;
  uint32_t count;             // total number of elements
  Variant* pvData;            // elements, first dimension varying fastest
  SafeArrayBound bounds[1];   // cDims entries, dimension 1 first
};

constexpr uint16_t kMaxArrayDims = 64;

// A new array, every element empty (or the zero of elementType). Null when the bounds
// are unusable (no dimension, too many, or too many elements).
SafeArray* safeArrayCreate(VARTYPE elementType, std::span<const SafeArrayBound> bounds) noexcept;
SafeArray* safeArrayShare(SafeArray* a) noexcept;
void safeArrayRelease(SafeArray* a) noexcept;
// An unshared copy whose elements are copies of a's.
SafeArray* safeArrayCopy(const SafeArray* a);
// Makes a the only owner of its storage, copying it when shared.
void safeArrayMakeUnique(SafeArray*& a);

int32_t safeArrayLowBound(const SafeArray* a, uint32_t dim) noexcept;  // dim from 1
int32_t safeArrayHighBound(const SafeArray* a, uint32_t dim) noexcept;
// The element at the indices (one per dimension), or null when one is out of bounds.
Variant* safeArrayElement(const SafeArray* a, std::span<const int32_t> indices) noexcept;

}  // namespace automation
