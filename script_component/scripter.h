// TQzScripter: the component that owns one script, chooses and drives its runner, reports
// its errors and links the units it uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/vcl/component.h"
#include "platform/vcl/events.h"
#include "platform/vcl/form_handler_names.h"
#include "script_component/event_items.h"
#include "script_component/runner_registry.h"
#include "script_component/script_runner.h"

namespace vcl {
class TCustomForm;
}

namespace script_component {

class TQzScripter;
class TModuleClass;

// Event types; CharNo and LineNo given to OnError are 1-based.
using TScriptErrorHandler = std::function<void(vcl::TObject* sender, const automation::EXCEPINFO& excepInfo,
                                               int32_t charNo, int32_t lineNo, bool& handled)>;
using TGetUserVarIDProc = std::function<void(const std::string& varName, int32_t& varID)>;
using TGetUserVarProc = std::function<void(const std::string& varName, int32_t varID, automation::Variant& value)>;
using TSetUserVarProc =
    std::function<void(const std::string& varName, int32_t varID, const automation::Variant& value)>;
using TGetUnitFileNameProc = std::function<void(vcl::TObject* sender, const std::string& unitName, std::string& filerID,
                                                std::string& fileName, bool& processed)>;
using TGetUnitScripterProc =
    std::function<void(vcl::TObject* sender, const std::string& unitName, TQzScripter*& scripter)>;
using TModuleLoadedProc =
    std::function<void(vcl::TObject* sender, vcl::TComponent* module, const std::string& origClassName)>;
using TAutoCreateFormHandler = std::function<void(vcl::TObject* sender, const std::string& fileName,
                                                  const std::string& formClassName, bool& autoCreate)>;

// The live runner of one preparation and what belongs to it.
struct TRunInfo {
  RunnerHolder Runner;
  std::vector<std::unique_ptr<vcl::TObject>> Objects;
  vcl::TComponent* Module = nullptr;
  bool ModalRun = false;
  automation::ComPtr<automation::IDispatch> SelfWrapper;  // the reference behind Runner->SelfWrapper
};

// A project entry: where the development environment keeps a unit's file.
struct TProjectFile {
  std::string UnitName;
  std::string FilerID;
  std::string FileName;
};

// The slots through which a development environment edits a scripter's Events items.
class TQzSimpleScripter : public vcl::TComponent {
  VCL_CLASS
 public:
  explicit TQzSimpleScripter(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}
  // Unlinks every item until as many EnableEvents.
  virtual void DisableEvents() = 0;
  virtual void EnableEvents() = 0;
  // Adds an item unless one with the same component, event and routine exists.
  virtual void AddEvent(vcl::TComponent* component, std::string_view event, bool callExisting,
                        std::string_view scriptMethod) = 0;
  // Renames the routine of every item that names oldName; an empty newName deletes them.
  virtual void RenameScriptMethod(std::string_view oldName, std::string_view newName) = 0;
  // Deletes the items whose event holds no handler.
  virtual void RemoveDeadEvents() = 0;
};

class TQzScripter : public TQzSimpleScripter, public IScripterServices {
  VCL_CLASS
 public:
  explicit TQzScripter(vcl::TComponent* AOwner);
  ~TQzScripter() override;

  // Published properties.
  TEventItems* Events() const noexcept { return FEvents.get(); }
  const std::string& Language() const noexcept { return FLanguage; }
  void SetLanguage(std::string_view value) { FLanguage = value; }
  // While true, the Events items are linked.
  bool LinkEvents() const noexcept { return FLinkEvents; }
  void SetLinkEvents(bool value);
  bool ModalRun = false;
  vcl::TComponent* Module() const noexcept { return FModule; }
  void SetModule(vcl::TComponent* value);
  // The source lines; assigning copies them and marks the script changed.
  const std::vector<std::string>& Script() const noexcept { return FScript; }
  void SetScript(std::vector<std::string> lines);
  void SetScriptText(std::string_view text);  // split at line breaks
  std::string ScriptText() const;             // lines joined with "\r\n"
  const std::string& ScriptFile() const noexcept { return FScriptFile; }
  void SetScriptFile(std::string_view value);
  std::string ScriptName;
  bool UseModule = true;
  bool UseExceptions() override { return FUseExceptions; }
  void SetUseExceptions(bool value) noexcept { FUseExceptions = value; }
  std::string Version;
  TScriptErrorHandler OnError;
  TGetUserVarIDProc OnGetUserVarID;
  TGetUserVarProc OnGetUserVar;
  TSetUserVarProc OnSetUserVar;
  TGetUnitFileNameProc OnGetUnitFileName;
  TGetUnitScripterProc OnGetUnitScripter;
  TModuleLoadedProc OnModuleLoaded;
  TAutoCreateFormHandler OnAutoCreateForm;

