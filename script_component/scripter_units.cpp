// Script units: the uses clauses resolved to script files, each with a shared scripter of
// its own whose runner, own wrapper and module the using script sees as items.
#include <sys/stat.h>

#include <algorithm>

#include "platform/vcl/fixups.h"
#include "script_compiler/text_compare.h"
#include "script_component/scripter.h"
#include "script_component/scripter_list.h"
#include "script_component/scripter_uses.h"
#include "script_component/wrappers.h"

namespace script_component {
namespace {

// The unit's own wrapper is listed under the unit's item name plus this suffix, so a unit "Utils"
// appears as both "Utils" and "Utils_____".
constexpr std::string_view kWrapperSuffix = "_____";

// A directory of that name does not count, so a folder "Utils" beside the script does not hide
// "Utils.pas".
bool fileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Undoes one AddItem. The runner lets go of the item first, then its entries in Items and
// GlobalItems go; a name that is not listed leaves both lists as they are.
void removeItem(TScriptRunner& runner, const std::string& name) {
  runner.ReleaseItem(name);
  int32_t index = runner.Items.IndexOf(name);
  if (index >= 0) runner.Items.Delete(index);
  std::erase_if(runner.GlobalItems,
                [&](const TRunnerItem& item) { return compiler::sameIgnoringCase(item.Name, name); });
}

}  // namespace

void TQzScripter::LoadUses() {
  // The flag is set only at the very end, so a load that an exception cuts short is started again
  // by the next call.
  if (UsesLoaded) return;
  FUsesList.clear();
  // Without a runner entry the extension is empty, so only a saved program can still list units.
  std::string ext = RunnerEntry ? RunnerEntry->Value(kRunExtension) : std::string();
  // Only Pascal has an analyser; other languages list no units.
  if (!FSavedProgram.empty())
    FUsesList = Runner()->SavedUses();
  else if (compiler::sameIgnoringCase(ext, "pas"))
    FUsesList = PascalUsesList(ScriptText());
  for (const std::string& name : FUsesList) {
    // LinkUnit sets FAborted when a unit was aborted; the units after it are then not loaded.
    if (FAborted) break;
    LoadUnit(name);
  }
  // References that this chain's form files make to its data modules, now all loaded.
  {
    // The guard lives until the closing brace, so it covers just the fixup call.
    RootModulesVisible dataModules(FRoot);
    vcl::GlobalFixupReferences();
  }
  UsesLoaded = true;
}

void TQzScripter::LoadUnit(std::string_view unitName) { LinkUnit(GetUnitScripter(unitName)); }

// Asks the event handler first, then looks for a scripter already made for the file under the same
// root, and only then makes and runs a new one. Gives nullptr when no file is found, which
// LinkUnit passes over.
TQzScripter* TQzScripter::GetUnitScripter(std::string_view unitName) {
  std::string name(unitName);
  if (OnGetUnitScripter) {
    TQzScripter* given = nullptr;
    OnGetUnitScripter(this, name, given);
    // A scripter from the handler is returned as it is: no reference is taken and FUnits does not
    // list it.
    if (given) return given;
  }
  std::string filerID = FFilerID;
  std::string fileName = name;
  if (!GetUnitFileName(name, filerID, fileName)) return nullptr;
  TQzScripter* unit = findScripter(fileName, filerID, FRoot);
  if (unit) {
    unit->AddRef();
  } else {
    auto made = automation::ComPtr<TQzScripter>::adopt(static_cast<TQzScripter*>(ClassType()->NewInstance()));
    // The settings come before Run because the unit finds its own units through its script file,
    // ProjectFiles and root.
    made->SetBindEvents(FBindEvents);
    made->SetScriptFile(fileName);
    made->SetFilerID(filerID);
    made->ProjectFiles = ProjectFiles;
    made->SetRoot(FRoot);
    automation::VariantHolder result;
    made->Run(result.get());
    // Until here the ComPtr owns the new scripter, so an exception from Run releases it.
    unit = made.detach();
  }
  // On both paths this scripter now holds one reference, which the FUnits entry stands for and
  // UnloadUnit gives back.
  unit->FreeNotification(this);
  FUnits.push_back(unit);
  return unit;
}

bool TQzScripter::GetUnitFileName(std::string_view unitName, std::string& filerID, std::string& fileName) {
  std::string name(unitName);
  if (OnGetUnitFileName) {
    bool processed = false;
    OnGetUnitFileName(this, name, filerID, fileName, processed);
    // A handler that has processed the name ends the search; an empty fileName then means that
    // there is no such unit.
    if (processed) return !fileName.empty();
  }
  // A project entry wins over the script's folder and is taken without a look at the disk.
  for (const TProjectFile& entry : ProjectFiles) {
    if (compiler::sameIgnoringCase(entry.UnitName, unitName)) {
      filerID = entry.FilerID;
      fileName = entry.FileName;
      return true;
    }
  }
  // For "/work/main.pas" and the unit "Utils" this tries "/work/Utils", then "/work/Utils.pas".
  size_t slash = FScriptFile.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : FScriptFile.substr(0, slash + 1);
  fileName = folder + name;
  if (fileExists(fileName)) return true;
  size_t dot = FScriptFile.find_last_of('.');
  const std::string bare = fileName;
  // The dot must come after the last slash: the one in "/a.b/main" belongs to a folder and is no
  // extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    fileName += FScriptFile.substr(dot);
  } else if (FScriptFile.empty() && RunnerEntry) {
    // A script without a file takes its units in its own language's files.
    fileName += "." + RunnerEntry->Value(kRunExtension);
  }
  if (fileExists(fileName) || FSavedProgram.empty()) return fileExists(fileName);
  // A saved program's units may be saved programs too, or still the sources.
  fileName = bare + ".pas";
  return fileExists(fileName);
}

