// The records of sysutils_imp and their wrapper classes, which expose the scalar and string
// fields to scripts; pointer, array and nested fields stay hidden.
#pragma once

#include <cstdint>
#include <string>

#include "script_component/record_wrapper.h"
#include "script_library/library_unit.h"

namespace script_library::sysutils {

struct LongRec {
  uint16_t Lo, Hi;
};
struct WordRec {
  uint8_t Lo, Hi;
};
struct TFileRec {
  int32_t Handle;
  int32_t Mode;
  uint32_t RecSize;
  uint8_t Private[28];
  uint8_t UserData[32];
  char Name[260];
};
struct TTextRec {
  int32_t Handle;
  int32_t Mode;
  uint32_t BufSize;
  uint32_t BufPos;
  uint32_t BufEnd;
  uint8_t Private[36];
  uint8_t UserData[32];
  char Name[260];
  char Buffer[128];
};
struct TFloatRec {
  int16_t Exponent;
  bool Negative;
  char Digits[21];
};
struct TMethodRec {
  void* Code;
  void* Data;
};
struct TSearchRec {
  int32_t Time = 0;
  int32_t Size = 0;
  int32_t Attr = 0;
  std::string Name;
  int32_t ExcludeAttr = 0;
  int32_t FindHandle = 0;
};
struct TSysLocale {
  int32_t DefaultLCID;
  uint16_t PriLangID;
  uint16_t SubLangID;
  bool FarEast;
};
struct TTimeStamp {
  int32_t Time;  // milliseconds since midnight
  int32_t Date;  // days since 1 January of the year 1, plus one
};
// Only taken and returned by routines; not a registered record type.
struct TSystemTime {
  uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

#define SYSUTILS_RECORD_WRAPPER(Record)                                              \
  class Record##Wrapper final : public script_component::TRecordWrapperOf<Record> { \
    VCL_CLASS                                                                        \
  };
SYSUTILS_RECORD_WRAPPER(LongRec)
SYSUTILS_RECORD_WRAPPER(WordRec)
SYSUTILS_RECORD_WRAPPER(TFileRec)
SYSUTILS_RECORD_WRAPPER(TTextRec)
SYSUTILS_RECORD_WRAPPER(TFloatRec)
SYSUTILS_RECORD_WRAPPER(TMethodRec)
SYSUTILS_RECORD_WRAPPER(TSearchRec)
SYSUTILS_RECORD_WRAPPER(TSysLocale)
SYSUTILS_RECORD_WRAPPER(TTimeStamp)
SYSUTILS_RECORD_WRAPPER(TSystemTime)
#undef SYSUTILS_RECORD_WRAPPER

// A new wrapper holding a copy of record: the record-result adapter.
template <class W, class R>
automation::ComPtr<automation::IDispatch> wrapRecord(const R& record) {
  automation::ComPtr<automation::IDispatch> wrapper = script_component::TQzRecordWrapper::create<W>();
  *static_cast<R*>(script_component::recordOf(wrapper.get())) = record;
  return wrapper;
}

// The record behind a script value when it is a wrapper of exactly that wrapper class.
template <class W>
auto* recordIn(const automation::Variant& value) {
  using R = std::remove_reference_t<decltype(std::declval<W&>().Record)>;
  const automation::Variant& v = automation::variantDeref(value);
  if (v.vt != automation::varDispatch) return static_cast<R*>(nullptr);
  vcl::TObject* object = script_component::objectBehind(v.pdispVal);
  return object && object->ClassType() == &W::staticClass() ? &static_cast<W*>(object)->Record : static_cast<R*>(nullptr);
}

// The nine record types, registered first by the unit.
void registerRecordTypes(LibraryUnit& unit);

}  // namespace script_library::sysutils
