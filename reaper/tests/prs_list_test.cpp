// TProcessList over the live snapshot, and the 8-bit lower-casing names are compared with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "reaper/char_lower.h"
#include "reaper/prs_list.h"
#include "reaper/tests/probe_process.h"

namespace reaper_test {
namespace {

using reaper::EListError;
using reaper::TProcessList;

// The probe's name is unique, so finding exactly one entry proves the same thing whatever else
// runs on the machine.
TEST(TProcessList, CreateIsEmptyAndRefreshListsProcessesInPidOrder) {
  ProbeDirectory directory;
  std::string name = ProbeDirectory::uniqueName();
  Probe probe(directory.install(name));
  auto probeEntries = [&name](const TProcessList& list) {
    std::vector<const reaper::TProcess*> found;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i).ImageName == name) found.push_back(&list.Items(i));
    return found;
  };

  TProcessList list;
  EXPECT_EQ(list.Count(), 0);
  list.Refresh();
  // At least this test and its probe are running, so a working refresh finds more than one
  // process.
  ASSERT_GT(list.Count(), 1);
  // Strictly rising ids also rule out a process listed twice.
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(list.Items(i - 1).ProcessId, list.Items(i).ProcessId);
  auto found = probeEntries(list);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->ProcessId, static_cast<uint32_t>(probe.pid()));
  EXPECT_EQ(found[0]->ParentProcessId, static_cast<uint32_t>(::getpid()));

  // A second refresh replaces the contents instead of adding to them.
  list.Refresh();
  EXPECT_EQ(probeEntries(list).size(), 1u);
}

TEST(TProcessList, RefreshOfAMissingProcessDirectoryLeavesTheListEmpty) {
  TProcessList list("/nonexistent-proc-root");
  list.Refresh();
  EXPECT_EQ(list.Count(), 0);
}

TEST(TProcessList, ItemsOutsideTheListRaiseTheListIndexError) {
  TProcessList list;
  list.Refresh();
  // Valid indexes run from 0 to Count() - 1. With 200 entries the tries are -1, 200 and 1200: just
  // before, just past and far past the list.
  for (int index : {-1, list.Count(), list.Count() + 1000}) {
    try {
      list.Items(index);
      // Reached only when nothing was thrown; it records the failure and lets the remaining
      // indexes run.
      ADD_FAILURE() << "no error for " << index;
    } catch (const EListError& error) {
      EXPECT_EQ(error.message(), "List index out of bounds (" + std::to_string(index) + ")");
      EXPECT_STREQ(error.className(), "EListError");
      EXPECT_TRUE(error.inheritsFrom("Exception"));
    }
  }
}

TEST(CharLowerA, LowersAsciiAndNationalLettersAndKeepsInvalidBytes) {
  // The split literals matter: a hex escape takes in every hex digit after it, so "\xff" followed
  // directly by "AB" would be read as one oversized escape.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"NotePad.EXE", "notepad.exe"},
      {"C:\\TOOLS\\[X]_1-2", "c:\\tools\\[x]_1-2"},
      {"ÄÖÜä", "äöüä"},
      {"ПРИВЕТ.EXE", "привет.exe"},
      {"\xff" "AB\xc3" "C", "\xff" "ab\xc3" "c"},  // bytes that are not UTF-8 stay
      {"€😀", "€😀"},                               // no case: unchanged
  };
  // Printing the input tells which row of the table failed.
  for (const auto& [text, lowered] : cases) EXPECT_EQ(reaper::charLowerA(text), lowered) << text;
}

}  // namespace
}  // namespace reaper_test
