// TScriptRunner: the contract between the scripter and a language runner (its fields and
// virtual operations in slot order), and what a runner asks of its scripter.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/vcl/component.h"
#include "platform/vcl/object.h"
#include "script_component/runner_items.h"
#include "script_component/runner_link.h"

namespace script_component {

class TQzompWrapper;
class TScriptRunner;

// What a runner needs of the scripter that owns it; the scripter implements it.
class IScripterServices {
 public:
  virtual bool UseExceptions() = 0;
  // Reports message through the scripter's OnError and raises it (the silent abort when
  // the handler set Handled); never returns.
  virtual void RaiseError(std::string_view message) = 0;
  virtual void LoadUnit(std::string_view unitName) = 0;
  virtual void UnloadUnit(std::string_view unitName) = 0;
  // The root class name of the module form file, or empty.
  virtual std::string ModuleClassName() const = 0;
  virtual const vcl::TClass* ModuleClass() const = 0;
  // Host variables: -1 when the host knows no variable of that name. HasUserVars is false
  // when no host handler can know any, so that name lookups need not ask.
  virtual bool HasUserVars() const = 0;
  virtual int GetUserVarIndex(std::string_view name) = 0;
  virtual void GetUserVar(int index, automation::Variant& value) = 0;
  virtual automation::HRESULT SetUserVar(int index, const automation::Variant& value) = 0;

 protected:
  ~IScripterServices() = default;
};

// The runner's OnError: CharNo and LineNo are 0-based.
using TRunnerErrorHandler = std::function<void(TScriptRunner* sender, const automation::EXCEPINFO& info,
                                               int32_t charNo, int32_t lineNo, bool& handled)>;

class TScriptRunner;

// Owns a runner: letting go of it disposes of it (slot 4).
struct RunnerDisposer {
  void operator()(TScriptRunner* runner) const noexcept;
};
using RunnerHolder = std::unique_ptr<TScriptRunner, RunnerDisposer>;

class TScriptRunner : public vcl::TObject, public IScriptRunnerLink {
  VCL_CLASS
 public:
  TRunnerErrorHandler OnError;
  TRunnerItemList Items;
  TRunnerGlobalItems GlobalItems;
  IScripterServices* Scripter = nullptr;  // null once ScripterGone is set
  // The runner's own wrapper "@@@"; the scripter holds its reference.
  TQzompWrapper* SelfWrapper = nullptr;
  std::string Name;
  int32_t ErrorLine = 0;
  int32_t ErrorPos = 0;
  std::string ErrorText;
  // The include file the error lies in, as it was found, and its text; both empty for an
  // error in the script's own text.
  std::string ErrorFile;
  std::string ErrorFileText;
  std::atomic<int32_t> CallDepth{0};
  vcl::TComponent* Module = nullptr;
  bool Aborting = false;
  bool StrictNames = false;
  bool ScripterGone = false;

  // Slot 0: the interface through which the script is called by name (a new reference), or null.
  virtual automation::ComPtr<automation::IDispatch> GetDispatch();
  // Slot 1: releases the language engine.
  virtual void Close();
  // Slot 2: the name under which the module is also visible to the script.
  virtual std::string GetSelfName();
  // Slot 3: releases the interface held under name in Items; the caller deletes the entries.
  virtual void ReleaseItem(std::string_view name);
  // Slot 4: frees the runner now, or when the last outside reference goes.
  virtual void Dispose();
  // Slot 5: stops the running script.
  virtual void Terminate();
  // Slot 6.
  TScriptRunner(IScripterServices* scripter, std::string_view name);
  // Slot 7: calls the script routine name (the empty name runs the main block); args are in
  // dispatch order, last argument first.
  virtual void CallFunction(const char* name, int32_t argCount, automation::Variant* args,
                            automation::Variant& result);
  // Slot 8: false or an exception on failure.
  virtual bool Compile(std::string_view source) = 0;
  // Slot 9: makes disp visible under name; with globalMembers also its members unqualified.
  virtual void AddItem(std::string_view name, bool globalMembers, automation::IDispatch* disp);
  // Slot 10: list := the names of the script's variables.
  virtual void GetVariableNames(std::vector<std::string>& list) = 0;
  // Slots 11 and 12: the compiled program as a saved program.
  virtual void WriteProgram(std::vector<uint8_t>& stream);
  virtual void ReadProgram(std::span<const uint8_t> stream);
  // Slot 13: result := the value of expression in the context of the script.
  virtual void Evaluate(std::string_view expression, automation::Variant& result);
  // The units a program read by ReadProgram names in its uses clauses (none by default).
  virtual std::vector<std::string> SavedUses() const { return {}; }
  // Asks the script to stop on every thread that runs it, without raising here.
  virtual void RequestStop() noexcept {}

  // The dispatch id of one name through GetDispatch, or -1.
  automation::DISPID GetIDOfName(std::string_view name);
  // Stores the position, file and text of the error and calls OnError when set (0-based);
  // errorFile and errorFileText name an include file the position lies in.
  void HandleError(const automation::EXCEPINFO& info, int32_t charNo, int32_t lineNo, bool& handled,
                   std::string_view errorFile = {}, std::string_view errorFileText = {});
  void ClearItems() noexcept;
  // ClearItems, empties both lists, and takes SelfWrapper out of the global wrapper list.
  void Reset();

  // IScriptRunnerLink, for the runner's own wrapper.
  const vcl::TClass* RunnerClass() const override { return ClassType(); }
  int GetUserVarIndex(std::string_view name) override;
  void GetUserVar(int index, automation::Variant& value) override;
  automation::HRESULT SetUserVar(int index, const automation::Variant& value) override;
  std::string ModuleClassName() const override;
  const vcl::TClass* ModuleClass() const override;

  // The scripter while it lives, else null.
  IScripterServices* LiveScripter() const noexcept { return ScripterGone ? nullptr : Scripter; }
  bool UseExceptions() const;

 protected:
  // Runners are freed by Dispose.
  ~TScriptRunner() override;
};

// The runner whose script runs innermost on the calling thread, or null: the runner a
// script's assignment of a handler name to an event binds to.
TScriptRunner* CurrentRunner() noexcept;

class CurrentRunnerScope {
 public:
  explicit CurrentRunnerScope(TScriptRunner* runner) noexcept;
  ~CurrentRunnerScope();
  CurrentRunnerScope(const CurrentRunnerScope&) = delete;
  CurrentRunnerScope& operator=(const CurrentRunnerScope&) = delete;

 private:
  TScriptRunner* FOuter;
};

}  // namespace script_component
