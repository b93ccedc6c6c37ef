/*
 * Renders a program image as text in a fixed order: constants, names, the two header values, then
 * the code. The image is decoded once, and each section is appended to a single string under a
 * line giving its size or value. The code section advances by whole instructions, so operand
 * records are printed as raw numbers and are not looked up as opcodes.
 */
#include "script_compiler/program_listing.h"

#include <algorithm>
#include <charconv>

#include "platform/automation/ansi_string.h"
#include "script_vm/program_image.h"

namespace compiler {

using namespace automation;
using namespace script_vm;

namespace {

// A Pascal string literal: quotes doubled, control characters as #n.
std::string quoted(std::string_view text) {
  std::string out;
  bool inQuotes = false;
  for (unsigned char c : text) {
    // A control character closes the open quotes first: a, line feed, b becomes 'a'#10'b'.
    if (c < 32) {
      if (inQuotes) out += '\'';
      inQuotes = false;
      out += '#' + std::to_string(c);
      continue;
    }
    if (!inQuotes) out += '\'';
    inQuotes = true;
    out += char(c);
    if (c == '\'') out += '\'';
  }
  if (inQuotes) out += '\'';
  // An empty text never opened any quotes, so the pair is supplied here.
  if (out.empty()) out = "''";
  return out;
}

std::string shortestDouble(double value) {
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same double,
  // independent of the locale: 0.1 stays 0.1.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string constantText(const Variant& v) {
  switch (v.vt) {
    case varEmpty: return "empty";
    case varNull: return "null";
    case varInteger: return "integer " + std::to_string(v.lVal);
    case varDouble: return "double " + shortestDouble(v.dblVal);
    case varBoolean: return v.boolVal ? "boolean True" : "boolean False";
    case varString: return "string " + quoted(AnsiString::share(v.strVal).view());
    default: return "kind " + std::to_string(v.vt);
  }
}

std::string recordText(const Instruction& ins) {
  return std::to_string(ins.A) + " " + std::to_string(ins.B);
}

}  // namespace

std::string programListing(std::span<const uint8_t> bytes) {
  const ProgramImage image = readProgramImage(bytes);
  std::string out;
  out += "constants " + std::to_string(image.consts.size()) + "\n";
  for (size_t i = 0; i < image.consts.size(); ++i)
    out += std::to_string(i) + " " + constantText(image.consts[i].get()) + "\n";
  out += "names " + std::to_string(image.names.size()) + "\n";
  for (size_t i = 0; i < image.names.size(); ++i) out += std::to_string(i) + " " + image.names[i] + "\n";
  out += "FGlobalCount " + std::to_string(image.globalCount) + "\n";
  out += "FInitEntry " + std::to_string(image.initEntry) + "\n";
  out += "code " + std::to_string(image.code.size()) + "\n";
  const size_t count = image.code.size();
  for (size_t i = 0; i < count;) {
    const Instruction& ins = image.code[i];
    const OpcodeInfo& info = opcodeInfo(ins.Op);
    // An opcode without a name is shown by number, such as ?250.
    const std::string name = info.name.empty() ? "?" + std::to_string(ins.Op) : std::string(info.name);
    out += std::to_string(i) + " " + name + " " + recordText(ins) + " ; " + std::to_string(ins.Line) +
           ":" + std::to_string(ins.Col) + "\n";
    // The operand count is capped at the records left: at index 8 of 10, an instruction asking for
    // 4 gets 1. The subtraction cannot wrap, since i is below count.
    const size_t operands = size_t(std::min<int64_t>(operandRecordCount(ins), int64_t(count - i - 1)));
    for (size_t k = 1; k <= operands; ++k) {
      const Instruction& record = image.code[i + k];
      out += std::to_string(i + k) + " (operands) " + std::to_string(record.Op) + " " + recordText(record) + "\n";
    }
    i += 1 + operands;
  }
  return out;
}

}  // namespace compiler
