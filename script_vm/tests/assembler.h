// A small assembler for tests: readable instruction lists in, program images out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "script_vm/program_image.h"

namespace script_vm::testing {

// Lines of the form "[label:] opName [operand [operand]]" (or a raw opcode value) or "words w1 w2 ..." (operand
// words packed into records, Op, A, B order). Operands: integers, @label (its code index),
// gN (global N), rN (by-reference parameter N), #text (index of a name, added on first use).
// Each instruction's Line is its line in the text (from 0), Col its number of leading spaces.
class Assembler {
 public:
  // Adds a constant and returns its index; the assembler takes ownership of value.
  int32_t constant(automation::Variant value);
  int32_t name(std::string_view text);
  Assembler& code(std::string_view text);
  std::vector<uint8_t> image(int32_t globals = 4, std::string_view initLabel = {});
  int32_t label(std::string_view name) const;
  const std::vector<Instruction>& instructions() const { return code_; }

 private:
  int32_t operand(std::string_view token, size_t at, int field);

  std::vector<automation::VariantHolder> consts_;
  std::vector<std::string> names_;
  std::vector<Instruction> code_;
  std::map<std::string, int32_t, std::less<>> labels_;
  struct Fixup {
    size_t record;
    int field;  // 0 Op, 1 A, 2 B
    std::string label;
  };
  std::vector<Fixup> fixups_;
  int32_t line_ = 0;
};

}  // namespace script_vm::testing
