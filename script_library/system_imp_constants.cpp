// The constants of SYSTEM_imp: the variant type codes, the open-array element kinds and the
// offsets of the class-table entries.
#include <utility>

#include "script_library/system_imp_groups.h"

namespace script_library::system {

namespace {

// Every value is published as a 32-bit integer. varArray and varByRef are flag bits added to a
// type code, and varTypeMask strips them: 0x2003 & 4095 gives 3, varInteger. The vmt offsets rise
// in steps of four, from -64 up to vmtDestroy at -4, and the interface entries start again from 0,
// so vmtRelease at 8 is the third of them.
constexpr std::pair<const char*, int32_t> kConstants[] = {
    {"varEmpty", 0}, {"varNull", 1}, {"varSmallint", 2}, {"varInteger", 3}, {"varSingle", 4},
    {"varDouble", 5}, {"varCurrency", 6}, {"varDate", 7}, {"varOleStr", 8}, {"varDispatch", 9},
    {"varError", 10}, {"varBoolean", 11}, {"varVariant", 12}, {"varUnknown", 13}, {"varByte", 17},
    {"varString", 256}, {"varTypeMask", 4095}, {"varArray", 0x2000}, {"varByRef", 0x4000},
    {"vtInteger", 0}, {"vtBoolean", 1}, {"vtChar", 2}, {"vtExtended", 3}, {"vtString", 4},
    {"vtPointer", 5}, {"vtPChar", 6}, {"vtObject", 7}, {"vtClass", 8}, {"vtWideChar", 9},
    {"vtPWideChar", 10}, {"vtAnsiString", 11}, {"vtCurrency", 12}, {"vtVariant", 13},
    {"vtInterface", 14}, {"vtWideString", 15},
    {"vmtSelfPtr", -64}, {"vmtIntfTable", -60}, {"vmtAutoTable", -56}, {"vmtInitTable", -52},
    {"vmtTypeInfo", -48}, {"vmtFieldTable", -44}, {"vmtMethodTable", -40}, {"vmtDynamicTable", -36},
    {"vmtClassName", -32}, {"vmtInstanceSize", -28}, {"vmtParent", -24}, {"vmtSafeCallException", -20},
    {"vmtDefaultHandler", -16}, {"vmtNewInstance", -12}, {"vmtFreeInstance", -8}, {"vmtDestroy", -4},
    {"vmtQueryInterface", 0}, {"vmtAddRef", 4}, {"vmtRelease", 8}, {"vmtCreateObject", 12},
};

}  // namespace

// Names go to the unit in table order, so a new constant needs only its entry in kConstants.
void registerConstants(LibraryUnit& unit) {
  for (const auto& [name, value] : kConstants) unit.constant(name, value);
}

}  // namespace script_library::system
