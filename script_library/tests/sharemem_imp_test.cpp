/*
 * Tests memory allocation at two levels: through the routines a script calls, and directly on
 * SharedMemoryManager. The fixture starts the unit, finds a routine by name and calls it with
 * variants, so addresses come back as Int64 and errors as exceptions. Those tests read the
 * counters first and compare differences, so blocks that already exist do not disturb them. The
 * two plain tests own a fresh manager and can check absolute counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/exceptions.h"
#include "script_component/tests/test_support.h"
#include "script_library/shared_memory_manager.h"
#include "script_library/sharemem_imp.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;
using namespace sc::testing;
using automation::Variant;
using automation::VariantHolder;

class SharememTest : public ::testing::Test {
 protected:
  void SetUp() override { sharemem_imp().start(); }
  // Stops the units while the engine is still up. This also runs after a test that has already
  // stopped the unit itself.
  void TearDown() override {
    stopStartedUnits();
    rtl::stopEngine();
  }
  // Calls a routine by name with the arguments in declared order. It uses EXPECT_NE and an if
  // because ASSERT macros cannot be used in a function that returns a value; an unknown name fails
  // the test and gives an empty result.
  static VariantHolder call(std::string_view name, std::vector<VariantHolder> natural = {}) {
    const sc::TMethodInfo* info = sc::FindMethod(nullptr, name);
    EXPECT_NE(info, nullptr) << name;
    Args args(std::move(natural));
    VariantHolder result;
    if (info) sc::CallNative({}, *info, args.count(), args.data(), result.get());
    return result;
  }
  // Turns a raised rtl::Exception into "class: message", so one comparison checks both; other
  // exception types pass through to the test framework.
  static std::string errorOf(std::string_view name, std::vector<VariantHolder> natural) {
    try {
      call(name, std::move(natural));
    } catch (const rtl::Exception& e) {
      return std::string(e.className()) + ": " + e.message();
    }
    return "no exception";
  }
  static int32_t count() { return call("GetAllocMemCount")->lVal; }
  static int32_t size() { return call("GetAllocMemSize")->lVal; }
  static std::string heapFigure(std::string_view field) {
    // A fresh status is fetched on every call, and the local holder keeps the object alive while
    // its field is read.
    VariantHolder status = call("GetHeapStatus");
    return get(status->pdispVal, field);
  }
  static VariantHolder address(int64_t value) { return VariantHolder::adopt(Variant::fromInt64(value)); }
};

const std::string kInvalidPointer = "EInvalidPointer: Неверная операция с указателем";

TEST_F(SharememTest, BlocksAreCountedAndTheirAddressesTravelAsInt64) {
  int32_t blocks = count(), bytes = size();
  VariantHolder a = call("SysGetMem", {num(100)});
  VariantHolder b = call("SysGetMem", {num(0)});
  ASSERT_EQ(a->vt, automation::varInt64);
  EXPECT_NE(a->llVal, 0);
  EXPECT_NE(b->llVal, 0) << "an empty block still has an address";
  EXPECT_NE(a->llVal, b->llVal);
  EXPECT_EQ(count(), blocks + 2);
  // The block of size 0 adds to the block count but not to the bytes.
  EXPECT_EQ(size(), bytes + 100);

  // From here on only grown may be freed, because resizing may move the block and leave the
  // address in a stale.
  VariantHolder grown = call("SysReallocMem", {a, num(250)});
  ASSERT_EQ(grown->vt, automation::varInt64);
  EXPECT_EQ(count(), blocks + 2);
  // The new size replaces the old one: 250 more than the start, not 350.
  EXPECT_EQ(size(), bytes + 250);

  EXPECT_EQ(show(call("SysFreeMem", {grown}).get()), "int:0");
  EXPECT_EQ(show(call("SysFreeMem", {b}).get()), "int:0");
  EXPECT_EQ(count(), blocks);
  EXPECT_EQ(size(), bytes);
}

TEST_F(SharememTest, HeapStatusFiguresMoveWithAllocations) {
  // Figures come as text such as "int:4096", so substr(4) drops the "int:" in front of the number.
  int32_t allocated = std::stoi(heapFigure("TotalAllocated").substr(4));
  VariantHolder block = call("SysGetMem", {num(4096)});
  EXPECT_EQ(heapFigure("TotalAllocated"), "int:" + std::to_string(allocated + 4096));
  int32_t committed = std::stoi(heapFigure("TotalCommitted").substr(4));
  EXPECT_GE(committed, allocated + 4096);
  EXPECT_EQ(heapFigure("TotalAddrSpace"), heapFigure("TotalCommitted"));
  EXPECT_EQ(heapFigure("HeapErrorCode"), "int:0");
  call("SysFreeMem", {block});
  EXPECT_EQ(heapFigure("TotalAllocated"), "int:" + std::to_string(allocated));
}

TEST_F(SharememTest, AnAddressNotGivenOutIsRefusedWithoutTouchingTheHeap) {
  VariantHolder block = call("SysGetMem", {num(16)});
  // Counted after the allocation, so the check below the loop shows that the refused calls neither
  // freed nor added a block.
  int32_t blocks = count();
  struct Case {
    const char* what;
    int64_t address;
  };
  // Only the exact start of a live block is accepted; even one byte further in is refused.
  const Case cases[] = {
      {"nil", 0},
      {"a small integer", 12345},
      {"inside a live block", block->llVal + 1},
      {"a stack address", reinterpret_cast<intptr_t>(&blocks)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf("SysFreeMem", {address(c.address)}), kInvalidPointer) << c.what;
    EXPECT_EQ(errorOf("SysReallocMem", {address(c.address), num(8)}), kInvalidPointer) << c.what;
  }
  EXPECT_EQ(count(), blocks);
  call("SysFreeMem", {block});
  // The address was valid until the line above, so a release must also forget it.
  EXPECT_EQ(errorOf("SysFreeMem", {block}), kInvalidPointer) << "a block freed twice";
}

TEST_F(SharememTest, ANegativeSizeGivesNil) {
  int32_t blocks = count();
  EXPECT_EQ(show(call("SysGetMem", {num(-1)}).get()), "int64:0");
  VariantHolder block = call("SysGetMem", {num(8)});
  // A refused resize returns 0 but leaves the old block allocated, so the caller still owns it and
  // must free it by its old address.
  EXPECT_EQ(show(call("SysReallocMem", {block, num(-5)}).get()), "int64:0");
  EXPECT_EQ(count(), blocks + 1) << "the block stays as it was";
  call("SysFreeMem", {block});
}

TEST(SharedMemoryManagerTest, ResizeKeepsTheContentsAndTheCounts) {
  SharedMemoryManager manager;
  auto* block = static_cast<char*>(manager.allocate(8));
  std::memcpy(block, "abcdefgh", 8);
  // Growing from 8 bytes to 1048576 makes a move likely, so the contents have to be carried along.
  auto* grown = static_cast<char*>(manager.resize(block, 1 << 20));
  ASSERT_NE(grown, nullptr);
  // The length is given because the block holds no terminating zero.
  EXPECT_EQ(std::string(grown, 8), "abcdefgh");
  EXPECT_EQ(manager.blockCount(), 1);
  EXPECT_EQ(manager.bytesInUse(), 1 << 20);
  manager.release(grown);
  EXPECT_EQ(manager.heapStatus().TotalAllocated, 0u);
}

TEST(SharedMemoryManagerTest, BlocksLeftAtUnloadGoWithTheManager) {
  SharedMemoryManager manager;
  // The returned addresses are dropped on purpose: the manager's destructor has to free both
  // blocks.
  manager.allocate(64);
  manager.allocate(0);
  EXPECT_EQ(manager.blockCount(), 2);
  EXPECT_GT(manager.heapStatus().Overhead, 0u);
}  // the sanitizer build reports a leak if they stay

TEST_F(SharememTest, StopWithdrawsItsRoutines) {
  sharemem_imp().stop();
  for (const char* name : {"SysGetMem", "SysFreeMem", "SysReallocMem", "GetAllocMemCount", "GetAllocMemSize", "GetHeapStatus"})
    EXPECT_EQ(sc::FindMethod(nullptr, name), nullptr) << name;
}

}  // namespace
}  // namespace script_library::testing
