// What a runner's own wrapper needs of its runner and scripter: the runner's class (the key
// of its built-ins), host variables and the module class.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/status_codes.h"
#include "platform/automation/variant.h"
#include "platform/vcl/class_info.h"

namespace script_component {

class IScriptRunnerLink {
 public:
  virtual const vcl::TClass* RunnerClass() const = 0;
  // -1 when the host knows no variable of that name.
  virtual int GetUserVarIndex(std::string_view name) = 0;
  virtual void GetUserVar(int index, automation::Variant& value) = 0;
  virtual automation::HRESULT SetUserVar(int index, const automation::Variant& value) = 0;
  virtual std::string ModuleClassName() const = 0;
  virtual const vcl::TClass* ModuleClass() const = 0;

 protected:
  ~IScriptRunnerLink() = default;
};

}  // namespace script_component