  // Public operations.
  // After the scripter was read from a form file: links the Events items.
  void Loaded() override;
  void LinkAllEvents();
  void UnlinkAllEvents();
  void DisableEvents() override;
  void EnableEvents() override;
  void AddEvent(vcl::TComponent* component, std::string_view event, bool callExisting,
                std::string_view scriptMethod) override;
  void RenameScriptMethod(std::string_view oldName, std::string_view newName) override;
  void RemoveDeadEvents() override;
  int EventsDisabled() const noexcept { return FEventsDisabled; }

  void Run(automation::Variant& result);
  void CallFunction(const char* name, int32_t argCount, automation::Variant* args, automation::Variant& result);
  void CallFunctionByName(std::string_view name, automation::Variant& result);
  bool Prepare();
  // Compiles the script, without loading its units, and appends its saved program; false
  // when the compilation was refused.
  bool SaveProgram(std::vector<uint8_t>& stream);
  // Whether the script file held a saved program rather than source text.
  bool FromSavedProgram() const noexcept { return !FSavedProgram.empty(); }
  void Reset();
  void AddRef() noexcept;
  void Release() noexcept;
  bool HasUserVars() const override { return bool(OnGetUserVarID); }
  int GetUserVarIndex(std::string_view name) override;
  void GetUserVar(int index, automation::Variant& value) override;
  automation::HRESULT SetUserVar(int index, const automation::Variant& value) override;
  [[noreturn]] void RaiseError(std::string_view message) override;

  // Script units.
  void LoadUnit(std::string_view unitName) override;
  void UnloadUnit(std::string_view unitName) override;
  TQzScripter* GetUnitScripter(std::string_view unitName);
  void LinkUnit(TQzScripter* unit);
  virtual bool GetUnitFileName(std::string_view unitName, std::string& filerID, std::string& fileName);
  // Reads a module form file into a new instance of a class made for it; nil when there is
  // no such file or OnAutoCreateForm said no.
  virtual vcl::TComponent* LoadModuleFile(const std::string& filerID, const std::string& fileName);

  // Module forms. ModuleCreated fills an instance of the module class that a script made;
  // ModuleDestroyed is told first when an instance goes.
  void ModuleCreated(vcl::TComponent* instance);
  void ModuleDestroyed(vcl::TComponent* instance) noexcept;
  // The form module closes with the close action "free" when this scripter is its own root
  // and owns it; its previous close handler is still called first.
  void HookFormClose();
  // The OnCreate of the module (after the outermost preparation).
  void CallModuleCreated();
  const std::vector<vcl::TComponent*>& LoadedModules() const noexcept { return FLoadedModules; }
  // The module when it is a form, else nil.
  vcl::TCustomForm* ModuleForm() const noexcept;
  bool CloseHooked() const noexcept { return FHookedForm != nullptr; }
  void UnhookFormClose() noexcept;

  // The error protocol: the runner's errors (0-based positions) land here.
  void DoScriptError(TScriptRunner* sender, const automation::EXCEPINFO& excepInfo, int32_t charNo, int32_t lineNo,
                     bool& handled);
  std::string FormatErrorMessage(const automation::EXCEPINFO& excepInfo, int32_t charNo, int32_t lineNo) const;

