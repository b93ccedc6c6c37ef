// Type handlers: per parameter type, the size of its native value and the conversions
// between script values and native values.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/ansi_string.h"
#include "script_component/native_types.h"

#include "script_component/registration_records.h"

namespace script_component {

struct TTypeHandler {
  uint32_t Reserved = 0;
  uint32_t Size = 0;  // bytes of the native value on this platform
  // Constructs a fresh native value from a script value in zeroed slot memory; nil leaves
  // the zeros.
  void (*ToNative)(const TTypeHandler& self, const Variant& value, void* slot) = nullptr;
  // Script value of a native value; result is empty on entry. Nil leaves it empty.
  void (*FromNative)(const TTypeHandler& self, const void* slot, Variant& result) = nullptr;
  // Assigns a script value to existing native storage (event parameters).
  void (*StoreNative)(const TTypeHandler& self, const Variant& value, void* storage) = nullptr;
  // Releases what ToNative made; nil for plain bytes.
  void (*Cleanup)(void* slot) noexcept = nullptr;
  // Releases a result the routine handed over; nil when the routine keeps it (PChar).
  void (*ReleaseResult)(void* slot) noexcept = nullptr;
  const TTypeHandler* Element = nullptr;  // open arrays: the element type's handler
};

// The handler of a type id, or nil when the type has none.
const TTypeHandler* GetTypeHandler(TypeId type) noexcept;

// The handler of an open array of the given element handler (made once per element type).
const TTypeHandler* openArrayHandler(const TTypeHandler* element);

// What an open-array slot holds: the converted elements and their count.
struct OpenArrayStorage {
  void* Data = nullptr;
  int32_t Count = 0;
  const TTypeHandler* Element = nullptr;
};

// What an array-of-const slot holds: the typed values and what they point at.
struct ConstArrayStorage {
  std::vector<TVarRec> Items;
  std::vector<long double> Reals;
  std::vector<int64_t> Money;
  std::vector<automation::AnsiString> Texts;
};

// The integer value of a script value with a Boolean true counted as 1 (or -1).
int32_t ordinalOf(const Variant& value, bool trueIsOne);

}  // namespace script_component
