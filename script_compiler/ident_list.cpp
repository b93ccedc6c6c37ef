#include "script_compiler/ident_list.h"

#include <algorithm>

namespace compiler {

uint32_t TIdentList::NameHash(std::string_view name) noexcept {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the upper-case bytes
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    h = (h ^ c) * 1099511628211ull;
  }
  return uint32_t(h ^ (h >> 32));
}

size_t TIdentList::SlotFor(std::string_view name, uint32_t hash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = FSlots[i];
    if (slot.Position < 0) return i;
    if (slot.Hash == hash && sameIgnoringCase(FItems[size_t(slot.Position)]->Name, name)) return i;
  }
}

void TIdentList::Grow() {
  size_t size = 64;
  while (size < (FItems.size() + 1) * 2) size *= 2;  // room for one more entry
  std::vector<Slot> old(size);
  old.swap(FSlots);
  // The names are known to differ: each goes to the first free slot from its hash.
  const size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.Position < 0) continue;
    size_t i = size_t(slot.Hash) & mask;
    while (FSlots[i].Position >= 0) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

int32_t TIdentList::IndexOf(std::string_view name) const {
  if (FSlots.empty()) return -1;
  return FSlots[SlotFor(name, NameHash(name))].Position;
}

int32_t TIdentList::Add(std::unique_ptr<TIdentListItem> item) {
  if ((FItems.size() + 1) * 2 > FSlots.size()) Grow();
  const uint32_t hash = NameHash(item->Name);
  Slot& slot = FSlots[SlotFor(item->Name, hash)];
  if (slot.Position < 0) {
    slot = Slot{hash, Count()};
    FItems.push_back(std::move(item));
  }
  return slot.Position;
}

namespace {

// The first eight bytes of the name, upper case, as a big-endian number padded with zeros:
// numbers in the order of lessIgnoringCase, unless both names share those eight bytes.
uint64_t orderPrefix(std::string_view name) noexcept {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i) {
    auto c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0u;
    if (c >= 'a' && c <= 'z') c -= 32;
    prefix = (prefix << 8) | c;
  }
  return prefix;
}

}  // namespace

void TIdentList::Sort() {
  struct Key {
    uint64_t Prefix;
    int32_t Position;
  };
  std::vector<Key> keys;
  keys.reserve(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i) keys.push_back({orderPrefix(FItems[i]->Name), int32_t(i)});
  std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return lessIgnoringCase(FItems[size_t(a.Position)]->Name, FItems[size_t(b.Position)]->Name);
  });
  std::vector<std::unique_ptr<TIdentListItem>> sorted;
  sorted.reserve(FItems.size());
  std::vector<int32_t> newPosition(FItems.size());
  for (const Key& key : keys) {
    newPosition[size_t(key.Position)] = int32_t(sorted.size());
    sorted.push_back(std::move(FItems[size_t(key.Position)]));
  }
  FItems = std::move(sorted);
  // The names stay where their hashes put them; only their positions change.
  for (Slot& slot : FSlots)
    if (slot.Position >= 0) slot.Position = newPosition[size_t(slot.Position)];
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
