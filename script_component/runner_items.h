// The runner's named items: a case-insensitive sorted map of names to dispatch interfaces,
// and the ordered list of items whose members the script sees unqualified.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

namespace script_component {

struct TRunnerItem {
  std::string Name;
  automation::ComPtr<automation::IDispatch> Disp;
};

// Sorted by name without regard to case; a name is held once.
class TRunnerItemList {
 public:
  int32_t Count() const noexcept { return int32_t(FItems.size()); }
  // Position of the name, or -1.
  int32_t IndexOf(std::string_view name) const noexcept;
  // Adds the pair unless the name is present (the earlier interface stays); true when added.
  bool Add(std::string_view name, automation::IDispatch* disp);
  void Delete(int32_t index);
  // Releases every interface; the names stay.
  void ReleaseAll() noexcept;
  void Clear() noexcept { FItems.clear(); }
  TRunnerItem& operator[](int32_t index) { return FItems[size_t(index)]; }
  const TRunnerItem& operator[](int32_t index) const { return FItems[size_t(index)]; }

 private:
  size_t LowerBound(std::string_view name) const noexcept;

  std::vector<TRunnerItem> FItems;
};

// In order of addition; duplicates allowed.
using TRunnerGlobalItems = std::vector<TRunnerItem>;

}  // namespace script_component
