// The compiler's symbol tables: identifiers, declared constants, the constant pool and labels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/variant.h"
#include "script_compiler/text_compare.h"

namespace compiler {

using automation::Variant;
using automation::VariantHolder;

enum TParamMode : int32_t { pmByValue = 0, pmByReference = 1, pmConst = 2 };

struct TIdentListItem {
  enum : uint8_t { kVariable = 0, kProcedure = 1, kFunction = 2 };

  int32_t Value = 0;  // variable reference, label number (during the pass) or entry index
  uint8_t Kind = kVariable;
  std::vector<std::pair<std::string, TParamMode>> Params;
  std::vector<int32_t> Defaults;  // constant indices of the last parameters' defaults
  std::string Name;               // the full dotted name
  std::vector<int32_t> Bounds;    // array variables: low, high per dimension; else empty
};

// Identifiers by full name, ignoring case; a name already present keeps its first entry.
// Positions follow the order of adding until Sort puts the entries in name order, the
// order the saved program and the routine numbers of the code use.
class TIdentList {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // Position of the name, or -1.
  int32_t IndexOf(std::string_view name) const;
  // Adds the entry under its Name unless the name is present; returns the name's position.
  // The entry's Name is its key from then on: it is not changed.
  int32_t Add(std::unique_ptr<TIdentListItem> item);
  // Entries in name order; positions given out before are no longer valid.
  void Sort();
  const std::string& Name(int32_t index) const { return FItems[size_t(index)]->Name; }
  TIdentListItem& Item(int32_t index) { return *FItems[size_t(index)]; }
  const TIdentListItem& Item(int32_t index) const { return *FItems[size_t(index)]; }

 private:
  // Positions by name hash, open-addressed: a power of two in size and at most half full,
  // so that a search meets a free slot soon; a slot with Position -1 is free. Eight bytes a
  // slot, so that more of a large table stays in the caches.
  struct Slot {
    uint32_t Hash = 0;
    int32_t Position = -1;
  };
  static uint32_t NameHash(std::string_view name) noexcept;
  // The slot that holds the name, or the free one where it would go.
  size_t SlotFor(std::string_view name, uint32_t hash) const;
  // A larger table, with room for one more entry.
  void Grow();

  std::vector<std::unique_ptr<TIdentListItem>> FItems;
  std::vector<Slot> FSlots;
};

struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return lessIgnoringCase(a, b); }
};

// Named constants: one flat list for the whole script; the first value of a name stays.
class TDeclConstList {
 public:
  TDeclConstList();  // holds pi
  void Add(std::string_view name, const Variant& value);
  // The constant's value, or null when the name is not declared.
  const Variant* Find(std::string_view name) const;
  const std::map<std::string, VariantHolder, CaseInsensitiveLess>& Items() const { return FItems; }

 private:
  std::map<std::string, VariantHolder, CaseInsensitiveLess> FItems;
};

// The constant pool; equal values are not merged.
using TConstList = std::vector<VariantHolder>;

struct TIDLabelItem {
  int32_t Position = 0;  // code index
  uint8_t Referenced = 0;
  uint8_t Placed = 0;
};

struct TIDLabelList {
  std::vector<TIDLabelItem> Items;  // a label number is an index
  int32_t BreakLabel = -1;
  int32_t ContinueLabel = -1;
};

}  // namespace compiler
