// Fields of the Windows interface units' records that need more than a plain member: the
// 32-bit and 16-bit truth values, fields read at a byte offset of a message record, and
// wrapper classes that several record types (the A, W and plain forms) share.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "script_library/record_adapters.h"

namespace script_library {

// The platform's LongBool and WordBool: any non-zero value is true, and true is stored as
// all bits set.
struct LongBool {
  int32_t Value;
};
struct WordBool {
  int16_t Value;
};

template <class T>
concept WideBool = std::is_same_v<T, LongBool> || std::is_same_v<T, WordBool>;

template <WideBool T>
bool truthOf(T value) {
  return value.Value != 0;
}
template <WideBool T>
T wideBool(bool value) {
  return T{static_cast<decltype(T::Value)>(value ? -1 : 0)};
}

// The field F (a LongBool or WordBool member) of wrapper class W's record, as a truth value.
template <class W, auto F>
vcl::TPropInfo truthField(const char* name) {
  using T = std::remove_cvref_t<decltype(std::declval<W&>().Record.*F)>;
  return vcl::accessorProperty<bool, [](const vcl::TObject* o) { return truthOf(static_cast<const W*>(o)->Record.*F); },
                               [](vcl::TObject* o, bool v) { static_cast<W*>(o)->Record.*F = wideBool<T>(v); }>(name);
}

template <class W, class T, size_t Offset>
T readAt(const vcl::TObject* o) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&static_cast<const W*>(o)->Record) + Offset, sizeof(T));
  return value;
}
template <class W, class T, size_t Offset>
void writeAt(vcl::TObject* o, T value) {
  std::memcpy(reinterpret_cast<char*>(&static_cast<W*>(o)->Record) + Offset, &value, sizeof(T));
}

// The field of type T at byte Offset of the record that wrapper base W holds: the records
// whose fields overlay each other are read and written in place.
template <class W, class T, size_t Offset>
vcl::TPropInfo fieldAt(const char* name) {
  static_assert(Offset + sizeof(T) <= sizeof(std::declval<W&>().Record));
  if constexpr (WideBool<T>) {
    return vcl::accessorProperty<bool, [](const vcl::TObject* o) { return truthOf(readAt<W, T, Offset>(o)); },
                                 [](vcl::TObject* o, bool v) { writeAt<W, T, Offset>(o, wideBool<T>(v)); }>(name);
  } else {
    return vcl::accessorProperty<T, &readAt<W, T, Offset>, &writeAt<W, T, Offset>>(name);
  }
}

// A wrapper class named Class over the record struct Record, for record types that share
// one layout.
#define WIN_RECORD_WRAPPER(Class, Record)                                          \
  class Class##Wrapper final : public script_component::TRecordWrapperOf<Record> { \
    VCL_CLASS                                                                      \
  };
// The wrapper classes of a record's three forms (TOpenFilename, TOpenFilenameA and
// TOpenFilenameW), all over the struct of the plain name.
#define WIN_THREE_FORM_WRAPPERS(Name) \
  WIN_RECORD_WRAPPER(Name, Name)      \
  WIN_RECORD_WRAPPER(Name##A, Name)   \
  WIN_RECORD_WRAPPER(Name##W, Name)

// A field of the struct Struct that the wrapper class of the form W publishes; a LongBool
// or WordBool one as a truth value.
#define WIN_FORM_FIELD(W, Struct, Name) script_component::recordField<W##Wrapper, &Struct::Name>(#Name)
#define WIN_FORM_TRUTH_FIELD(W, Struct, Name) ::script_library::truthField<W##Wrapper, &Struct::Name>(#Name)
// The class information of the three forms, whose fields FIELDS(W) lists for the form W.
#define WIN_THREE_FORM_CLASSES(Name, FIELDS)                 \
  LIBRARY_WRAPPER_CLASS(Name, #Name, FIELDS(Name))           \
  LIBRARY_WRAPPER_CLASS(Name##A, #Name "A", FIELDS(Name##A)) \
  LIBRARY_WRAPPER_CLASS(Name##W, #Name "W", FIELDS(Name##W))
// Registers the three forms as record types, in the order plain, A, W.
#define WIN_REGISTER_THREE_FORMS(unit, Name)                                                             \
  (unit).record(#Name, &script_component::TQzRecordWrapper::create<Name##Wrapper>);                      \
  (unit).record(#Name "A", &script_component::TQzRecordWrapper::create<Name##AWrapper>);                \
  (unit).record(#Name "W", &script_component::TQzRecordWrapper::create<Name##WWrapper>);

// The record behind a value when it is a wrapper of one of the classes Ws, all holding the
// same record type; nil otherwise.
template <class W, class... Ws>
auto* recordInAny(const automation::Variant& value) {
  auto* record = recordIn<W>(value);
  if constexpr (sizeof...(Ws) > 0) {
    if (!record) record = recordInAny<Ws...>(value);
  }
  return record;
}

// Whether a value is a record wrapper at all (of whatever record type).
inline bool isRecordWrapper(const automation::Variant& value) {
  return script_component::recordOf<void>(value) != nullptr;
}

}  // namespace script_library
