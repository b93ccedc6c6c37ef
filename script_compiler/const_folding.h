// Operations on compile-time constants, computed as the machine computes them at run time.
#pragma once

#include <cstdint>

#include "platform/automation/variant.h"

namespace compiler {

// left := left op right for a binary opcode from opAdd to opLess; comparisons give a
// Boolean. Failures raise the platform's exceptions, as the machine's operations do.
void foldBinary(int32_t op, automation::Variant& left, const automation::Variant& right);
void foldNot(automation::Variant& value);
void foldNeg(automation::Variant& value);
// The machine's equality rule (opEqual) for values that hold no objects.
bool constantsEqual(const automation::Variant& a, const automation::Variant& b);

}  // namespace compiler
