// What the fuzz targets share: a runner whose one global item answers every name, over a
// compiled or loaded program, and runs that stop at a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "script_compiler/expr_parser.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/tests/program_services.h"
#include "script_vm/bin_prog.h"

namespace compiler::fuzz {

// Answers every name. What a call gives depends on the name, so scripts meet every kind of
// value (this object itself among them) and calls that fail.
class CatchAllItem : public automation::DispatchBase {
 public:
  static automation::ComPtr<CatchAllItem> create();

  automation::HRESULT GetIDsOfNames(const automation::IID&, const char16_t* const* names,
                                    uint32_t count, automation::LCID,
                                    automation::DISPID* ids) override;
  automation::HRESULT Invoke(automation::DISPID member, const automation::IID&, automation::LCID,
                             uint16_t flags, automation::DISPPARAMS* params,
                             automation::Variant* result, automation::EXCEPINFO* info,
                             uint32_t*) override;

 private:
  CatchAllItem() = default;
};

// The runner as the machine and the evaluator see it. The compiler object is the program's
// symbol table and must outlive the runner.
class FuzzRunner final : public testing::ProgramServices, public IExprRunner {
 public:
  // Builds the program; a damaged image raises its error as the machine does.
  FuzzRunner(const THalCompiler& compiler, std::span<const uint8_t> image);
  ~FuzzRunner();

  // Runs the main block until it ends, fails or the deadline passes.
  void runBounded(std::chrono::milliseconds deadline);
  // Evaluates the text against the program, stopping the functions it runs at the deadline;
  // the evaluator's errors are expected answers.
  void evaluate(std::string_view text, std::chrono::milliseconds deadline);

  // The machine's opEvaluate.
  void Evaluate(std::string_view text, automation::Variant& result) override;

  // IExprRunner
  const TIdentList& Idents() override { return compiler_.Idents(); }
  const TDeclConstList& DeclConsts() override { return compiler_.DeclConsts(); }
  script_vm::TBinProg* Program() override { return program_.get(); }
  INativeLookup* Natives() override { return nullptr; }
  void CallFunction(const TIdentListItem& function, automation::Variant* args, int32_t count,
                    automation::Variant& result) override;
  int32_t ItemCount(bool globalMembers) override { return globalMembers ? 1 : 0; }
  std::string_view ItemName(bool, int32_t) override { return "fuzz"; }
  automation::IDispatch* ItemObject(bool, int32_t) override { return item_.get(); }

 private:
  const THalCompiler& compiler_;
  automation::ComPtr<CatchAllItem> item_;
  std::vector<script_vm::TIdentListItem> routines_;
  std::unique_ptr<script_vm::TBinProg> program_;
  int evaluationDepth_ = 0;
};

}  // namespace compiler::fuzz
