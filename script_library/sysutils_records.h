// The records of sysutils_imp and their wrapper classes, which expose the scalar and string
// fields to scripts; pointer, array and nested fields stay hidden.
#pragma once

#include <cstdint>
#include <string>

#include "script_library/library_unit.h"
#include "script_library/record_adapters.h"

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

LIBRARY_RECORD_WRAPPER(LongRec)
LIBRARY_RECORD_WRAPPER(WordRec)
LIBRARY_RECORD_WRAPPER(TFileRec)
LIBRARY_RECORD_WRAPPER(TTextRec)
LIBRARY_RECORD_WRAPPER(TFloatRec)
LIBRARY_RECORD_WRAPPER(TMethodRec)
LIBRARY_RECORD_WRAPPER(TSearchRec)
LIBRARY_RECORD_WRAPPER(TSysLocale)
LIBRARY_RECORD_WRAPPER(TTimeStamp)
LIBRARY_RECORD_WRAPPER(TSystemTime)

// The nine record types, registered first by the unit.
void registerRecordTypes(LibraryUnit& unit);

}  // namespace script_library::sysutils
