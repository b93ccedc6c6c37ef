/*
 * Keeps the items in one vector ordered by name without regard to case, so a lookup is a binary
 * search and an insertion goes where that search lands. Changes raise FVersion, so a caller that
 * remembers an earlier lookup can tell it may be stale.
 */
#include "script_component/runner_items.h"

#include <algorithm>

#include "script_compiler/text_compare.h"

namespace script_component {

// Gives the first position whose name does not sort before the given one. That may equal
// FItems.size(), so callers test the bound before they compare names.
size_t TRunnerItemList::LowerBound(std::string_view name) const noexcept {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), name, [](const TRunnerItem& item, std::string_view n) {
    return compiler::lessIgnoringCase(item.Name, n);
  });
  return size_t(it - FItems.begin());
}

int32_t TRunnerItemList::IndexOf(std::string_view name) const noexcept {
  const size_t at = LowerBound(name);
  if (at < FItems.size() && compiler::sameIgnoringCase(FItems[at].Name, name)) return int32_t(at);
  return -1;
}

bool TRunnerItemList::Add(std::string_view name, automation::IDispatch* disp) {
  const size_t at = LowerBound(name);
  if (at < FItems.size() && compiler::sameIgnoringCase(FItems[at].Name, name)) return false;
  FItems.insert(FItems.begin() + std::ptrdiff_t(at), TRunnerItem{std::string(name), automation::ComPtr(disp)});
  ++FVersion;
  return true;
}

void TRunnerItemList::Delete(int32_t index) {
  FItems.erase(FItems.begin() + index);
  ++FVersion;
}

void TRunnerItemList::ReleaseAt(int32_t index) noexcept {
  FItems[size_t(index)].Disp = {};
  ++FVersion;
}

void TRunnerItemList::ReleaseAll() noexcept {
  for (TRunnerItem& item : FItems) item.Disp = {};
  ++FVersion;
}

void TRunnerItemList::Clear() noexcept {
  FItems.clear();
  ++FVersion;
}

}  // namespace script_component
