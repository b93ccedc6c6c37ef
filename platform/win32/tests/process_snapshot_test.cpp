// The process snapshot: the /proc-to-record mapping on a prepared tree, and the live system.
#include "platform/win32/process_snapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace win32 {
namespace {

namespace fs = std::filesystem;

// The 11,644,473,600 seconds from 1601 to 1970, in units of 100 ns.
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000;
// Seconds since 1970, as the btime line of /proc/stat gives them; process start times count from
// here.
constexpr int64_t kBootTime = 1700000000;

// A <pid>/stat line; the tests choose short names that defeat naive parsing.
std::string statLine(uint32_t pid, const std::string& comm, uint64_t startTicks, char state = 'S') {
  // Fields 3..24: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime
  // stime cutime cstime priority nice num_threads itrealvalue starttime vsize rss
  return std::to_string(pid) + " (" + comm + ") " + state + " 77 1 1 0 -1 4194304 1000 5 23 0 0 0 0 0 25 5 3 0 " +
         std::to_string(startTicks) + " 123456 40\n";
}

// A small /proc lookalike in a temporary directory.
class FakeProc {
 public:
  // mkdtemp fills in the X's in place, so the pattern becomes the real directory name. The stat
  // file needs its btime line, since a snapshot without a boot time fails.
  FakeProc() {
    std::string pattern = (fs::temp_directory_path() / "snapshot-test-XXXXXX").native();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    write("stat", "cpu  1 2 3\ncpu0 1 2 3\nbtime " + std::to_string(kBootTime) + "\nprocesses 9\n");
  }
  // The error code overload keeps a failed cleanup from throwing out of the destructor.
  ~FakeProc() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }

  // An existing file is replaced, which lets a test overwrite the stat file the constructor made.
  void write(const fs::path& relative, const std::string& text) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  // The target need not exist: a dangling link can stand for an executable that is not there.
  void link(const fs::path& relative, const fs::path& target) const {
    fs::create_directories((root_ / relative).parent_path());
    fs::create_directory_symlink(target, root_ / relative);
  }
  // A process with only a stat line; the name falls back to the short name.
  void process(uint32_t pid, const std::string& comm = "proc", uint64_t startTicks = 0) const {
    write(std::to_string(pid) + "/stat", statLine(pid, comm, startTicks));
  }

 private:
  fs::path root_;
};

// Throws when there is no snapshot, so that a test fails cleanly instead of reading an empty
// optional.
std::vector<SystemProcessInformation> snapshot(const FakeProc& proc) {
  auto records = querySystemProcessInformation(proc.root());
  if (!records) throw std::runtime_error("snapshot failed");
  return *records;
}

