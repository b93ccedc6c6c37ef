// The identifier table: names ignoring case, first entry kept, positions that stay put
// while names are added, and name order once sorted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_compiler/ident_list.h"

namespace compiler {
namespace {

// Returns the position of the entry that holds the name: the new one, or the earlier one if the
// name is already present. In that case the new item is dropped.
int32_t add(TIdentList& list, const std::string& name, int32_t value) {
  auto item = std::make_unique<TIdentListItem>();
  item->Name = name;
  item->Value = value;
  return list.Add(std::move(item));
}

TEST(IdentList, NamesIgnoreCaseAndTheFirstEntryStays) {
  TIdentList list;
  const int32_t at = add(list, "Main.Counter", 7);
  EXPECT_EQ(add(list, "MAIN.counter", 9), at);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(at).Value, 7);
  EXPECT_EQ(list.Name(at), "Main.Counter");
  EXPECT_EQ(list.IndexOf("main.COUNTER"), at);
  // Near misses: a shorter name, a longer one, the empty name, and '_' in place of '.'.
  for (const char* absent : {"Main", "Main.Counte", "Main.Counter2", "", "Main_Counter"})
    EXPECT_EQ(list.IndexOf(absent), -1) << absent;
  EXPECT_EQ(TIdentList().IndexOf("x"), -1);
}

TEST(IdentList, PositionsStayWhileAddingAndSortingGivesNameOrder) {
  TIdentList list;
  std::vector<int32_t> positions;
  // Names run from R999 down to R0 while values count up, so insertion order differs from name
  // order and the value tells which entry was found.
  for (int32_t i = 0; i < 1000; ++i) positions.push_back(add(list, "R" + std::to_string(999 - i), i));
  for (int32_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(list.IndexOf("r" + std::to_string(999 - i)), positions[size_t(i)]);
    ASSERT_EQ(list.Item(positions[size_t(i)]).Value, i);
  }
  // Bytes compare as upper case and unsigned: '.' < letters < '_' < bytes from 128.
  for (const char* name : {"b", "\xC3\xA9", "A_", "a.b", "AB", "_x", "a"}) add(list, name, -1);
  // Longer names that share their first eight bytes.
  for (const char* name : {"Routine1.b", "ROUTINE1.A", "routine1", "Routine10", "Routine1.A_"}) add(list, name, -2);
  list.Sort();
  // 1000 numbered names plus the groups of 7 and 5.
  ASSERT_EQ(list.Count(), 1012);
  // Strictly less, so equal neighbours would fail as well as misplaced ones.
  for (int32_t i = 1; i < list.Count(); ++i)
    ASSERT_TRUE(lessIgnoringCase(list.Name(i - 1), list.Name(i))) << list.Name(i - 1) << " " << list.Name(i);
  // Sort moves entries, so the lookup must afterwards give their new positions.
  for (int32_t i = 0; i < list.Count(); ++i) ASSERT_EQ(list.IndexOf(list.Name(i)), i);
  // The value -1 marks this group, which lets it be picked out of the full list in sorted order.
  std::vector<std::string> shortNames;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Item(i).Value == -1) shortNames.push_back(list.Name(i));
  EXPECT_EQ(shortNames, (std::vector<std::string>{"a", "a.b", "AB", "A_", "b", "_x", "\xC3\xA9"}));
  std::vector<std::string> longNames;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Item(i).Value == -2) longNames.push_back(list.Name(i));
  EXPECT_EQ(longNames, (std::vector<std::string>{"routine1", "ROUTINE1.A", "Routine1.A_", "Routine1.b", "Routine10"}));
  // The value travels with its name: R5 was added at i = 994, since 999 - 994 is 5.
  EXPECT_EQ(list.Item(list.IndexOf("R5")).Value, 994);
}

}  // namespace
}  // namespace compiler
