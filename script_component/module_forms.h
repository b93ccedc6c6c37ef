// The base classes of the classes made at run time for module form files: a form or a data
// module whose class is its run-time class, which tells the scripter when a script makes a
// further instance and when an instance goes.
#pragma once

#include "platform/vcl/forms.h"
#include "script_component/module_class.h"

namespace script_component {

class TQzScripter;

// What both bases share: the instance counts in its class and reports it.
template <class Base>
class TScriptUnitModule : public Base {
 public:
  const vcl::TClass* ClassType() const noexcept override { return &FModuleClass; }
  // The scripter of the run-time class; nil once the scripter has gone.
  virtual TQzScripter* GetScripter() const noexcept { return FModuleClass.Scripter(); }
  const TModuleClass& ModuleClass() const noexcept { return FModuleClass; }

 protected:
  explicit TScriptUnitModule(const TModuleClass& moduleClass) : Base(nullptr), FModuleClass(moduleClass) {
    moduleClass.AddInstance();
  }
  ~TScriptUnitModule() override;

 private:
  const TModuleClass& FModuleClass;
};

class TScriptUnitForm final : public TScriptUnitModule<vcl::TForm> {
 public:
  explicit TScriptUnitForm(const TModuleClass& moduleClass) : TScriptUnitModule(moduleClass) {}
  static const vcl::TClass& staticClass();
};

class TScriptUnitDataModule final : public TScriptUnitModule<vcl::TDataModule> {
 public:
  explicit TScriptUnitDataModule(const TModuleClass& moduleClass) : TScriptUnitModule(moduleClass) {}
  static const vcl::TClass& staticClass();
};

// An empty instance of a module class, of the base its class was made from.
vcl::TComponent* NewModuleInstance(const TModuleClass& moduleClass);

}  // namespace script_component
