// The interpreter's own form of a program's code, made once when the program is built:
// one record per code index with its handler and its operands already split into frame
// slots, addresses and immediates; some common instruction sequences run as one record.
// The stored program is untouched: every record maps back to the code index it stands at.
#pragma once

#include <cstdint>
#include <vector>

#include "script_vm/opcodes.h"

namespace script_vm {

class TBinProg;

// One record. Operand encodings: a frame slot is its offset from the frame in bytes, plus
// one (so it is odd); an address is the value's address (even); an immediate is itself.
struct PreparedInstruction {
  const void* handler;  // the handler's label; its HandlerId where labels are not values
  intptr_t a;
  intptr_t b;
  intptr_t c;
};
static_assert(sizeof(PreparedInstruction) == 32);

constexpr intptr_t frameOperand(int32_t slot) noexcept {
  return static_cast<intptr_t>(slot) * 16 + 1;
}
// A compare-and-branch record's c: where it jumps, and where it goes on when the
// comparison holds (both code indices, so that a jump to it can take a copy).
constexpr intptr_t branchTargets(int32_t target, int32_t goOn) noexcept {
  return static_cast<intptr_t>(static_cast<uint32_t>(target)) | static_cast<intptr_t>(goOn) << 32;
}
constexpr int32_t branchTarget(intptr_t c) noexcept { return static_cast<int32_t>(c & 0xFFFFFFFF); }
constexpr int32_t branchGoOn(intptr_t c) noexcept { return static_cast<int32_t>(c >> 32); }

// The records of prog's code (its two end records included), and how many call sites of
// names keep a cache (a CallName record's c is its number); handlers[id] is the label of
// handler id.
struct PreparedCode {
  std::vector<PreparedInstruction> records;
  int32_t callSites = 0;
};
PreparedCode prepareCode(const TBinProg& prog, const void* const* handlers);

}  // namespace script_vm
