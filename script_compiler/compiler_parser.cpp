/*
 * Reads raw text up to the line's end without splitting it into tokens.
 */
#include "script_compiler/compiler_parser.h"

namespace compiler {

std::string TCompilerParser::TakeRestOfLine() {
  // The terminating zero is below 32 and so ends the scan as well.
  const char* start = FCursor;
  while (static_cast<unsigned char>(*FCursor) >= 32 || *FCursor == '\t') ++FCursor;
  return std::string(start, FCursor);
}

}  // namespace compiler
