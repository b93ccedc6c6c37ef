/*
 * Checks the pointer list and its locked variant: the contents after each edit, the error
 * messages, the growth of the capacity, the notifications and the locking. Small integers serve as
 * the pointers, which are compared but never dereferenced; ptr and items convert between the two,
 * and 0 stands for nil. The table tests fill a fresh list for each case, so no case depends on
 * another. The last test needs a second thread to show that a lock belongs to the thread that took
 * it.
 */
#include "platform/vcl/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/vcl/classes_errors.h"

namespace vcl {
namespace {

void* ptr(intptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<intptr_t> items(const TList& list) {
  std::vector<intptr_t> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(reinterpret_cast<intptr_t>(list.Items(i)));
  return out;
}

void fill(TList& list, std::initializer_list<intptr_t> values) {
  for (intptr_t v : values) list.Add(ptr(v));
}

TEST(TList, EditsKeepTheOrderTheClassLibraryGives) {
  struct Case {
    const char* what;
    std::function<void(TList&)> edit;
    std::vector<intptr_t> expected;
  };
  // Every edit starts from 1, 2, 3, nil, 4. Move takes the item out first and then inserts it, so
  // the target is its index in the finished list: Move(0, 3) gives 2, 3, nil, 1, 4. Remove answers
  // the index where the item was, or -1, while Extract answers the item itself, or nil.
  const Case cases[] = {
      {"insert at front and end", [](TList& l) { l.Insert(0, ptr(9)); l.Insert(l.Count(), ptr(8)); }, {9, 1, 2, 3, 0, 4, 8}},
      {"delete", [](TList& l) { l.Delete(1); }, {1, 3, 0, 4}},
      {"exchange", [](TList& l) { l.Exchange(0, 4); }, {4, 2, 3, 0, 1}},
      {"move forward", [](TList& l) { l.Move(0, 3); }, {2, 3, 0, 1, 4}},
      {"move back", [](TList& l) { l.Move(4, 1); }, {1, 4, 2, 3, 0}},
      {"pack drops nils", [](TList& l) { l.Pack(); }, {1, 2, 3, 4}},
      {"remove first match", [](TList& l) { EXPECT_EQ(l.Remove(ptr(3)), 2); EXPECT_EQ(l.Remove(ptr(7)), -1); }, {1, 2, 0, 4}},
      {"extract", [](TList& l) { EXPECT_EQ(l.Extract(ptr(2)), ptr(2)); EXPECT_EQ(l.Extract(ptr(7)), nullptr); }, {1, 3, 0, 4}},
      {"grow count with nils", [](TList& l) { l.SetCount(7); }, {1, 2, 3, 0, 4, 0, 0}},
      {"shrink count", [](TList& l) { l.SetCount(2); }, {1, 2}},
      {"set item", [](TList& l) { l.SetItems(3, ptr(5)); }, {1, 2, 3, 5, 4}},
      {"sort", [](TList& l) { l.Sort([](void* a, void* b) { return a < b ? -1 : a > b ? 1 : 0; }); }, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TList list;
    fill(list, {1, 2, 3, 0, 4});
    c.edit(list);
    EXPECT_EQ(items(list), c.expected) << c.what;
  }
}

TEST(TList, BadIndexesCountsAndCapacitiesRaiseTheListErrors) {
  struct Case {
    std::function<void(TList&)> action;
    const char* message;
  };
  // The list holds two items, so index 2 is already out of range for Items, but Insert accepts it
  // as the end and first fails at 3. A capacity of 1 is refused because it is below the count.
  const Case cases[] = {
      {[](TList& l) { l.Items(2); }, "List index out of bounds (2)"},
      {[](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
      {[](TList& l) { l.Delete(5); }, "List index out of bounds (5)"},
      {[](TList& l) { l.Insert(3, nullptr); }, "List index out of bounds (3)"},
      {[](TList& l) { l.Exchange(0, 9); }, "List index out of bounds (9)"},
      {[](TList& l) { l.Move(0, 2); }, "List index out of bounds (2)"},
      {[](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
      {[](TList& l) { l.SetCapacity(1); }, "List capacity out of bounds (1)"},
      {[](TList& l) { l.SetCapacity(MaxListSize + 1); }, "List capacity out of bounds (134217728)"},
      {[](TList&) { TList::Error("Custom %d", 42); }, "Custom 42"},
  };
  for (const Case& c : cases) {
    TList list;
    fill(list, {1, 2});
    try {
      c.action(list);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const EListError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // A call that fails must leave the list as it was.
    EXPECT_EQ(items(list), (std::vector<intptr_t>{1, 2})) << c.message;
  }
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
  EXPECT_THROW(empty.Last(), EListError);
}

TEST(TList, CapacityGrowsInTheClassLibrarySteps) {
  TList list;
  std::vector<int32_t> capacities;
  for (int i = 0; i < 90; ++i) {
    list.Add(nullptr);
    // Notes a capacity only when it changes, so the vector holds the growth steps and not 90
    // entries.
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // Steps of 4 up to 12, then steps of 16 up to 76, then a quarter more: 76 + 19 = 95, which holds
  // all 90 items.
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95}));
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
}

struct TWatchedList : TList {
  std::vector<std::pair<intptr_t, TListNotification>> told;
  // The list is cleared here because once the base destructor runs, virtual calls no longer reach
  // this Notify. The member told is still alive at this point.
  ~TWatchedList() override { Clear(); }

 protected:
  void Notify(void* p, TListNotification action) override { told.emplace_back(reinterpret_cast<intptr_t>(p), action); }
};

TEST(TList, NotifiesOfNonNilItemsAddedDeletedAndExtracted) {
  using enum TListNotification;
  TWatchedList list;
  list.Add(ptr(1));
  list.Add(nullptr);
  list.Insert(0, ptr(2));
  list.Move(0, 2);  // a move is neither
  list.Delete(2);
  list.Extract(ptr(1));
  // Slot 0 holds nil by now: the move gave 1, nil, 2, Delete(2) took the 2 and Extract the 1.
  // Replacing nil therefore reports only the new item, with no deletion.
  list.SetItems(0, ptr(3));
  EXPECT_EQ(list.told, (std::vector<std::pair<intptr_t, TListNotification>>{
                           {1, lnAdded}, {2, lnAdded}, {2, lnDeleted}, {1, lnExtracted}, {3, lnAdded}}));
}

// By default a duplicate is dropped silently, dupAccept stores it and dupError raises. One of the
// two stored items is then removed, so the locking part begins with one item.
TEST(TThreadList, AddsAsDuplicatesSaysAndUnlocksOnlyForItsHolder) {
  TThreadList list;
  list.Add(ptr(1));
  list.Add(ptr(1));
  EXPECT_EQ(list.LockList()->Count(), 1);
  list.UnlockList();
  list.Duplicates = TDuplicates::dupAccept;
  list.Add(ptr(1));
  list.Duplicates = TDuplicates::dupError;
  try {
    list.Add(ptr(1));
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.message(), "List does not allow duplicates ($01)");
  }
  list.Remove(ptr(1));

  // The lock is taken twice, so it needs two unlocks. After the first one the other thread must
  // still be waiting in Add, and the count therefore still reads 1.
  TList* held = list.LockList();
  list.LockList();  // nested
  bool added = false;
  std::thread other([&] {
    list.UnlockList();  // not its lock: ignored
    list.Add(ptr(7));   // waits for the holder
    added = true;
  });
  list.UnlockList();
  EXPECT_EQ(held->Count(), 1);
  list.UnlockList();
  // Joining also makes it sound to read added, a plain bool written by the other thread.
  other.join();
  EXPECT_TRUE(added);
  list.UnlockList();  // with no lock held: ignored
  EXPECT_EQ(list.LockList()->Count(), 2);
  list.UnlockList();
}

}  // namespace
}  // namespace vcl
