// What the compiler asks of the runner that compiles: its error handling and its item names.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/automation/dispatch.h"

namespace compiler {

struct TIncludeBuffer;

// Implemented by the runner; compile errors reach the scripter's handler through it.
class ICompilerRunner {
 public:
  // The runner's HandleError: info carries the message as its description; line and col
  // are 0-based, within include when the error lies in an include file (null in the
  // script's own text). Setting handled makes the compilation end silently.
  virtual void handleError(const automation::EXCEPINFO& info, int32_t col, int32_t line,
                           const TIncludeBuffer* include, bool& handled) = 0;
  // Whether a named item of the runner has this name; variables of that name are not
  // declared, so uses of it reach the item by name at run time.
  virtual bool isItemName(std::string_view name) = 0;

 protected:
  ~ICompilerRunner() = default;
};

}  // namespace compiler
