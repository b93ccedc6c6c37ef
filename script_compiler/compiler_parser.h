// The compiler's tokenizer: the include-file tokenizer plus the raw line read of `out`.
#pragma once

#include <string>

#include "script_compiler/include_parser.h"

namespace compiler {

class TCompilerParser : public TQzIncludeParser {
 public:
  // The characters from the cursor to the end of the line (tab allowed, other control
  // characters end it); the cursor moves to the line's end.
  std::string TakeRestOfLine();
};

}  // namespace compiler
