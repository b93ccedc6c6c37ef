// The instruction set: the one opcode list, the 20-byte instruction record and the
// variable-reference encodings shared by compiler, interpreter and listings.
#pragma once

#include <cstdint>
#include <string_view>

namespace script_vm {

// What an operand field holds; drives listings and load-time validation.
enum class Operand : uint8_t {
  None,    // unused
  Var,     // variable reference (see the encodings below)
  Imm,     // raw integer
  Const,   // constant index
  Name,    // name-table index
  Target,  // code index
  Offset,  // stack offset relative to Base
  Count,   // element, argument or dimension count
  Routine, // routine number of the compiler's table, or -1
};

// The operand words that follow an instruction in operand records.
enum class Extra : uint8_t {
  None,
  ArraySlot,     // the A field of the next record: stack offset of the array
  ValueRecord,   // the Op field of the next record: variable reference of the value
  CallWords,     // name index, then B stack offsets (the arguments)
  ArgWords,      // B stack offsets
  IndexWords,    // A variable references (the indices)
  IndexValue,    // A variable references (indices), then the value's
  DimWords,      // 2 * B words: low, high of each dimension
};

// X(Name, value, A operand, B operand, extra words, forms), one line per opcode. forms:
// Base (the opcode only), K (also Name##K at value + 2000, B a constant index), KImm (also
// Name##Imm at value + 1000, B the immediate). Consumers expand the forms with
// SCRIPT_VM_EACH_FORM.
#define SCRIPT_VM_OPCODES(X)                                                              \
  X(opNop, 0, None, None, None, Base)                 /* nothing */                       \
  X(opAdd, 1, Var, Var, None, K)                      /* A := A + B */                    \
  X(opSub, 2, Var, Var, None, K)                      /* A := A - B */                    \
  X(opMul, 3, Var, Var, None, K)                      /* A := A * B */                    \
  X(opIntDiv, 4, Var, Var, None, K)                   /* A := A div B */                  \
  X(opMod, 5, Var, Var, None, K)                      /* A := A mod B */                  \
  X(opShl, 6, Var, Var, None, K)                      /* A := A shl B */                  \
  X(opShr, 7, Var, Var, None, K)                      /* A := A shr B, logical */         \
  X(opNot, 8, Var, None, None, K)                     /* A := not A */                    \
  X(opOr, 9, Var, Var, None, K)                       /* A := A or B */                   \
  X(opXor, 10, Var, Var, None, K)                     /* A := A xor B */                  \
  X(opAnd, 11, Var, Var, None, K)                     /* A := A and B */                  \
  X(opDivide, 12, Var, Var, None, K)                  /* A := A / B */                    \
  X(opGreaterEq, 13, Var, Var, None, K)               /* A := (A >= B) */                 \
  X(opEqual, 14, Var, Var, None, K)                   /* A := (A = B) */                  \
  X(opLessEq, 15, Var, Var, None, K)                  /* A := (A <= B) */                 \
  X(opNotEqual, 16, Var, Var, None, K)                /* A := (A <> B) */                 \
  X(opGreater, 17, Var, Var, None, K)                 /* A := (A > B) */                  \
  X(opLess, 18, Var, Var, None, K)                    /* A := (A < B) */                  \
  X(opSkipIfLessEq, 19, Var, Var, None, KImm)         /* skip next record if A <= B */    \
  X(opSkipIfGreaterEq, 20, Var, Var, None, KImm)      /* skip next record if A >= B */    \
  X(opSkipIfEqual, 21, Var, Var, None, K)             /* skip next record if A = B */     \
  X(opSkipIfNotEqual, 22, Var, Var, None, K)          /* skip next record if A <> B */    \
  X(opSkipIfGreater, 23, Var, Var, None, KImm)        /* skip next record if A > B */     \
  X(opSkipIfLess, 24, Var, Var, None, KImm)           /* skip next record if A < B */     \
  X(opJumpIfFalse, 25, Var, Target, None, Base)       /* jump to B unless A is true */    \
  X(opGetConst, 26, Var, Const, None, Base)           /* A := Consts[B] */                \
  X(opMove, 27, Var, Var, None, Base)                 /* A := B */                        \
  X(opReturn, 28, None, None, None, Base)             /* return from a script routine */  \
  X(opEnterFrame, 29, Count, Routine, None, Base)     /* open a frame of A locals */      \
  X(opNewArray, 30, Var, Count, None, Base)           /* A := array 0..B-1 */             \
  X(opSetArrayItemImm, 31, Imm, Var, ArraySlot, Base) /* array[A] := B */                 \
  X(opCallName, 32, Offset, Count, CallWords, Base)   /* call by name */                  \
  X(opCallNameNoArgs, 33, Offset, Name, None, Base)   /* call by name, no arguments */    \
  X(opCallMember, 34, Offset, Count, CallWords, Base) /* call on the pending object */    \
  X(opCallMemberNoArgs, 35, Offset, Name, None, Base) /* as 34 without arguments */       \
  X(opSetMember, 36, Name, Count, ArgWords, Base)     /* property write by name */        \
  X(opPushObject, 37, Var, None, None, Base)          /* push A's object (objects) */     \
  X(opTry, 38, Target, Imm, None, Base)               /* open a protected region */     \
  X(opGetItem, 39, Var, Var, None, Base)              /* A := B[A] */                     \
  X(opGetItems, 40, Count, Var, IndexWords, Base)     /* first index := B[i1..in] */      \
  X(opSetItem, 41, Var, Var, ValueRecord, Base)       /* B[A] := value */                 \
  X(opSetItems, 42, Count, Var, IndexValue, Base)     /* B[i1..in] := value */            \
  X(opJumpIfTrue, 43, Var, Target, None, Base)        /* jump to B if A is True or -1 */  \
  X(opJumpIfZero, 44, Var, Target, None, Base)        /* jump to B if A is False or 0 */  \
  X(opMakeRef, 45, Var, Var, None, Base)              /* A := reference to B */           \
  X(opNeg, 46, Var, None, None, Base)                 /* A := -A */                       \
  X(opJumpOut, 47, Target, None, None, Base)          /* jump out through finallys */   \
  X(opJump, 48, Target, None, None, Base)             /* jump to A */                     \
  X(opLoadInt, 49, Var, Imm, None, Base)              /* A := integer B */                \
  X(opLoadBool, 50, Var, Imm, None, Base)             /* A := (B <> 0) */                 \
  X(opExitToHost, 51, None, None, None, Base)         /* leave frame, end the run loop */ \
  X(opInc, 52, Var, None, None, Base)                 /* A := A + 1 */                    \
  X(opDec, 53, Var, None, None, Base)                 /* A := A - 1 */                    \
  X(opCall, 54, Target, None, None, Base)             /* call the script routine at A */  \
  X(opPopObject, 55, None, None, None, Base)          /* drop the pending object */       \
  X(opEndFinally, 56, None, None, None, Base)         /* resume the pending action */     \
  X(opClearPending, 57, None, None, None, Base)       /* no pending action */             \
  X(opEndTry, 58, None, None, None, Base)             /* close the innermost region */    \
  X(opRaise, 59, Var, None, None, Base)               /* raise A; -1 re-raises */         \
  X(opPushWith, 60, Var, None, None, Base)            /* push A's object (withs) */       \
  X(opPopWith, 61, None, None, None, Base)            /* drop the innermost with */     \
  X(opPushEmpty, 62, None, None, None, Base)          /* reserve one stack slot */        \
  X(opPush, 63, Var, None, None, Base)                /* push a copy of A */              \
  X(opPop, 64, Var, None, None, Base)                 /* pop the top slot into A */       \
  X(opPushRef, 65, Var, None, None, Base)             /* push A's address */              \
  X(opPushConst, 66, Const, None, None, Base)         /* push a copy of Consts[A] */      \
  X(opLineText, 67, Name, None, None, Base)           /* source text; never executed */   \
  X(opEvaluate, 68, Var, None, None, Base)            /* A := runner's Evaluate(A) */     \
  X(opUseUnit, 69, Var, None, None, Base)             /* load the unit named A */         \
  X(opUnloadUnit, 70, Var, None, None, Base)          /* unload the unit named A */       \
  X(opCauseBreak, 71, None, None, None, Base)         /* hand over to the debugger */     \
  X(opNewArrayDims, 72, Var, Count, DimWords, Base)   /* A := array with B bounds */      \
  X(opIncBy, 73, Var, Var, None, Base)                /* A := A + B */                    \
  X(opDecBy, 74, Var, Var, None, Base)                /* A := A - B */                    \
  X(opCallExternal, 75, Var, Count, ArgWords, Base)   /* call a library procedure */

#define SCRIPT_VM_FORMS_Base(F, name, value, a, b, extra) F(name, value, a, b, extra)
#define SCRIPT_VM_FORMS_K(F, name, value, a, b, extra) \
  F(name, value, a, b, extra) F(name##K, (value) + 2000, a, Const, extra)
#define SCRIPT_VM_FORMS_KImm(F, name, value, a, b, extra) \
  SCRIPT_VM_FORMS_K(F, name, value, a, b, extra) F(name##Imm, (value) + 1000, a, Imm, extra)
// Calls F(name, value, a, b, extra) for every form of one list entry.
#define SCRIPT_VM_EACH_FORM(F, name, value, a, b, extra, forms) \
  SCRIPT_VM_FORMS_##forms(F, name, value, a, b, extra)

enum Opcode : int32_t {
#define SCRIPT_VM_ENUM_ONE(name, value, a, b, extra) name = (value),
#define SCRIPT_VM_ENUM_ENTRY(name, value, a, b, extra, forms) \
  SCRIPT_VM_EACH_FORM(SCRIPT_VM_ENUM_ONE, name, value, a, b, extra, forms)
  SCRIPT_VM_OPCODES(SCRIPT_VM_ENUM_ENTRY)
#undef SCRIPT_VM_ENUM_ENTRY
#undef SCRIPT_VM_ENUM_ONE
};

constexpr int32_t kImmFormOffset = 1000;
constexpr int32_t kConstFormOffset = 2000;
// Opcode values run from 0 to this bound (exclusive); most values in between are invalid.
constexpr int32_t kOpcodeLimit = opSkipIfLessK + 1;

struct OpcodeInfo {
  std::string_view name;  // empty for an invalid value
  Operand a;
  Operand b;
  Extra extra;
};

// What the table says about an opcode value; name empty when the value is invalid.
const OpcodeInfo& opcodeInfo(int32_t op) noexcept;
inline bool isValidOpcode(int32_t op) noexcept { return !opcodeInfo(op).name.empty(); }

// One instruction (and also the shape of an operand record): five little-endian int32.
struct Instruction {
  int32_t A;
  int32_t B;
  int32_t Op;
  int32_t Line;
  int32_t Col;
};
static_assert(sizeof(Instruction) == 20);

// Variable references, resolved against the current frame.
constexpr int32_t kGlobalRefBase = 0x200000;  // R >= this: global R - kGlobalRefBase
constexpr int32_t kByRefParamBase = 0x100000; // R in [this, kGlobalRefBase): by-ref parameter
constexpr int32_t kMaxFrameOffset = 0xFFFFF;

constexpr int32_t globalRef(int32_t index) noexcept { return kGlobalRefBase + index; }
// The by-reference parameter whose address lies `below` slots under Base.
constexpr int32_t byRefParamRef(int32_t below) noexcept { return kByRefParamBase + below; }
constexpr int32_t stackRef(int32_t offset) noexcept { return offset; }
constexpr bool isGlobalRef(int32_t r) noexcept { return r >= kGlobalRefBase; }
constexpr bool isByRefParamRef(int32_t r) noexcept {
  return r >= kByRefParamBase && r < kGlobalRefBase;
}

// How many operand words an instruction reads after it (excluding the one-field forms of
// ArraySlot and ValueRecord, which always take exactly one record), and how many records.
int64_t operandWordCount(const Instruction& ins) noexcept;
int64_t operandRecordCount(const Instruction& ins) noexcept;

}  // namespace script_vm
