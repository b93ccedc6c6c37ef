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
  // Releases one interface, or every one; the names stay.
  void ReleaseAt(int32_t index) noexcept;
  void ReleaseAll() noexcept;
  void Clear() noexcept;
  const TRunnerItem& operator[](int32_t index) const { return FItems[size_t(index)]; }
  // Changes with every change of the list (calls by name keep what they found while it stays).
  uint32_t Version() const noexcept { return FVersion; }

 private:
  size_t LowerBound(std::string_view name) const noexcept;

  std::vector<TRunnerItem> FItems;
  uint32_t FVersion = 0;
};

// In order of addition; duplicates allowed.
using TRunnerGlobalItems = std::vector<TRunnerItem>;

}  // namespace script_component
