#include "script_compiler/ident_list.h"

#include <algorithm>

namespace compiler {

uint64_t TIdentList::NameHash(std::string_view name) noexcept {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the upper-case bytes
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

size_t TIdentList::SlotFor(std::string_view name, uint64_t hash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = FSlots[i];
    if (slot.Position < 0) return i;
    if (slot.Hash == hash && sameIgnoringCase(FItems[size_t(slot.Position)]->Name, name)) return i;
  }
}

void TIdentList::Rehash() {
  size_t size = 64;
  while (size < (FItems.size() + 1) * 2) size *= 2;  // room for one more entry
  FSlots.assign(size, Slot{});
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string& name = FItems[size_t(i)]->Name;
    const uint64_t hash = NameHash(name);
    FSlots[SlotFor(name, hash)] = Slot{hash, i};
  }
}

int32_t TIdentList::IndexOf(std::string_view name) const {
  if (FSlots.empty()) return -1;
  return FSlots[SlotFor(name, NameHash(name))].Position;
}

int32_t TIdentList::Add(std::unique_ptr<TIdentListItem> item) {
  if ((FItems.size() + 1) * 2 > FSlots.size()) Rehash();
  const uint64_t hash = NameHash(item->Name);
  Slot& slot = FSlots[SlotFor(item->Name, hash)];
  if (slot.Position < 0) {
    slot = Slot{hash, Count()};
    FItems.push_back(std::move(item));
  }
  return slot.Position;
}

void TIdentList::Sort() {
  std::sort(FItems.begin(), FItems.end(),
            [](const std::unique_ptr<TIdentListItem>& a, const std::unique_ptr<TIdentListItem>& b) {
              return lessIgnoringCase(a->Name, b->Name);
            });
  Rehash();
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
