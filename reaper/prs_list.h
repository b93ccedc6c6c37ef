// PrsList: the process snapshot as a list of TProcess objects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/classes_errors.h"

namespace reaper {

using vcl::EListError;

// What the snapshot reports for one process. Sizes are 64 bits wide: processes here outgrow 4 GB.
struct TProcess {
  uint32_t NumberOfThreads = 0;
  int64_t CreateTime = 0;  // 100-ns units since 1601-01-01 UTC
  std::string ImageName;   // executable file name without its path
  int32_t BasePriority = 0;
  uint32_t ProcessId = 0;
  uint32_t ParentProcessId = 0;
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

// The processes of the last successful snapshot, in snapshot order (ascending pid), or none.
class TProcessList {
 public:
  // The snapshot is read from procRoot; tests point it at a prepared tree.
  explicit TProcessList(std::filesystem::path procRoot = "/proc")
      : procRoot_(std::move(procRoot)) {}

  // Replaces the contents by a fresh snapshot; empty when the snapshot fails.
  void Refresh();
  // The process at a zero-based position; EListError outside the list.
  const TProcess& Items(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::filesystem::path procRoot_;
  std::vector<TProcess> items_;
};

}  // namespace reaper
