/*
 * Answers the compiler's questions about names straight from the registry, so a constant or class
 * counts as known from its registration until its removal. The single lookup object holds no state
 * of its own.
 */
#include "script_component/native_lookup.h"

#include "script_component/registry.h"

namespace script_component {

namespace {

class RegistryLookup final : public compiler::INativeLookup {
 public:
  bool findConstant(std::string_view name, automation::Variant& value) override {
    const TRegisteredConstInfo* info = FindConst(name);
    if (!info) return false;
    automation::variantCopy(value, info->Value.get());
    return true;
  }
  bool isClassName(std::string_view name) override { return FindScriptClass(name) != nullptr; }
};

}  // namespace

compiler::INativeLookup& registryLookup() noexcept {
  static RegistryLookup lookup;
  return lookup;
}

}  // namespace script_component
