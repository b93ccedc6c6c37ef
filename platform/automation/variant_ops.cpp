// Placeholder bodies until the variant rules land; every operation reports itself invalid.
#include "platform/automation/variant_ops.h"

#include "platform/rtl/exceptions.h"

namespace automation {

void VarAdd(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarSub(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarMul(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarDiv(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarIdiv(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarMod(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarAnd(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarOr(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarXor(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarShl(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarShr(Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
void VarNot(Variant&) { rtl::raiseInvalidVarOp(); }
void VarNeg(Variant&) { rtl::raiseInvalidVarOp(); }
VarCompareResult VarCmp(const Variant&, const Variant&) { rtl::raiseInvalidVarOp(); }
int32_t varToInt32(const Variant&) { rtl::raiseInvalidVarCast(); }
int64_t varToInt64(const Variant&) { rtl::raiseInvalidVarCast(); }
double varToDouble(const Variant&) { rtl::raiseInvalidVarCast(); }
int64_t varToCurrency(const Variant&) { rtl::raiseInvalidVarCast(); }
bool varToBool(const Variant&) { rtl::raiseInvalidVarCast(); }
AnsiString varToAnsiString(const Variant&) { rtl::raiseInvalidVarCast(); }
std::string varToUtf8(const Variant&) { rtl::raiseInvalidVarCast(); }
BSTR varToBstr(const Variant&) { rtl::raiseInvalidVarCast(); }
void varChangeType(Variant&, const Variant&, VARTYPE) { rtl::raiseInvalidVarCast(); }

}  // namespace automation
