// Number-only variant operations must not touch the heap: the interpreter runs them per
// instruction. A counting global operator new watches them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/automation/variant_ops.h"

namespace {
std::atomic<size_t> allocations{0};
}  // namespace

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace automation {
namespace {

TEST(VariantAllocation, NumberOnlyOperationsAllocateNothing) {
  const Variant operands[] = {Variant::fromInt(7),       Variant::fromInt(2147483647), Variant::fromSmallint(-3),
                              Variant::fromByte(200),    Variant::fromInt64(1),       Variant::fromDouble(2.5),
                              Variant::fromSingle(1.5f), Variant::fromCurrency(25000), Variant::fromDate(45356.5),
                              Variant::fromBool(true),   Variant::null(),              Variant::empty()};
  using BinaryOp = void (*)(Variant&, const Variant&);
  const BinaryOp ops[] = {VarAdd, VarSub, VarMul, VarIdiv, VarMod, VarAnd, VarOr, VarXor, VarShl, VarShr, VarDiv};
  const size_t before = allocations.load();
  size_t computed = 0;
  for (const Variant& a : operands) {
    for (const Variant& b : operands) {
      if (b.vt == varEmpty || (b.vt == varBoolean && b.boolVal == 0)) continue;  // division by zero throws
      for (BinaryOp op : ops) {
        Variant x = a;
        op(x, b);
        ++computed;
      }
      if (a.vt != varEmpty && b.vt != varEmpty) computed += VarCmp(a, b) == VarCompareResult::Equal;
    }
    Variant x = a;
    VarNeg(x);
    if (a.vt != varNull) varToDouble(a);
  }
  EXPECT_GT(before, 0u);  // the counting operator new is the one in use
  EXPECT_EQ(allocations.load(), before);
  EXPECT_GT(computed, 0u);
}

}  // namespace
}  // namespace automation
