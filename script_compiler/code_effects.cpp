/*
 * Decides whether a stretch of compiled code may change a variable by walking it instruction by
 * instruction and stepping over the operand records. Two things make the answer true: an
 * instruction that names the variable, or, for a variable outside the frame, an instruction that
 * may run other code. Reading a variable counts as naming it, so true means only "possibly". The
 * code must begin at an instruction, because records and instructions share one layout.
 */
#include "script_compiler/code_effects.h"

#include "script_compiler/hal_compiler.h"

namespace compiler {

using namespace script_vm;

namespace {

// Instructions that run nothing but the machine's own value operations.
bool runsNoOtherCode(int32_t op) {
  // Takes a constant or immediate form back to its plain opcode. The constant offset is tested
  // first, so it has to be the larger of the two.
  if (op >= kConstFormOffset) op -= kConstFormOffset;
  else if (op >= kImmFormOffset) op -= kImmFormOffset;
  switch (op) {
    case opNop: case opAdd: case opSub: case opMul: case opIntDiv: case opMod: case opShl:
    case opShr: case opNot: case opOr: case opXor: case opAnd: case opDivide: case opGreaterEq:
    case opEqual: case opLessEq: case opNotEqual: case opGreater: case opLess:
    case opSkipIfLessEq: case opSkipIfGreaterEq: case opSkipIfEqual: case opSkipIfNotEqual:
    case opSkipIfGreater: case opSkipIfLess: case opJumpIfFalse: case opGetConst: case opMove:
    case opNewArray: case opSetArrayItemImm: case opJumpIfTrue: case opJumpIfZero: case opNeg:
    case opJump: case opLoadInt: case opLoadBool: case opInc: case opDec:
      return true;
    // An opcode missing from the list counts as running other code, which errs on the side of
    // "may".
    default:
      return false;
  }
}

bool isVariableOperand(Operand kind) { return kind == Operand::Var || kind == Operand::Offset; }

// Whether an instruction or its operand words name the variable. Only fields that hold
// variable references or stack offsets count; immediates, counts and indices do not.
bool names(std::span<const TProgItem> code, size_t at, int32_t variable) {
  const TProgItem& item = code[at];
  const OpcodeInfo& info = opcodeInfo(item.Op);
  if (isVariableOperand(info.a) && item.A == variable) return true;
  if (isVariableOperand(info.b) && item.B == variable) return true;
  const Instruction ins{item.A, item.B, item.Op, 0, 0};
  const int64_t words = operandWordCount(ins);
  // Operand words are packed three to a record in the order Op, A, B: word 4 is field A of the
  // second record after the instruction. Past the end of the code a word reads as -1.
  auto word = [&](int64_t n) {
    const size_t record = at + 1 + size_t(n / 3);
    if (record >= code.size()) return int32_t(-1);
    const TProgItem& r = code[record];
    return n % 3 == 0 ? r.Op : n % 3 == 1 ? r.A : r.B;
  };
  switch (info.extra) {
    case Extra::None:
    case Extra::DimWords: return false;
    case Extra::ArraySlot: return at + 1 < code.size() && code[at + 1].A == variable;
    case Extra::ValueRecord: return word(0) == variable;
    case Extra::CallWords:
      // Starts at 1 because the first word of a call is not compared as a variable reference.
      for (int64_t n = 1; n < words; ++n)
        if (word(n) == variable) return true;
      return false;
    // For the remaining kinds each operand word is compared.
    default:
      for (int64_t n = 0; n < words; ++n)
        if (word(n) == variable) return true;
      return false;
  }
}

}  // namespace

bool mayChangeVariable(std::span<const TProgItem> code, int32_t variable) {
  // References below kByRefParamBase are frame slots, which other code cannot reach; the rest are
  // globals or by-reference parameters.
  const bool frameSlot = variable < kByRefParamBase;
  for (size_t i = 0; i < code.size();) {
    const TProgItem& item = code[i];
    if (!frameSlot && !runsNoOtherCode(item.Op)) return true;
    if (names(code, i, variable)) return true;
    // Skips the operand records too; one taken for an instruction would be decoded as a
    // meaningless opcode.
    i += 1 + size_t(operandRecordCount(Instruction{item.A, item.B, item.Op, 0, 0}));
  }
  return false;
}

}  // namespace compiler
