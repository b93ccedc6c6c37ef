// Which variables a run of freshly compiled code may change: lets the compiler work on a
// variable in place where the instruction set's plain form would copy it first.
#pragma once

#include <cstdint>
#include <span>

namespace compiler {

struct TProgItem;

// Whether running code (whole instructions with their operand records) may change the
// variable with reference `variable`. A frame slot changes only where the code names it;
// a global or a by-reference parameter may also change in anything that runs other code
// (calls of any kind, element access of objects, evaluation), so only plain arithmetic,
// moves and jumps leave it alone. Errs on the side of "may".
bool mayChangeVariable(std::span<const TProgItem> code, int32_t variable);

}  // namespace compiler