TEST(ProcessSnapshot, MapsEveryFieldFromProc) {
  FakeProc proc;
  // Start times in a stat line count clock ticks since boot, and the tick rate is the running
  // system's.
  const uint64_t ticks = static_cast<uint64_t>(::sysconf(_SC_CLK_TCK));
  // The short name itself contains ") (", so the fields can be found only from the last closing
  // parenthesis. The start is 250.5 seconds after boot: at 100 ticks a second, tick 25050.
  proc.write("42/stat", statLine(42, "mail) (x", 250 * ticks + ticks / 2));
  proc.write("42/status",
             "Name:\tmail\nVmPeak:\t    3776 kB\nVmSize:\t    3760 kB\nVmHWM:\t    2140 kB\n"
             "VmRSS:\t    2100 kB\nRssAnon:\t     148 kB\nVmPTE:\t      40 kB\nVmSwap:\t      12 kB\n");
  proc.link("42/exe", "/opt/Mail App/Mail.EXE");
  // The explicit length keeps the NUL separators; a plain literal would end at the first one. The
  // name in here differs from the link's, so the test shows which of them is used.
  proc.write("42/cmdline", std::string("/usr/bin/other\0-x\0", 18));
  for (const char* fd : {"0", "1", "2", "7"}) proc.link(fs::path("42/fd") / fd, "/dev/null");

  auto records = snapshot(proc);
  ASSERT_EQ(records.size(), 1u);
  const SystemProcessInformation& r = records[0];
  EXPECT_EQ(r.UniqueProcessId, 42u);
  EXPECT_EQ(r.InheritedFromUniqueProcessId, 77u);
  EXPECT_EQ(r.ImageName, "Mail.EXE");
  EXPECT_EQ(r.NumberOfThreads, 3u);
  EXPECT_EQ(r.BasePriority, 25);
  // Boot time plus 250 seconds, in units of 100 ns, plus 5,000,000 units for the half second.
  EXPECT_EQ(r.CreateTime, kUnixEpochAsFileTime + (kBootTime + 250) * 10000000 + 5000000);
  EXPECT_EQ(r.HandleCount, 4u);
  // 1000 minor and 23 major faults; the 5 faults of waited-for children, which stand between them
  // in the line, are left out.
  EXPECT_EQ(r.PageFaultCount, 1023u);
  EXPECT_EQ(r.PeakVirtualSize, 3776u * 1024);
  EXPECT_EQ(r.VirtualSize, 3760u * 1024);
  EXPECT_EQ(r.PeakWorkingSetSize, 2140u * 1024);
  EXPECT_EQ(r.WorkingSetSize, 2100u * 1024);
  EXPECT_EQ(r.QuotaPagedPoolUsage, 0u);
  // The page tables (VmPTE) stand in for the non-paged pool, while the paged pool has no
  // counterpart and stays 0.
  EXPECT_EQ(r.QuotaNonPagedPoolUsage, 40u * 1024);
  EXPECT_EQ(r.PagefileUsage, 12u * 1024);
  // The status file gives swap use without a peak, so the current 12 kB serves for both.
  EXPECT_EQ(r.PeakPagefileUsage, 12u * 1024);
  // Anonymous resident memory plus swap: 148 + 12 = 160 kB.
  EXPECT_EQ(r.PrivatePageCount, 160u * 1024);
}

// A process chooses its own argv[0], so where the executable cannot be read the name is the
// kernel's short name.
TEST(ProcessSnapshot, ImageNameFallsBackFromExeToTheShortName) {
  FakeProc proc;
  proc.process(1, "deleted");
  // The kernel appends " (deleted)" to the link once the program file is gone; the suffix must not
  // end up in the name.
  proc.link("1/exe", "/nonexistent/dir/Mail.exe (deleted)");
  proc.process(2, "argv0");
  // The command line would suggest helper.exe, but without a readable exe link the short name
  // wins.
  proc.write("2/cmdline", std::string("/usr/lib/helper.exe\0--flag\0", 27));
  proc.process(3, "kworker/0:1-events");  // a kernel thread: no exe, empty cmdline
  proc.write("3/cmdline", "");
  proc.process(4, "bare");
  proc.write("4/cmdline", std::string("relative name\0", 14));
  proc.process(5, "Sub (x) y");

  auto records = snapshot(proc);
  ASSERT_EQ(records.size(), 5u);
  // The indexes rely on the records being sorted by pid: process 1 is record 0.
  EXPECT_EQ(records[0].ImageName, "Mail.exe");
  EXPECT_EQ(records[1].ImageName, "argv0");
  EXPECT_EQ(records[2].ImageName, "kworker/0:1-events");
  EXPECT_EQ(records[3].ImageName, "bare");
  EXPECT_EQ(records[4].ImageName, "Sub (x) y");
}

TEST(ProcessSnapshot, ListsProcessesInNumericPidOrderAndSkipsTheRest) {
  FakeProc proc;
  // Sorted as text these would come out as 10, 100, 2, 9.
  for (uint32_t pid : {100u, 9u, 10u, 2u}) proc.process(pid);
  proc.write("self/stat", statLine(5, "self", 0));  // not a pid
  // Starting with digits is not enough to be a pid, and 0 is a number but names no process here.
  proc.write("12a/stat", statLine(12, "x", 0));
  proc.write("0/stat", statLine(0, "x", 0));
  fs::create_directories(proc.root() / "55");  // vanished while listed: no stat
  proc.write("56/stat", "56 no parentheses");  // unreadable record

  std::vector<uint32_t> pids;
  for (const auto& r : snapshot(proc)) pids.push_back(r.UniqueProcessId);
  EXPECT_EQ(pids, (std::vector<uint32_t>{2, 9, 10, 100}));
}