  // nil without UseModule; else the module, or this scripter, as its form or data module.
  vcl::TComponent* GetModule() const noexcept;
  TScriptRunner* Runner() const noexcept { return RunInfo ? RunInfo->Runner.get() : nullptr; }
  bool Aborted() const noexcept { return FAborted; }
  bool Changed() const noexcept { return FChanged; }
  bool OwnsModule() const noexcept { return FOwnsModule; }
  // The module went while the script ran (its own handler freed it): what its going does to
  // this scripter waits until no call of the script is on that thread's stack. Settles that
  // once none is; the scripter may be gone afterwards.
  void SettleModuleGone();
  // Marks a call into the script (or its preparation) as on this thread's stack for its
  // lifetime: the scripter is not let go of from this thread meanwhile. Calls on other
  // threads (a script's threads) do not count: they are stopped before the runner goes.
  class BusyScope {
   public:
    explicit BusyScope(const TQzScripter& scripter);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
  };
  // Whether the module went during the run; the caller's reference is then the last one
  // that keeps the scripter, instead of the module.
  bool TakeModuleGone() noexcept { return std::exchange(FModuleGonePending, false); }
  bool BindEvents() const noexcept { return FBindEvents; }
  void SetBindEvents(bool value) noexcept { FBindEvents = value; }
  const std::string& FilerID() const noexcept { return FFilerID; }
  void SetFilerID(std::string_view value) { FFilerID = value; }
  TQzScripter* Root() const noexcept { return FRoot; }
  void SetRoot(TQzScripter* root) noexcept { FRoot = root; }
  std::vector<TProjectFile> ProjectFiles;
  const std::vector<std::string>& UsesList() const noexcept { return FUsesList; }
  const std::vector<TQzScripter*>& Units() const noexcept { return FUnits; }
  std::string ModuleClassName() const override { return FModuleClassName; }
  const vcl::TClass* ModuleClass() const override;

 protected:
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

 private:
  friend class ScripterLoad;
  const TRunnerEntry& ChooseRunnerClass();
  bool CreateRunner();
  bool CreateRunInfo(const TRunnerEntry& entry, vcl::TComponent* runnerModule);
  void LoadScriptFile();
  void LoadUses();
  void ReleaseRunInfo() noexcept;
  void FreeRunInfo() noexcept;
  // The run's module is gone: neither run info nor runner refers to it any more.
  void ForgetRunModule() noexcept;
  bool CalledOnThisThread() const noexcept;
  // With its module gone, a unit lets go of its run, and a root of the reference it keeps.
  void LetGoAfterModule();
  void Shutdown() noexcept;
  void RemoveUnitItems(const TQzScripter* unit);
  std::string UnitItemName() const;
  void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
  // Reads a module form file's stream into instance; the handler names it gives are kept by
  // the Filer and become the module class's method table.
  void ReadModuleForm(const std::string& binary, vcl::TComponent* instance);
  void ReleaseModuleClass() noexcept;

  std::unique_ptr<TEventItems> FEvents;
  std::string FLanguage;
  bool FLinkEvents = true;
  vcl::TComponent* FModule = nullptr;
  std::vector<std::string> FScript;
  std::string FScriptFile;
  bool FUseExceptions = false;
  // The script file's bytes when they are a saved program; the runner reads them instead
  // of compiling the source.
  std::vector<uint8_t> FSavedProgram;

  // Internal state.
  std::atomic<int32_t> RefCount{1};
  std::string FFilerID;
  std::vector<TQzScripter*> FUnits;
  // The item names LinkUnit gave each unit, so that they can be removed even while the
  // unit is being destroyed.
  std::vector<std::pair<const TQzScripter*, std::vector<std::string>>> UnitItems;
  std::unique_ptr<TRunInfo> RunInfo;
  TQzScripter* FRoot = nullptr;
  std::recursive_mutex Lock;
  std::optional<TRunnerEntry> RunnerEntry;
  std::vector<std::pair<std::string, int32_t>> UserVars;
  int FEventsDisabled = 0;
  std::vector<std::string> FUsesList;
  std::string FModuleClassName;
  TModuleClass* FModuleClass = nullptr;  // the scripter's reference
  std::string ModuleFileName, ModuleFilerID;
  vcl::TFormHandlerNames Filer;
  std::vector<vcl::TComponent*> FLoadedModules;
  // The module form whose OnClose is FormClose, and the handler it had before.
  vcl::TCustomForm* FHookedForm = nullptr;
  vcl::TCloseEvent PreviousCloseHandler;
  bool FOwnsModule = false;
  bool FModuleGonePending = false;
  std::thread::id FModuleGoneThread;  // where the pending going is settled
  bool FChanged = false;
  bool FAborted = false;
  bool FBindEvents = false;
  bool UsesLoaded = false;
  bool Closed = false;
  bool Destroying = false;
  bool InErrorBox = false;
};

}  // namespace script_component
