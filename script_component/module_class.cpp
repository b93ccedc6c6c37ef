/*
 * Manages the lifetime of a class record made at run time, which registers itself for scripts when
 * constructed and unregisters when destroyed. It deletes itself once its scripter and its
 * instances have all let go.
 */
#include "script_component/module_class.h"

#include "script_component/registry.h"

namespace script_component {

TModuleClass* TModuleClass::Create(std::string_view name, const vcl::TClass& base,
                                   vcl::TObject* (*newInstance)(const vcl::TClass&), TQzScripter* scripter) {
  return new TModuleClass(name, base, newInstance, scripter);
}

TModuleClass::TModuleClass(std::string_view name, const vcl::TClass& base,
                           vcl::TObject* (*newInstance)(const vcl::TClass&), TQzScripter* scripter)
    : ModuleClassName{std::string(name)}, vcl::TClass(Text.c_str(), &base, nullptr), FScripter(scripter) {
  NewInstanceOf = newInstance;
  // An empty entry, so that scripts know the class by its name.
  RegisterScriptClass(this);
}

TModuleClass::~TModuleClass() { UnregisterScriptClass(this); }

void TModuleClass::AddInstance() const noexcept {
  ++FInstances;
  ++FReferences;
}

void TModuleClass::RemoveInstance() const noexcept {
  --FInstances;
  releaseOne();
}

void TModuleClass::Release() noexcept {
  // Cleared before the count drops, because releaseOne may delete this object; instances still
  // alive then find no scripter.
  FScripter = nullptr;
  releaseOne();
}

void TModuleClass::releaseOne() const noexcept {
  // With two instances the count is 3, so Release leaves 2 and the second RemoveInstance deletes.
  if (--FReferences == 0) delete this;
}

}  // namespace script_component
