// Which matched process may be signalled: checked through its pidfd against the snapshot.
#include "reaper/candidate.h"

#include <gtest/gtest.h>

#include "reaper/tests/probe_process.h"

namespace reaper_test {
namespace {

using reaper::TProcess;

TProcess snapshotRecordOf(pid_t pid) {
  reaper::TProcessList list;
  list.Refresh();
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).ProcessId == static_cast<uint32_t>(pid)) return list.Items(i);
  ADD_FAILURE() << "pid " << pid << " is not in the snapshot";
  return {};
}

// A record whose pid has come to name another process, even one started within the same clock
// tick (same start time, other executable), is no candidate; nor is one that has exited.
TEST(OpenCandidate, OnlyTheProcessTheSnapshotSawWhileItRuns) {
  ProbeDirectory directory;
  Probe probe(directory.install(ProbeDirectory::uniqueName()));
  const TProcess seen = snapshotRecordOf(probe.pid());
  EXPECT_TRUE(reaper::openCandidate(seen).has_value());

  TProcess laterStart = seen;
  laterStart.CreateTime += 1;
  TProcess otherProgram = seen;
  otherProgram.ImageName = "other.exe";
  TProcess noProcess = seen;
  noProcess.ProcessId = 0;
  for (const TProcess& record : {laterStart, otherProgram, noProcess})
    EXPECT_FALSE(reaper::openCandidate(record).has_value()) << record.ImageName << " " << record.CreateTime;

  probe.becomeZombie();
  EXPECT_FALSE(reaper::openCandidate(seen).has_value());
}

}  // namespace
}  // namespace reaper_test
