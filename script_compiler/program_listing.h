// The text listing of a program image: what `scriptel dump` prints and golden tests compare.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace compiler {

// Constants (index, kind, value), names (index, name), FGlobalCount, FInitEntry and the
// code, one record per line: "<index> <OpName> <A> <B> ; <Line>:<Col>", or
// "<index> (operands) <Op> <A> <B>" for a record read only as operand words. Raises
// script_vm::ImageError for a damaged image.
std::string programListing(std::span<const uint8_t> image);

}  // namespace compiler
