#include "script_compiler/ident_list.h"

#include <algorithm>

namespace compiler {

size_t TIdentList::LowerBound(std::string_view name) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), name,
                             [](const std::unique_ptr<TIdentListItem>& item, std::string_view n) {
                               return lessIgnoringCase(item->Name, n);
                             });
  return size_t(it - FItems.begin());
}

int32_t TIdentList::IndexOf(std::string_view name) const {
  const size_t at = LowerBound(name);
  if (at < FItems.size() && sameIgnoringCase(FItems[at]->Name, name)) return int32_t(at);
  return -1;
}

int32_t TIdentList::Add(std::unique_ptr<TIdentListItem> item) {
  const size_t at = LowerBound(item->Name);
  if (at < FItems.size() && sameIgnoringCase(FItems[at]->Name, item->Name)) return int32_t(at);
  FItems.insert(FItems.begin() + ptrdiff_t(at), std::move(item));
  return int32_t(at);
}

TDeclConstList::TDeclConstList() {
  // The extended-precision pi, as a double: the value kind the machine computes with.
  Add("pi", Variant::fromDouble(double(3.1415926535897932385L)));
}

void TDeclConstList::Add(std::string_view name, const Variant& value) {
  if (FItems.find(name) == FItems.end()) FItems.emplace(std::string(name), VariantHolder(value));
}

const Variant* TDeclConstList::Find(std::string_view name) const {
  auto it = FItems.find(name);
  return it == FItems.end() ? nullptr : &it->second.get();
}

}  // namespace compiler
