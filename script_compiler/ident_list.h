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

// Sorted by full name, ignoring case; a name already present keeps its first entry.
class TIdentList {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // Position of the name, or -1.
  int32_t IndexOf(std::string_view name) const;
  // Adds the entry under its Name unless the name is present; returns the name's position.
  int32_t Add(std::unique_ptr<TIdentListItem> item);
  const std::string& Name(int32_t index) const { return FItems[size_t(index)]->Name; }
  TIdentListItem& Item(int32_t index) { return *FItems[size_t(index)]; }
  const TIdentListItem& Item(int32_t index) const { return *FItems[size_t(index)]; }

 private:
  // Where the name is or would go.
  size_t LowerBound(std::string_view name) const;

  std::vector<std::unique_ptr<TIdentListItem>> FItems;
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
