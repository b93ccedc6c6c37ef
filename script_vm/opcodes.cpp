// The opcode table, generated from the one opcode list.
#include "script_vm/opcodes.h"

#include <array>

namespace script_vm {
namespace {

// Entries the list does not fill keep an empty name, which is what isValidOpcode tests. One KImm
// line fills three entries: opSkipIfLess lands at 24, 1024 and 2024.
constexpr std::array<OpcodeInfo, kOpcodeLimit> buildTable() {
  std::array<OpcodeInfo, kOpcodeLimit> table{};
#define SCRIPT_VM_INFO_ONE(name, value, a, b, extra) \
  table[value] = OpcodeInfo{#name, Operand::a, Operand::b, Extra::extra};
#define SCRIPT_VM_INFO_ENTRY(name, value, a, b, extra, forms) \
  SCRIPT_VM_EACH_FORM(SCRIPT_VM_INFO_ONE, name, value, a, b, extra, forms)
  SCRIPT_VM_OPCODES(SCRIPT_VM_INFO_ENTRY)
#undef SCRIPT_VM_INFO_ENTRY
#undef SCRIPT_VM_INFO_ONE
  return table;
}

constexpr std::array<OpcodeInfo, kOpcodeLimit> kTable = buildTable();
constexpr OpcodeInfo kInvalid{};

static_assert(kTable[opSkipIfGreaterImm].name == "opSkipIfGreaterImm");
static_assert(kTable[opMulK].name == "opMulK");
// 1021 must stay empty because opSkipIfEqual has no immediate form; 2024 is the last valid value,
// one below kOpcodeLimit.
static_assert(kTable[1021].name.empty() && kTable[2025 - 1].name == "opSkipIfLessK");

}  // namespace

const OpcodeInfo& opcodeInfo(int32_t op) noexcept {
  if (op < 0 || op >= kOpcodeLimit) return kInvalid;
  return kTable[op];
}

int64_t operandWordCount(const Instruction& ins) noexcept {
  // Widened to 64 bits so that 1 + b or 2 * b cannot overflow on an extreme count.
  const int64_t a = ins.A, b = ins.B;
  switch (opcodeInfo(ins.Op).extra) {
    case Extra::None: return 0;
    case Extra::ArraySlot:
    case Extra::ValueRecord: return 1;
    case Extra::CallWords: return 1 + b;
    case Extra::ArgWords: return b;
    case Extra::IndexWords: return a;
    case Extra::IndexValue: return a + 1;
    case Extra::DimWords: return 2 * b;
  }
  return 0;
}

int64_t operandRecordCount(const Instruction& ins) noexcept {
  const int64_t words = operandWordCount(ins);
  // Three words fit in a record, rounded up: a call with 3 arguments has 4 words and takes 2
  // records. Negative counts give 0.
  return words <= 0 ? 0 : (words + 2) / 3;
}

}  // namespace script_vm