TEST(ProcessSnapshot, FailsWithoutAProcessDirectory) {
  // A missing root is a failure, not an empty list.
  EXPECT_FALSE(querySystemProcessInformation("/nonexistent-proc-root").has_value());
  FakeProc proc;
  // Replaces the stat file of the constructor. Creation times cannot be worked out without btime,
  // so the whole snapshot fails although process 3 is readable.
  proc.write("stat", "cpu 1 2 3\n");  // no boot time
  proc.process(3);
  EXPECT_FALSE(querySystemProcessInformation(proc.root()).has_value());
}

TEST(ProcessSnapshot, LiveSnapshotHoldsThisProcess) {
  auto records = querySystemProcessInformation();
  ASSERT_TRUE(records.has_value());
  // Points into records, which must stay alive and unchanged while it is used.
  const SystemProcessInformation* self = nullptr;
  for (const auto& r : *records)
    if (r.UniqueProcessId == static_cast<uint32_t>(::getpid())) self = &r;
  ASSERT_NE(self, nullptr);

  EXPECT_EQ(self->ImageName, fs::read_symlink("/proc/self/exe").filename().native());
  EXPECT_EQ(self->InheritedFromUniqueProcessId, static_cast<uint32_t>(::getppid()));
  EXPECT_GE(self->NumberOfThreads, 1u);
  EXPECT_GE(self->HandleCount, 1u);
  EXPECT_GT(self->VirtualSize, 0u);
  EXPECT_GE(self->PeakVirtualSize, self->VirtualSize);
  EXPECT_GT(self->WorkingSetSize, 0u);

  // Started moments ago: the creation time is close to now, in 100-ns units since 1601.
  int64_t now = kUnixEpochAsFileTime +
                std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count() * 10;
  // Allows two seconds ahead, since the boot time is known in whole seconds only, and ten minutes
  // back for a slow run.
  EXPECT_LE(self->CreateTime, now + 20000000);
  EXPECT_GE(self->CreateTime, now - int64_t{600} * 10000000);
  std::optional<ProcessFacts> facts = processFacts(::getpid());
  ASSERT_TRUE(facts.has_value());
  // The two ways of asking must agree exactly, not just closely, on when a process started.
  EXPECT_EQ(facts->CreateTime, self->CreateTime);
  EXPECT_EQ(facts->ImageName, self->ImageName);
  EXPECT_TRUE(facts->Running);
  EXPECT_EQ(facts->RealUid, ::getuid());
}

TEST(ProcessSnapshot, FactsTellStateAndOwnersAndNothingOfNoProcess) {
  FakeProc proc;
  // The four ids are real, effective, saved and file system, all different so that a mixed-up
  // column shows.
  const char* const uids = "Name:\tx\nUid:\t1000\t1001\t1002\t1003\nGid:\t5\t5\t5\t5\n";
  // A zombie (Z) or dead (X) process still has its stat line, so its facts are given, but it does
  // not count as running. Uninterruptible sleep (D) does.
  const struct {
    uint32_t pid;
    char state;
    bool running;
  } cases[] = {{7, 'S', true}, {8, 'R', true}, {9, 'D', true}, {10, 'Z', false}, {11, 'X', false}};
  for (const auto& c : cases) {
    proc.write(std::to_string(c.pid) + "/stat", statLine(c.pid, "x", 100, c.state));
    proc.write(std::to_string(c.pid) + "/status", uids);
    std::optional<ProcessFacts> facts = processFacts(static_cast<pid_t>(c.pid), proc.root());
    ASSERT_TRUE(facts.has_value()) << c.state;
    EXPECT_EQ(facts->Running, c.running) << c.state;
    EXPECT_EQ(facts->RealUid, 1000u);
    EXPECT_EQ(facts->SavedUid, 1002u);
    EXPECT_EQ(facts->ImageName, "x");
  }
  proc.process(12);  // no status: its owners are unknown
  // Process 12 has a stat line but no owners and 13 has no files; both give nothing rather than
  // partly filled facts.
  for (pid_t pid : {0, -1, 12, 13}) EXPECT_FALSE(processFacts(pid, proc.root()).has_value()) << pid;
}

}  // namespace
}  // namespace win32
