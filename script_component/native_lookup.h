// The compiler's view of the registry: registered constants and class names.
#pragma once

#include "script_compiler/native_lookup.h"

namespace script_component {

// The compiler's lookup over the registration registry.
compiler::INativeLookup& registryLookup() noexcept;

}  // namespace script_component
