// The library-wide scripter lists: every prepared scripter, the scripters that got a module
// in the current outermost preparation, and the preparation depth.
#pragma once

#include <string_view>
#include <vector>

namespace script_component {

class TQzScripter;

void addToScripterList(TQzScripter* scripter);
void removeFromScripterList(TQzScripter* scripter) noexcept;  // also from ModuleScripters
bool inScripterList(const TQzScripter* scripter) noexcept;
std::vector<TQzScripter*> ScripterList();
// A prepared scripter of that file (without case), filer id (exact) and root, or nil.
TQzScripter* findScripter(std::string_view scriptFile, std::string_view filerID, const TQzScripter* root);

void addToModuleScripters(TQzScripter* scripter);
std::vector<TQzScripter*> ModuleScripters();
int LoadDepth() noexcept;

// Brackets one preparation; the outermost BeginLoad starts a new ModuleScripters.
void BeginLoad();
void EndLoad() noexcept;

// While it lasts, references that form files make to data modules by name find the data
// modules of the scripters of this root (scopes nest).
class RootModulesVisible {
 public:
  explicit RootModulesVisible(const TQzScripter* root);
  ~RootModulesVisible();
  RootModulesVisible(const RootModulesVisible&) = delete;
  RootModulesVisible& operator=(const RootModulesVisible&) = delete;

 private:
  const TQzScripter* saved_;
};

// Library unload: releases every scripter in the list until it is empty.
void releaseAllScripters() noexcept;

}  // namespace script_component
