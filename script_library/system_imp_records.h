// The records of SYSTEM_imp and their wrapper classes, which expose the scalar fields to
// scripts; pointer, array and nested fields stay hidden.
#pragma once

#include <cstdint>

#include "script_library/library_unit.h"
#include "script_library/record_adapters.h"
#include "script_library/shared_memory_manager.h"

namespace script_library::system {

struct TGUID {
  int32_t D1;
  uint16_t D2, D3;
  uint8_t D4[8];
};
struct TInterfaceEntry {
  TGUID IID;
  void* VTable;
  int32_t IOffset;
};
struct TInterfaceTable {
  int32_t EntryCount;
  TInterfaceEntry Entries[1];
};
// Instance and ResInstance hold module handles, which are addresses here.
struct TLibModule {
  TLibModule* Next;
  int64_t Instance;
  int64_t ResInstance;
  int32_t Reserved;
};
struct TMemoryManager {
  void* GetMem;
  void* FreeMem;
  void* ReallocMem;
};
struct TModuleUnloadRec {
  TModuleUnloadRec* Next;
  void* Proc;
};
struct TResStringRec {
  void* Module;
  int32_t Identifier;
};
struct TVarArrayBound {
  int32_t ElementCount;
  int32_t LowBound;
};
struct TVarArray {
  uint16_t DimCount;
  uint16_t Flags;
  int32_t ElementSize;
  int32_t LockCount;
  void* Data;
  TVarArrayBound Bounds[1];
};
struct TVarData {
  uint16_t VType, Reserved1, Reserved2, Reserved3;
  union {
    int16_t VSmallint;
    int32_t VInteger;
    float VSingle;
    double VDouble;
    int64_t VCurrency;  // scaled by 10000
    double VDate;
    int32_t VError;
    int16_t VBoolean;  // WordBool: -1 is true
    uint8_t VByte;
    void* VPointer;
  };
};
struct TVarRec {
  union {
    int32_t VInteger;
    bool VBoolean;
    char VChar;
    vcl::TObject* VObject;
    char16_t VWideChar;
    void* VPointer;
  };
  uint8_t VType;
};

LIBRARY_RECORD_WRAPPER(TGUID)
LIBRARY_RECORD_WRAPPER(THeapStatus)
LIBRARY_RECORD_WRAPPER(TInterfaceEntry)
LIBRARY_RECORD_WRAPPER(TInterfaceTable)
LIBRARY_RECORD_WRAPPER(TLibModule)
LIBRARY_RECORD_WRAPPER(TMemoryManager)
LIBRARY_RECORD_WRAPPER(TModuleUnloadRec)
LIBRARY_RECORD_WRAPPER(TResStringRec)
LIBRARY_RECORD_WRAPPER(TVarArray)
LIBRARY_RECORD_WRAPPER(TVarArrayBound)
LIBRARY_RECORD_WRAPPER(TVarData)
LIBRARY_RECORD_WRAPPER(TVarRec)

// A new THeapStatus wrapper with the shared manager's figures.
automation::ComPtr<automation::IDispatch> GetHeapStatus();

// The twelve record types, registered first by the unit.
void registerRecordTypes(LibraryUnit& unit);

}  // namespace script_library::system
