/*
 * Ties form and data module instances to their run-time class: each reports its destruction to the
 * scripter, if there still is one, and then gives up its reference to the class.
 */
#include "script_component/module_forms.h"

#include "script_component/scripter.h"

namespace script_component {

template <class Base>
TScriptUnitModule<Base>::~TScriptUnitModule() {
  // Told first, while the instance is whole.
  if (TQzScripter* scripter = FModuleClass.Scripter()) scripter->ModuleDestroyed(this);
  // Must come last, as it may delete the class record when the scripter has already let go.
  FModuleClass.RemoveInstance();
}

template class TScriptUnitModule<vcl::TForm>;
template class TScriptUnitModule<vcl::TDataModule>;

const vcl::TClass& TScriptUnitForm::staticClass() {
  static const vcl::TClass info("TScriptUnitForm", &vcl::TForm::staticClass(), nullptr);
  return info;
}

const vcl::TClass& TScriptUnitDataModule::staticClass() {
  static const vcl::TClass info("TScriptUnitDataModule", &vcl::TDataModule::staticClass(), nullptr);
  return info;
}

vcl::TComponent* NewModuleInstance(const TModuleClass& moduleClass) {
  // Any class not derived from the data module base is made as a form.
  if (moduleClass.InheritsFrom(&TScriptUnitDataModule::staticClass())) return new TScriptUnitDataModule(moduleClass);
  return new TScriptUnitForm(moduleClass);
}

}  // namespace script_component
