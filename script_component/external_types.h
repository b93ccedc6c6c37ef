// The type names a declaration of an external procedure may use: per name, its type id,
// the handler that converts script values, and how the value travels in a machine call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script_component/registration_records.h"
#include "script_component/type_handlers.h"

namespace script_component {

// The machine-level form of a value of a declared type.
enum class NativeForm : uint8_t {
  Int8, UInt8, Bool8, Int16, UInt16, Int32, UInt32, Int64,
  Float, Double, LongDouble,
  Address,      // the slot holds the pointer itself (PChar, PWideChar, Pointer, object)
  Interface,    // the slot holds an interface reference
  LongText,     // the slot holds a long string; its characters travel
  WideText,     // the slot holds a wide string; its characters travel
  VariantRecord,
  ShortStringRecord,
  OpenArray,    // travels as the address of the elements and the index of the last one
  ConstArray,   // likewise, the elements being typed values
  Untyped,      // always by address
};

struct ExternalType {
  std::string_view Name;
  TypeId Type;
  const TTypeHandler* Handler;
  NativeForm Form;
};

// The entry of a type name, letter case ignored; nil for an unknown name. The table is
// built on first use.
const ExternalType* FindExternalType(std::string_view name);

// Every entry, sorted by name (case-insensitive).
std::span<const ExternalType> ExternalTypes();

// The type of an untyped (var, const or out) parameter.
const ExternalType& UntypedExternalType();

}  // namespace script_component
