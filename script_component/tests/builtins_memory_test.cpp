/*
 * Drives the script memory routines through the built-in registry and checks the addresses they
 * give, the bytes behind them and the errors they raise. An address travels as a 64-bit integer in
 * a variant: routines that allocate or release get the variable through ref, while FillChar gets
 * the address by value. Each test releases the blocks it obtains, since the fixture does not do
 * so.
 */
#include <cstring>

#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;

const char* kInvalidPointer = "EInvalidPointer: Неверная операция с указателем";

// Reads the integer address as a raw pointer. The variant must hold the address of a live block,
// as no check is made here.
unsigned char* bytesAt(const VariantHolder& address) {
  return reinterpret_cast<unsigned char*>(static_cast<intptr_t>(address->llVal));
}

TEST_F(BuiltinsTest, GetMemGivesA64BitAddressThatFillCharAndReallocMemWorkOn) {
  VariantHolder p = num(0);
  call("GetMem", {ref(p), num(16)});
  ASSERT_EQ(p->vt, automation::varInt64);
  ASSERT_NE(p->llVal, 0);
  call("FillChar", {p, num(16), num(0xAB)});
  // Overwrites just bytes 0 to 3, so the compare below finds 01 four times and then AB, proving
  // that the count is respected.
  call("FillChar", {p, num(4), num(1)});
  EXPECT_EQ(std::memcmp(bytesAt(p), "\x01\x01\x01\x01\xAB", 5), 0);
  EXPECT_EQ(bytesAt(p)[15], 0xAB);

  call("ReallocMem", {ref(p), num(1 << 20)});
  ASSERT_EQ(p->vt, automation::varInt64);
  EXPECT_EQ(std::memcmp(bytesAt(p), "\x01\x01\x01\x01\xAB", 5), 0);
  // Filling all 1048576 bytes without an error shows that the bounds check uses the size after
  // growth, not the first 16.
  call("FillChar", {p, num(1 << 20), num(7)});
  EXPECT_EQ(bytesAt(p)[(1 << 20) - 1], 7);

  // Keeps the address outside p, so the second FreeMem is sure to name the released block.
  VariantHolder freed = p;
  call("FreeMem", {ref(p)});
  EXPECT_EQ(raised("FreeMem", {ref(freed)}), kInvalidPointer);
}

TEST_F(BuiltinsTest, ReallocMemOfNilAllocatesAndToZeroReleases) {
  VariantHolder p = VariantHolder::adopt(automation::Variant::null());
  call("ReallocMem", {ref(p), num(8)});
  ASSERT_EQ(p->vt, automation::varInt64);
  VariantHolder old = p;
  call("ReallocMem", {ref(p), num(0)});
  EXPECT_EQ(show(p.get()), "int64:0");
  EXPECT_EQ(raised("FreeMem", {ref(old)}), kInvalidPointer);
}

TEST_F(BuiltinsTest, NewGivesADistinctBlockThatDisposeReleases) {
  VariantHolder a, b;
  call("New", {ref(a)});
  call("New", {ref(b)});
  EXPECT_EQ(shown("Assigned", {a}), "bool:true");
  EXPECT_NE(a->llVal, b->llVal);
  call("Dispose", {ref(a)});
  call("Dispose", {ref(b)});
  EXPECT_EQ(raised("Dispose", {ref(a)}), kInvalidPointer);
}

TEST_F(BuiltinsTest, WrongAddressesAndSizesRaiseInsteadOfCorruptingMemory) {
  VariantHolder p;
  call("GetMem", {ref(p), num(8)});
  EXPECT_EQ(raised("FillChar", {p, num(9), num(0)}), "ERangeError: Ошибка проверки границ");
  // Four bytes into an 8-byte block leaves room for four more: a fill of 4 passes and a fill of 5
  // is out of range. Releasing or resizing needs the block's start.
  VariantHolder inside = VariantHolder::adopt(automation::Variant::fromInt64(p->llVal + 4));
  EXPECT_EQ(raised("FillChar", {inside, num(4), num(0)}), "no error");
  EXPECT_EQ(raised("FillChar", {inside, num(5), num(0)}), "ERangeError: Ошибка проверки границ");
  EXPECT_EQ(raised("FreeMem", {ref(inside)}), kInvalidPointer);
  EXPECT_EQ(raised("ReallocMem", {ref(inside), num(4)}), kInvalidPointer);
  EXPECT_EQ(raised("FillChar", {num(0), num(1), num(0)}).substr(0, 17), "EAccessViolation:");
  EXPECT_EQ(raised("FillChar", {num(0), num(0), num(0)}), "no error");
  VariantHolder q;
  EXPECT_EQ(raised("GetMem", {ref(q), num(-1)}).substr(0, 13), "EOutOfMemory:");
  call("FreeMem", {ref(p)});
  VariantHolder nil = num(0);
  EXPECT_EQ(raised("FreeMem", {ref(nil)}), "no error");
}

TEST_F(BuiltinsTest, ReleaseAlwaysRaisesTheInvalidPointerError) {
  VariantHolder p;
  call("GetMem", {ref(p), num(4)});
  EXPECT_EQ(raised("Release", {ref(p)}), kInvalidPointer);
  VariantHolder nil = num(0);
  EXPECT_EQ(raised("Release", {ref(nil)}), kInvalidPointer);
  // Succeeds only because the failed Release left the block allocated.
  call("FreeMem", {ref(p)});
}

}  // namespace
}  // namespace script_component
