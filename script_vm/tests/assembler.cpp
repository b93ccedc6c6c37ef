/*
 * Turns instruction text into a program image in two passes. The first parses each line into
 * records and notes where labels stand; successive calls of code() continue the same records,
 * labels and line count. A label operand may name a later line, so it is stored as 0 with a fixup,
 * and image() fills in the index before it writes constants, names and records. Until then
 * instructions() shows 0 for such operands.
 */
#include "script_vm/tests/assembler.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "script_vm/opcodes.h"

namespace script_vm::testing {

namespace {
int32_t number(std::string_view token);

// An opcode by its name, or a raw value (for damaged code).
int32_t opcodeByName(std::string_view name) {
  // Hexadecimal values take this path too, as "0x" begins with a digit.
  if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-'))
    return number(name);
  for (int32_t op = 0; op < kOpcodeLimit; ++op)
    if (opcodeInfo(op).name == name) return op;
  throw std::invalid_argument("unknown opcode " + std::string(name));
}

int32_t number(std::string_view token) {
  const bool hex = token.starts_with("0x");
  if (hex) token.remove_prefix(2);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, hex ? 16 : 10);
  // The end test refuses trailing characters: "12x" parses as 12 but stops at the x and throws.
  if (ec != std::errc() || end != token.data() + token.size())
    throw std::invalid_argument("bad operand " + std::string(token));
  // Parsing in 64 bits lets a full 32-bit pattern through, so 0xFFFFFFFF is accepted and becomes
  // -1.
  return static_cast<int32_t>(value);
}
}  // namespace

int32_t Assembler::constant(automation::Variant value) {
  consts_.push_back(automation::VariantHolder::adopt(value));
  return static_cast<int32_t>(consts_.size() - 1);
}

int32_t Assembler::name(std::string_view text) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == text) return static_cast<int32_t>(i);
  names_.emplace_back(text);
  return static_cast<int32_t>(names_.size() - 1);
}

int32_t Assembler::operand(std::string_view token, size_t at, int field) {
  if (token.starts_with('@')) {
    // The record at index `at` is not in code_ yet; storing the index instead of a pointer also
    // survives growth of the vector.
    fixups_.push_back({at, field, std::string(token.substr(1))});
    return 0;
  }
  if (token.starts_with('#')) return name(token.substr(1));
  if (token.starts_with('g')) return globalRef(number(token.substr(1)));
  if (token.starts_with('r')) return byRefParamRef(number(token.substr(1)));
  return number(token);
}

Assembler& Assembler::code(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string lineText;
  while (std::getline(lines, lineText)) {
    // Counted before empty lines are passed over, so blank and label-only lines keep their
    // numbers.
    const int32_t line = line_++;
    std::istringstream tokens(lineText);
    const int32_t col = static_cast<int32_t>(lineText.find_first_not_of(' '));
    std::vector<std::string> parts;
    for (std::string t; tokens >> t;) parts.push_back(t);
    if (parts.empty()) continue;
    size_t first = 0;
    if (parts[0].back() == ':') {
      // The label names the next record to be added, whether on this line or a later one. A
      // repeated label replaces the earlier position.
      labels_[parts[0].substr(0, parts[0].size() - 1)] = static_cast<int32_t>(code_.size());
      first = 1;
    }
    if (first == parts.size()) continue;
    if (parts[first] == "words") {
      std::vector<int32_t> words;
      for (size_t i = first + 1; i < parts.size(); ++i) {
        // code_ does not grow until all words are read, so the record is computed: with 5 records
        // and 4 words so far, the next word goes to record 6, field 1.
        const size_t record = code_.size() + (words.size() / 3);
        words.push_back(operand(parts[i], record, static_cast<int>(words.size() % 3)));
      }
      for (size_t i = 0; i < words.size(); i += 3) {
        Instruction r{0, 0, 0, line, col};
        r.Op = words[i];
        // Fields without a word stay 0; five words fill two records and leave B of the second at
        // 0.
        if (i + 1 < words.size()) r.A = words[i + 1];
        if (i + 2 < words.size()) r.B = words[i + 2];
        code_.push_back(r);
      }
      continue;
    }
    Instruction ins{0, 0, opcodeByName(parts[first]), line, col};
    const size_t at = code_.size();
    if (first + 1 < parts.size()) ins.A = operand(parts[first + 1], at, 1);
    if (first + 2 < parts.size()) ins.B = operand(parts[first + 2], at, 2);
    code_.push_back(ins);
  }
  return *this;
}

int32_t Assembler::label(std::string_view name) const {
  auto it = labels_.find(name);
  if (it == labels_.end()) throw std::invalid_argument("unknown label " + std::string(name));
  return it->second;
}

std::vector<uint8_t> Assembler::image(int32_t globals, std::string_view initLabel) {
  for (const Fixup& f : fixups_) {
    Instruction& r = code_[f.record];
    (f.field == 0 ? r.Op : f.field == 1 ? r.A : r.B) = label(f.label);
  }
  // The records now hold real indices, so a later image() resolves only what further code() calls
  // add.
  fixups_.clear();
  ImageWriter writer;
  for (const auto& c : consts_)
    if (!writer.addConst(c.get())) throw std::invalid_argument("constant kind");
  for (const auto& n : names_) writer.addName(n);
  for (const auto& ins : code_) writer.addInstruction(ins);
  return writer.finish(globals, initLabel.empty() ? 0 : label(initLabel));
}

}  // namespace script_vm::testing
