// Arithmetic, logic, comparison and conversion of variants, by the OLE Automation rules
// and this machine's own rules. Failures raise the platform's exceptions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/variant.h"

namespace automation {

// left := left op right. References are followed; the result replaces left's value.
void VarAdd(Variant& left, const Variant& right);
void VarSub(Variant& left, const Variant& right);
void VarMul(Variant& left, const Variant& right);
void VarDiv(Variant& left, const Variant& right);   // real division
void VarIdiv(Variant& left, const Variant& right);  // div
void VarMod(Variant& left, const Variant& right);
void VarAnd(Variant& left, const Variant& right);
void VarOr(Variant& left, const Variant& right);
void VarXor(Variant& left, const Variant& right);
void VarShl(Variant& left, const Variant& right);
void VarShr(Variant& left, const Variant& right);
void VarNot(Variant& value);
void VarNeg(Variant& value);

enum class VarCompareResult { Less, Equal, Greater };
// The machine's ordering rule: empty, dispatch and array operands raise the
// invalid-variant-operation error; null is below everything and equal to null.
VarCompareResult VarCmp(const Variant& left, const Variant& right);

// Conversions (references followed). Impossible ones raise the invalid-cast error,
// out-of-range ones the overflow error; text that is no number raises the invalid-cast error.
int32_t varToInt32(const Variant& v);
int64_t varToInt64(const Variant& v);
double varToDouble(const Variant& v);
int64_t varToCurrency(const Variant& v);  // scaled by 10000
bool varToBool(const Variant& v);
AnsiString varToAnsiString(const Variant& v);  // null and empty give ""
std::string varToUtf8(const Variant& v);
BSTR varToBstr(const Variant& v);  // a new string the caller frees
// dst := src converted to kind type (VarAsType / VariantChangeType).
void varChangeType(Variant& dst, const Variant& src, VARTYPE type);

}  // namespace automation