// The file name up to its first dot, so "/lib/Utils.v2.pas" gives "Utils". A scripter without a
// file uses its own address, which keeps two of them apart.
std::string TQzScripter::UnitItemName() const {
  if (FScriptFile.empty()) return std::to_string(reinterpret_cast<uintptr_t>(this));
  size_t slash = FScriptFile.find_last_of('/');
  std::string base = slash == std::string::npos ? FScriptFile : FScriptFile.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

void TQzScripter::LinkUnit(TQzScripter* unit) {
  if (!unit) return;
  if (unit->Aborted()) FAborted = true;
  // A unit that has no runner yet is run here, since its items come from that runner.
  if (!unit->Runner()) {
    automation::VariantHolder result;
    unit->Run(result.get());
  }
  TScriptRunner* unitRunner = unit->Runner();
  TScriptRunner* runner = Runner();
  if (!unitRunner || !runner) return;
  std::vector<std::string> names;
  if (vcl::TComponent* module = unit->GetModule()) {
    automation::ComPtr<automation::IDispatch> wrapper = ModuleDispatch(module);
    runner->AddItem(module->Name(), false, wrapper.get());
    names.push_back(module->Name());
  }
  std::string name = unit->UnitItemName();
  automation::ComPtr<automation::IDispatch> unitDispatch = unitRunner->GetDispatch();
  runner->AddItem(name, true, unitDispatch.get());
  runner->AddItem(name + std::string(kWrapperSuffix), true, unitRunner->SelfWrapper);
  names.push_back(name);
  names.push_back(name + std::string(kWrapperSuffix));
  // The names are kept as they were added, so RemoveUnitItems takes off exactly these, even if the
  // module has another name by then.
  UnitItems.emplace_back(unit, std::move(names));
}

void TQzScripter::RemoveUnitItems(const TQzScripter* unit) {
  TScriptRunner* runner = Runner();
  for (auto& [linked, names] : UnitItems) {
    // Without a runner there is nothing to take the items from; the record is still dropped below.
    if (linked != unit || !runner) continue;
    for (const std::string& name : names) removeItem(*runner, name);
  }
  std::erase_if(UnitItems, [&](const auto& entry) { return entry.first == unit; });
}

// Looks for the unit as GetUnitScripter does, but never makes one.
void TQzScripter::UnloadUnit(std::string_view unitName) {
  std::string filerID = FFilerID;
  std::string fileName(unitName);
  TQzScripter* unit = nullptr;
  if (OnGetUnitScripter) OnGetUnitScripter(this, std::string(unitName), unit);
  if (!unit && GetUnitFileName(unitName, filerID, fileName)) unit = findScripter(fileName, filerID, FRoot);
  if (!unit) return;
  RemoveUnitItems(unit);
  auto it = std::find(FUnits.begin(), FUnits.end(), unit);
  // A unit that is not in FUnits, such as one from the handler, loses its items only: no reference
  // is held for it here.
  if (it == FUnits.end()) return;
  FUnits.erase(it);
  // The notification goes first, because Release may free the unit.
  unit->RemoveFreeNotification(this);
  unit->Release();
}

}  // namespace script_component
