// What the compiler asks of the native registration registry: constants and class names.
#pragma once

#include <string_view>

#include "platform/automation/variant.h"

namespace compiler {

// Implemented by the registry; the compiler never sees its tables.
class INativeLookup {
 public:
  // Copies the current value of the registered constant into value; false when unknown.
  virtual bool findConstant(std::string_view name, automation::Variant& value) = 0;
  // Whether a native class of this name is registered (a type cast may follow it).
  virtual bool isClassName(std::string_view name) = 0;

 protected:
  ~INativeLookup() = default;
};

}  // namespace compiler
