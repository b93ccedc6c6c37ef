// The record adapters of the library units: a wrapper class per record type, a record
// result handed back as a new wrapper, and the record behind a wrapper argument.
#pragma once

#include <type_traits>
#include <utility>

#include "script_component/record_wrapper.h"

namespace script_library {

// The wrapper class of a record type, named Record + "Wrapper".
#define LIBRARY_RECORD_WRAPPER(Record)                                               \
  class Record##Wrapper final : public script_component::TRecordWrapperOf<Record> { \
    VCL_CLASS                                                                        \
  };

// The class information of a wrapper class: its script name "__" + ScriptName + "__Wrapper"
// and the published fields, each a LIBRARY_FIELD or a hand-made property.
#define LIBRARY_WRAPPER_CLASS(Record, ScriptName, ...)                                          \
  const vcl::TClass& Record##Wrapper::staticClass() {                                           \
    static const vcl::TClass info("__" ScriptName "__Wrapper",                                  \
                                  &script_component::TQzRecordWrapper::staticClass(), nullptr, \
                                  {__VA_ARGS__});                                               \
    return info;                                                                                \
  }
// The field Name of Record, published by Record's wrapper class under its own name.
#define LIBRARY_FIELD(Record, Name) script_component::recordField<Record##Wrapper, &Record::Name>(#Name)

// A new wrapper holding a copy of record: the record-result adapter.
template <class W, class R>
automation::ComPtr<automation::IDispatch> wrapRecord(const R& record) {
  automation::ComPtr<automation::IDispatch> wrapper = script_component::TQzRecordWrapper::create<W>();
  *static_cast<R*>(script_component::recordOf(wrapper.get())) = record;
  return wrapper;
}

// The record behind a script value when it is a wrapper of exactly that wrapper class, else
// nil, so that a routine given no wrapper (or another record's) does nothing.
template <class W>
auto* recordIn(const automation::Variant& value) {
  using R = std::remove_reference_t<decltype(std::declval<W&>().Record)>;
  const automation::Variant& v = automation::variantDeref(value);
  if (v.vt != automation::varDispatch) return static_cast<R*>(nullptr);
  vcl::TObject* object = script_component::objectBehind(v.pdispVal);
  return object && object->ClassType() == &W::staticClass() ? &static_cast<W*>(object)->Record : static_cast<R*>(nullptr);
}

}  // namespace script_library
