/*
 * Binds the native record structs to the wrapper classes through which scripts read and write
 * them. Each wrapper carries its struct as Record, and its field list decides what a script can
 * see. Two fields of TVarData need accessors of their own because their stored form differs from
 * the value shown. registerRecordTypes then gives the unit a creation function for each wrapper,
 * and GetHeapStatus hands out a wrapper that is already filled.
 */
#include "script_library/system_imp_records.h"

#include <cmath>

namespace script_library::system {

using script_component::TQzRecordWrapper;

namespace {

// The currency field of TVarData, published as the platform's Currency.
vcl::TPropInfo currencyField() {
  // The accessor pair works in double while the record keeps a scaled 64-bit integer. Neither side
  // touches VType, so setting the value does not mark the record as holding a currency.
  vcl::TPropInfo p = vcl::accessorProperty<double,
      [](const vcl::TObject* o) {
        // A stored 12345 reads as 1.2345. The cast comes before the division, which keeps the four
        // decimals.
        return static_cast<double>(static_cast<const TVarDataWrapper*>(o)->Record.VCurrency) / automation::kCurrencyScale;
      },
      [](vcl::TObject* o, double v) {
        // Rounds to the nearest unit instead of cutting off: 1.23456 becomes 12345.6 and is stored
        // as 12346. A plain cast could also lose a unit when the product falls just below a whole
        // number.
        static_cast<TVarDataWrapper*>(o)->Record.VCurrency = std::llround(v * automation::kCurrencyScale);
      }>("VCurrency");
  // accessorProperty was made for double, so the published type is replaced here; the accessors go
  // on passing doubles.
  p.PropType = vcl::typeInfoOf<vcl::Currency>();
  return p;
}

// The WordBool field of TVarData, published as a truth value.
vcl::TPropInfo wordBoolField() {
  // Any nonzero word reads as True, not just -1.
  return vcl::accessorProperty<bool, [](const vcl::TObject* o) { return static_cast<const TVarDataWrapper*>(o)->Record.VBoolean != 0; },
                               [](vcl::TObject* o, bool v) {
                                 // Writes the platform's own true value instead of 1, so code that
                                 // compares the word with kVariantTrue still matches.
                                 static_cast<TVarDataWrapper*>(o)->Record.VBoolean = v ? automation::kVariantTrue : automation::kVariantFalse;
                               }>("VBoolean");
}

}  // namespace

// Only the fields listed here are published, so D4 stays out of TGUID. TMemoryManager and
// TModuleUnloadRec hold nothing but pointers and therefore list no field; a script can only pass
// them on whole.
LIBRARY_WRAPPER_CLASS(TGUID, "TGUID", LIBRARY_FIELD(TGUID, D1), LIBRARY_FIELD(TGUID, D2), LIBRARY_FIELD(TGUID, D3))
LIBRARY_WRAPPER_CLASS(THeapStatus, "THeapStatus", LIBRARY_FIELD(THeapStatus, TotalAddrSpace),
                      LIBRARY_FIELD(THeapStatus, TotalUncommitted), LIBRARY_FIELD(THeapStatus, TotalCommitted),
                      LIBRARY_FIELD(THeapStatus, TotalAllocated), LIBRARY_FIELD(THeapStatus, TotalFree),
                      LIBRARY_FIELD(THeapStatus, FreeSmall), LIBRARY_FIELD(THeapStatus, FreeBig),
                      LIBRARY_FIELD(THeapStatus, Unused), LIBRARY_FIELD(THeapStatus, Overhead),
                      LIBRARY_FIELD(THeapStatus, HeapErrorCode))
LIBRARY_WRAPPER_CLASS(TInterfaceEntry, "TInterfaceEntry", LIBRARY_FIELD(TInterfaceEntry, IOffset))
LIBRARY_WRAPPER_CLASS(TInterfaceTable, "TInterfaceTable", LIBRARY_FIELD(TInterfaceTable, EntryCount))
LIBRARY_WRAPPER_CLASS(TLibModule, "TLibModule", LIBRARY_FIELD(TLibModule, Instance),
                      LIBRARY_FIELD(TLibModule, ResInstance), LIBRARY_FIELD(TLibModule, Reserved))
LIBRARY_WRAPPER_CLASS(TMemoryManager, "TMemoryManager")
LIBRARY_WRAPPER_CLASS(TModuleUnloadRec, "TModuleUnloadRec")
LIBRARY_WRAPPER_CLASS(TResStringRec, "TResStringRec", LIBRARY_FIELD(TResStringRec, Identifier))
LIBRARY_WRAPPER_CLASS(TVarArray, "TVarArray", LIBRARY_FIELD(TVarArray, DimCount), LIBRARY_FIELD(TVarArray, Flags),
                      LIBRARY_FIELD(TVarArray, ElementSize), LIBRARY_FIELD(TVarArray, LockCount))
LIBRARY_WRAPPER_CLASS(TVarArrayBound, "TVarArrayBound", LIBRARY_FIELD(TVarArrayBound, ElementCount),
                      LIBRARY_FIELD(TVarArrayBound, LowBound))
LIBRARY_WRAPPER_CLASS(TVarData, "TVarData", LIBRARY_FIELD(TVarData, VType), LIBRARY_FIELD(TVarData, Reserved1),
                      LIBRARY_FIELD(TVarData, Reserved2), LIBRARY_FIELD(TVarData, Reserved3),
                      LIBRARY_FIELD(TVarData, VSmallint), LIBRARY_FIELD(TVarData, VInteger),
                      LIBRARY_FIELD(TVarData, VSingle), LIBRARY_FIELD(TVarData, VDouble), currencyField(),
                      LIBRARY_FIELD(TVarData, VDate), LIBRARY_FIELD(TVarData, VError), wordBoolField(),
                      LIBRARY_FIELD(TVarData, VByte))
LIBRARY_WRAPPER_CLASS(TVarRec, "TVarRec", LIBRARY_FIELD(TVarRec, VInteger), LIBRARY_FIELD(TVarRec, VType),
                      LIBRARY_FIELD(TVarRec, VBoolean), LIBRARY_FIELD(TVarRec, VChar), LIBRARY_FIELD(TVarRec, VObject),
                      LIBRARY_FIELD(TVarRec, VWideChar))

automation::ComPtr<automation::IDispatch> GetHeapStatus() {
  // The manager is asked for its figures again at each call.
  return wrapRecord<THeapStatusWrapper>(sharedMemoryManager().heapStatus());
}

// Only the creation functions are passed on; no record is made here. A new record type needs its
// struct and LIBRARY_RECORD_WRAPPER line in the header, its field list above and an entry here.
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
