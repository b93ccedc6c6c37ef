// What the Pascal runner gives the machine, the compiler and the expression evaluator: items,
// errors, the scripter's services and the program's tables, on behalf of one TDelphiRunner.
#pragma once

#include "script_compiler/compiler_runner.h"
#include "script_compiler/expr_parser.h"
#include "script_vm/runner_services.h"

namespace script_component {

class TDelphiRunner;

// One object stands behind three interfaces, so the machine, the compiler and the evaluator all
// see the same runner. It keeps no tables or caches of its own: each answer is read from the
// runner or the registry at the time of the call.
class RunnerMachineLink final : public script_vm::IRunnerServices,
                                public compiler::ICompilerRunner,
                                public compiler::IExprRunner {
 public:
  explicit RunnerMachineLink(TDelphiRunner& runner) : FRunner(runner) {}
  RunnerMachineLink(const RunnerMachineLink&) = delete;
  RunnerMachineLink& operator=(const RunnerMachineLink&) = delete;
  ~RunnerMachineLink() = default;

  // script_vm::IRunnerServices
  automation::IDispatch* FindItem(std::string_view name) override;
  int32_t GlobalItemCount() override;
  automation::IDispatch* GlobalItem(int32_t index) override;
  // Meant to be compared for equality only. Its parts are separate counters, so the difference of
  // two values says nothing.
  uint64_t NamesVersion() override;
  // True when the answers of that global item cannot change while NamesVersion stays the same. An
  // index without an object also gives true.
  bool StableNames(int32_t index) override;
  script_vm::TDirectCall DirectCall(automation::IDispatch* item, automation::DISPID member) override;
  bool HasOnError() override;
  void OnError(const automation::EXCEPINFO& info, int32_t col, int32_t line, bool& handled) override;
  // The machine's error path, which carries no source file. The compiler's handleError, spelled
  // with a small h, takes the include buffer as well; keep the two apart when editing.
  void HandleError(const automation::EXCEPINFO& info, int32_t col, int32_t line, bool& handled) override;
  bool UseExceptions() override;
  void Evaluate(std::string_view text, automation::Variant& result) override;
  void LoadUnit(std::string_view unitName) override;
  void UnloadUnit(std::string_view unitName) override;
  void CallExternal(const automation::Variant& procedure, automation::Variant* args, int32_t count) override;
  const script_vm::TIdentListItem* Routine(int32_t number) override;
  const void* NativeObject(automation::IDispatch* object) override;
  script_vm::ObjectFreer RaisedObjectFreer() override;

  // compiler::ICompilerRunner
  void handleError(const automation::EXCEPINFO& info, int32_t col, int32_t line, const compiler::TIncludeBuffer* include,
                   bool& handled) override;
  bool isItemName(std::string_view name) override;

  // compiler::IExprRunner
  const compiler::TIdentList& Idents() override;
  const compiler::TDeclConstList& DeclConsts() override;
  script_vm::TBinProg* Program() override;
  compiler::INativeLookup* Natives() override;
  void CallFunction(const compiler::TIdentListItem& function, automation::Variant* args, int32_t count,
                    automation::Variant& result) override;
  // The flag picks the list: true for the global items in order of addition, false for the items
  // sorted by name. An index is therefore valid only with the flag it was obtained for.
  int32_t ItemCount(bool globalMembers) override;
  std::string_view ItemName(bool globalMembers, int32_t index) override;
  automation::IDispatch* ItemObject(bool globalMembers, int32_t index) override;

 private:
  // Not owned; the runner has to outlive this link.
  TDelphiRunner& FRunner;
};

}  // namespace script_component
