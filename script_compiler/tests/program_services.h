// Test double of the runner as the machine sees it: the routine table of a compiler's
// identifiers and a list of global items.
#pragma once

#include <vector>

#include "platform/automation/dispatch.h"
#include "script_compiler/ident_list.h"
#include "script_vm/runner_services.h"

namespace compiler::testing {

// The machine's entry for a compiler's identifier.
script_vm::TIdentListItem machineEntry(const TIdentListItem& item);

class ProgramServices : public script_vm::IRunnerServices {
 public:
  explicit ProgramServices(const TIdentList& idents);

  automation::IDispatch* FindItem(std::string_view) override { return nullptr; }
  int32_t GlobalItemCount() override { return int32_t(globals.size()); }
  automation::IDispatch* GlobalItem(int32_t index) override { return globals[size_t(index)].get(); }
  uint64_t NamesVersion() override { return 1; }
  bool StableNames(int32_t) override { return false; }
  bool HasOnError() override { return false; }
  void OnError(const automation::EXCEPINFO&, int32_t, int32_t, bool&) override {}
  void HandleError(const automation::EXCEPINFO&, int32_t, int32_t, bool&) override {}
  bool UseExceptions() override { return true; }
  void Evaluate(std::string_view, automation::Variant&) override {}
  void LoadUnit(std::string_view) override {}
  void UnloadUnit(std::string_view) override {}
  void CallExternal(const automation::Variant&, automation::Variant*, int32_t) override {}
  const script_vm::TIdentListItem* Routine(int32_t number) override;
  const void* NativeObject(automation::IDispatch* object) override { return object; }

  std::vector<automation::ComPtr<automation::IDispatch>> globals;

 private:
  std::vector<script_vm::TIdentListItem> routines_;
};

}  // namespace compiler::testing
