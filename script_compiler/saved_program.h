// Saved programs: the compiler's symbol tables in filer values, then the program image, so
// a script runs again without being compiled; and the symbol-table compiler built from one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "script_compiler/hal_compiler.h"

namespace compiler {

// The compiler's tables that a saved program carries.
struct TSavedSymbols {
  int32_t NextSlot = 0;
  TIdentList LabelNames;
  TIdentList Idents;
  TConstList Consts;
  TIDLabelList Labels;
  std::vector<TProgItem> Code;
  std::vector<std::string> UsesNames;
  std::vector<std::pair<std::string, VariantHolder>> DeclConsts;
};

// What a saved program holds, once read.
struct TLoadedProgram {
  std::unique_ptr<THalCompiler> Compiler;  // a symbol table only: no tokenizer
  std::vector<uint8_t> Image;
  int32_t Version = 0;  // of the symbol section: 3, or 2 for an older writer's
};

// The symbol section's version that this writer produces.
inline constexpr int32_t kSavedProgramVersion = 3;

// Appends the saved program: the compiler's symbol section, the image's length and bytes,
// and then the entries' defaults and array bounds in a section that older readers never
// reach, then the declared constants and the units the uses clauses name, each in a
// section of its own, so that a saved program is found by name as its source is. A constant whose value cannot become text raises the variant conversion error.
void writeProgram(const THalCompiler& compiler, std::span<const uint8_t> image,
                  std::vector<uint8_t>& stream);

// Whether the stream starts as a saved program does: with the type byte of a filer Integer
// (-1 before the version, or an older writer's first number). Source text never starts
// with such a control character, so a truncated saved program is still told apart.
bool looksLikeSavedProgram(std::span<const uint8_t> stream);

// Reads a saved program from position on and leaves position after it. A stream that ends
// early or holds a type the reader does not expect raises EReadError; nothing read is kept.
TLoadedProgram readProgram(std::span<const uint8_t> stream, size_t& position);

}  // namespace compiler
