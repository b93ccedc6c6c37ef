#include "script_library/system_imp_records.h"

#include <cmath>

namespace script_library::system {

using script_component::recordField;
using script_component::TQzRecordWrapper;

namespace {

// The currency field of TVarData, published as the platform's Currency.
vcl::TPropInfo currencyField() {
  vcl::TPropInfo p = vcl::accessorProperty<double,
      [](const vcl::TObject* o) {
        return static_cast<double>(static_cast<const TVarDataWrapper*>(o)->Record.VCurrency) / automation::kCurrencyScale;
      },
      [](vcl::TObject* o, double v) {
        static_cast<TVarDataWrapper*>(o)->Record.VCurrency = std::llround(v * automation::kCurrencyScale);
      }>("VCurrency");
  p.PropType = vcl::typeInfoOf<vcl::Currency>();
  return p;
}

// The WordBool field of TVarData, published as a truth value.
vcl::TPropInfo wordBoolField() {
  return vcl::accessorProperty<bool, [](const vcl::TObject* o) { return static_cast<const TVarDataWrapper*>(o)->Record.VBoolean != 0; },
                               [](vcl::TObject* o, bool v) {
                                 static_cast<TVarDataWrapper*>(o)->Record.VBoolean = v ? automation::kVariantTrue : automation::kVariantFalse;
                               }>("VBoolean");
}

}  // namespace

#define FIELD(Wrapper, Name) recordField<Wrapper, &decltype(Wrapper::Record)::Name>(#Name)
#define WRAPPER_CLASS(Record, ...)                                                                \
  const vcl::TClass& Record##Wrapper::staticClass() {                                             \
    static const vcl::TClass info("__" #Record "__Wrapper", &TQzRecordWrapper::staticClass(), nullptr, \
                                  {__VA_ARGS__});                                                 \
    return info;                                                                                  \
  }

WRAPPER_CLASS(TGUID, FIELD(TGUIDWrapper, D1), FIELD(TGUIDWrapper, D2), FIELD(TGUIDWrapper, D3))
WRAPPER_CLASS(THeapStatus, FIELD(THeapStatusWrapper, TotalAddrSpace), FIELD(THeapStatusWrapper, TotalUncommitted),
              FIELD(THeapStatusWrapper, TotalCommitted), FIELD(THeapStatusWrapper, TotalAllocated),
              FIELD(THeapStatusWrapper, TotalFree), FIELD(THeapStatusWrapper, FreeSmall),
              FIELD(THeapStatusWrapper, FreeBig), FIELD(THeapStatusWrapper, Unused),
              FIELD(THeapStatusWrapper, Overhead), FIELD(THeapStatusWrapper, HeapErrorCode))
WRAPPER_CLASS(TInterfaceEntry, FIELD(TInterfaceEntryWrapper, IOffset))
WRAPPER_CLASS(TInterfaceTable, FIELD(TInterfaceTableWrapper, EntryCount))
WRAPPER_CLASS(TLibModule, FIELD(TLibModuleWrapper, Instance), FIELD(TLibModuleWrapper, ResInstance),
              FIELD(TLibModuleWrapper, Reserved))
WRAPPER_CLASS(TMemoryManager)
WRAPPER_CLASS(TModuleUnloadRec)
WRAPPER_CLASS(TResStringRec, FIELD(TResStringRecWrapper, Identifier))
WRAPPER_CLASS(TVarArray, FIELD(TVarArrayWrapper, DimCount), FIELD(TVarArrayWrapper, Flags),
              FIELD(TVarArrayWrapper, ElementSize), FIELD(TVarArrayWrapper, LockCount))
WRAPPER_CLASS(TVarArrayBound, FIELD(TVarArrayBoundWrapper, ElementCount), FIELD(TVarArrayBoundWrapper, LowBound))
WRAPPER_CLASS(TVarData, FIELD(TVarDataWrapper, VType), FIELD(TVarDataWrapper, Reserved1),
              FIELD(TVarDataWrapper, Reserved2), FIELD(TVarDataWrapper, Reserved3), FIELD(TVarDataWrapper, VSmallint),
              FIELD(TVarDataWrapper, VInteger), FIELD(TVarDataWrapper, VSingle), FIELD(TVarDataWrapper, VDouble),
              currencyField(), FIELD(TVarDataWrapper, VDate), FIELD(TVarDataWrapper, VError), wordBoolField(),
              FIELD(TVarDataWrapper, VByte))
WRAPPER_CLASS(TVarRec, FIELD(TVarRecWrapper, VInteger), FIELD(TVarRecWrapper, VType), FIELD(TVarRecWrapper, VBoolean),
              FIELD(TVarRecWrapper, VChar), FIELD(TVarRecWrapper, VObject), FIELD(TVarRecWrapper, VWideChar))

#undef WRAPPER_CLASS
#undef FIELD

automation::ComPtr<automation::IDispatch> GetHeapStatus() {
  return wrapRecord<THeapStatusWrapper>(sharedMemoryManager().heapStatus());
}

void registerRecordTypes(LibraryUnit& unit) {
  unit.record("TGUID", &TQzRecordWrapper::create<TGUIDWrapper>);
  unit.record("THeapStatus", &TQzRecordWrapper::create<THeapStatusWrapper>);
  unit.record("TInterfaceEntry", &TQzRecordWrapper::create<TInterfaceEntryWrapper>);
  unit.record("TInterfaceTable", &TQzRecordWrapper::create<TInterfaceTableWrapper>);
  unit.record("TLibModule", &TQzRecordWrapper::create<TLibModuleWrapper>);
  unit.record("TMemoryManager", &TQzRecordWrapper::create<TMemoryManagerWrapper>);
  unit.record("TModuleUnloadRec", &TQzRecordWrapper::create<TModuleUnloadRecWrapper>);
  unit.record("TResStringRec", &TQzRecordWrapper::create<TResStringRecWrapper>);
  unit.record("TVarArray", &TQzRecordWrapper::create<TVarArrayWrapper>);
  unit.record("TVarArrayBound", &TQzRecordWrapper::create<TVarArrayBoundWrapper>);
  unit.record("TVarData", &TQzRecordWrapper::create<TVarDataWrapper>);
  unit.record("TVarRec", &TQzRecordWrapper::create<TVarRecWrapper>);
}

}  // namespace script_library::system
