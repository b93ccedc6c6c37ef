// The class made at run time for a module form file: named as the file's root class, made
// from a module base class, linked to its scripter, and released with the last of its
// scripter and its instances. Its method table is the scripter's form-file handler names.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/class_info.h"

namespace script_component {

class TQzScripter;

namespace detail {
// Comes first, so that the class name it holds is there when the class record is made.
struct ModuleClassName {
  std::string Text;
};
}  // namespace detail

class TModuleClass final : private detail::ModuleClassName, public vcl::TClass {
 public:
  // With the scripter's reference; every instance takes one more. Instances are made
  // through the class record (NewInstanceOf) as of whichever class base is.
  static TModuleClass* Create(std::string_view name, const vcl::TClass& base, vcl::TObject* (*newInstance)(const vcl::TClass&),
                              TQzScripter* scripter);

  TQzScripter* Scripter() const noexcept { return FScripter; }
  int InstanceCount() const noexcept { return FInstances; }

  // Counted through the class record its instances report.
  void AddInstance() const noexcept;
  void RemoveInstance() const noexcept;
  // The scripter lets go; the class goes once no instance is left either.
  void Release() noexcept;

 private:
  TModuleClass(std::string_view name, const vcl::TClass& base, vcl::TObject* (*newInstance)(const vcl::TClass&),
               TQzScripter* scripter);
  ~TModuleClass();
  void releaseOne() const noexcept;

  TQzScripter* FScripter;
  mutable int FInstances = 0;
  mutable int FReferences = 1;
};

}  // namespace script_component
