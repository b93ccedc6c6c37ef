/*
 * Holds a process snapshot as a list that callers walk by index. Refresh queries the records,
 * converts each through processFromRecord and then replaces the list in one step. References
 * handed out by Items last only until the next Refresh.
 */
#include "reaper/prs_list.h"

#include "platform/win32/process_snapshot.h"

namespace reaper {

namespace {

// Takes over the record's name by moving it, so the record's ImageName must not be relied on
// afterwards.
TProcess processFromRecord(win32::SystemProcessInformation&& record) {
  TProcess process;
  process.NumberOfThreads = record.NumberOfThreads;
  process.CreateTime = record.CreateTime;
  process.ImageName = std::move(record.ImageName);
  process.BasePriority = record.BasePriority;
  process.ProcessId = record.UniqueProcessId;
  process.ParentProcessId = record.InheritedFromUniqueProcessId;
  process.HandleCount = record.HandleCount;
  process.PeakVirtualSize = record.PeakVirtualSize;
  process.VirtualSize = record.VirtualSize;
  process.PageFaultCount = record.PageFaultCount;
  process.PeakWorkingSetSize = record.PeakWorkingSetSize;
  process.WorkingSetSize = record.WorkingSetSize;
  process.QuotaPagedPoolUsage = record.QuotaPagedPoolUsage;
  process.QuotaNonPagedPoolUsage = record.QuotaNonPagedPoolUsage;
  process.PagefileUsage = record.PagefileUsage;
  process.PeakPagefileUsage = record.PeakPagefileUsage;
  process.PrivatePageCount = record.PrivatePageCount;
  return process;
}

}  // namespace

void TProcessList::Refresh() {
  // Cleared before the query, so that processes of an older snapshot do not survive a failed one.
  items_.clear();
  std::optional<std::vector<win32::SystemProcessInformation>> records =
      win32::querySystemProcessInformation(procRoot_);
  if (!records) return;
  // Built aside so that a failure part-way leaves the list empty, never half filled.
  std::vector<TProcess> items;
  items.reserve(records->size());
  for (win32::SystemProcessInformation& record : *records)
    items.push_back(processFromRecord(std::move(record)));
  items_ = std::move(items);
}

const TProcess& TProcessList::Items(int index) const {
  // Checked while still signed: -1 cast to size_t would be a huge index. With three items, 0 to 2
  // pass and 3 raises.
  if (index < 0 || index >= Count())
    vcl::raiseListError(rtl::Msg::SListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

}  // namespace reaper
