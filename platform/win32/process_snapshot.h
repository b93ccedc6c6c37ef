// The system's process snapshot (the native SystemProcessInformation query), read from /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// One process record, named after the native record's members. Where each one comes from:
//
//   NumberOfThreads              stat field 20 (num_threads)
//   CreateTime                   stat field 22 (starttime, clock ticks after boot) + btime of
//                                <proc>/stat, as 100-ns units since 1601-01-01 UTC
//   ImageName                    file name of the exe link (a " (deleted)" suffix dropped when the
//                                file is gone); where it cannot be read, the kernel's short name
//                                (comm) in stat, never the argv[0] the process chose
//   BasePriority                 stat field 18 (priority: 20 + nice for ordinary processes)
//   UniqueProcessId              the process id
//   InheritedFromUniqueProcessId stat field 4 (ppid)
//   HandleCount                  entries of <pid>/fd (0 when it may not be listed)
//   PeakVirtualSize              status VmPeak        VirtualSize         status VmSize
//   PageFaultCount               stat fields 10 + 12 (minflt + majflt)
//   PeakWorkingSetSize           status VmHWM         WorkingSetSize      status VmRSS
//   QuotaPagedPoolUsage          0 (the kernel charges no pageable memory to a process)
//   QuotaNonPagedPoolUsage       status VmPTE (page tables)
//   PagefileUsage                status VmSwap
//   PeakPagefileUsage            status VmSwap (no peak is kept; the current value bounds it)
//   PrivatePageCount             status RssAnon + VmSwap (private memory, resident or swapped)
//
// Sizes are in bytes and 64 bits wide: 32 bits would wrap for any large process. A value the
// kernel does not report for a process (kernel threads have no memory lines) is 0.
struct SystemProcessInformation {
  uint32_t NumberOfThreads = 0;
  int64_t CreateTime = 0;
  std::string ImageName;
  int32_t BasePriority = 0;
  uint32_t UniqueProcessId = 0;
  uint32_t InheritedFromUniqueProcessId = 0;
  uint32_t HandleCount = 0;
  uint64_t PeakVirtualSize = 0;
  uint64_t VirtualSize = 0;
  uint64_t PageFaultCount = 0;
  uint64_t PeakWorkingSetSize = 0;
  uint64_t WorkingSetSize = 0;
  uint64_t QuotaPagedPoolUsage = 0;
  uint64_t QuotaNonPagedPoolUsage = 0;
  uint64_t PagefileUsage = 0;
  uint64_t PeakPagefileUsage = 0;
  uint64_t PrivatePageCount = 0;
};

// Every process, in ascending pid order; processes that vanish while they are read are left
// out. Empty optional when the process directory cannot be listed at all (the failing status).
std::optional<std::vector<SystemProcessInformation>> querySystemProcessInformation(
    const std::filesystem::path& procRoot = "/proc");

// What the kernel tells of one process now, to check a snapshot's record before acting on it:
// its CreateTime and ImageName as the snapshot reports them, whether it still runs (it is
// neither a zombie nor dead), and its real and saved user ids, which decide who may signal it.
struct ProcessFacts {
  int64_t CreateTime = 0;
  std::string ImageName;
  bool Running = false;
  uid_t RealUid = 0;
  uid_t SavedUid = 0;
};

// Empty when there is no such process (or it vanishes while it is read).
std::optional<ProcessFacts> processFacts(pid_t pid, const std::filesystem::path& procRoot = "/proc");

}  // namespace win32
