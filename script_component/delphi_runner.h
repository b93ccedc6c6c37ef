// TDelphiRunner: the Pascal runner. It compiles a script, owns the compiled program and the
// compiler whose tables serve name lookup, and is itself the automation object through
// which the script's routines and variables are reached by name.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_compiler/hal_compiler.h"
#include "script_component/include_decoder.h"
#include "script_component/script_runner.h"
#include "script_vm/bin_prog.h"

namespace script_component {

class RunnerMachineLink;

class TDelphiRunner final : public TScriptRunner, public automation::IDispatch {
  VCL_CLASS
 public:
  // Member numbers: identifier-table entries from 1, declared constants from 65000,
  // items from -1 down.
  static constexpr automation::DISPID kConstantBase = 65000;
  static constexpr automation::DISPID kLowestItem = -65534;

  TDelphiRunner(IScripterServices* scripter, std::string_view name);

  automation::ComPtr<automation::IDispatch> GetDispatch() override;
  std::string GetSelfName() override;
  void Dispose() override;
  void Terminate() override;
  bool Compile(std::string_view source) override;
  void GetVariableNames(std::vector<std::string>& list) override;
  void WriteProgram(std::vector<uint8_t>& stream) override;
  void ReadProgram(std::span<const uint8_t> stream) override;
  void Evaluate(std::string_view expression, automation::Variant& result) override;
  std::vector<std::string> SavedUses() const override;
  void RequestStop() noexcept override;

  // IUnknown / IDispatch
  automation::HRESULT QueryInterface(const automation::IID& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  automation::HRESULT GetTypeInfoCount(uint32_t* count) override;
  automation::HRESULT GetTypeInfo(uint32_t index, automation::LCID lcid, void** info) override;
  automation::HRESULT GetIDsOfNames(const automation::IID& iid, const char16_t* const* names, uint32_t count,
                                    automation::LCID lcid, automation::DISPID* ids) override;
  automation::HRESULT Invoke(automation::DISPID member, const automation::IID& iid, automation::LCID lcid,
                             uint16_t flags, automation::DISPPARAMS* params, automation::Variant* result,
                             automation::EXCEPINFO* excepInfo, uint32_t* argErr) override;

  // Runs a routine with the Invoke arguments (last-first), or the main block for the
  // entry with the empty name.
  automation::HRESULT RunRoutine(const script_vm::TIdentListItem& entry, automation::DISPPARAMS* params,
                                 automation::Variant* result);
  // Writes argument 0 into the variable, or into its element at the indices that follow.
  automation::HRESULT SetVariable(const script_vm::TIdentListItem& entry, automation::DISPPARAMS* params);

  // A debugger's hooks, installed in the program now and in every program compiled later.
  void AttachDebugger(script_vm::IDebuggerHooks* hooks);
  void DetachDebugger();

  // The machine's entry for identifier-table index n, or null.
  const script_vm::TIdentListItem* IdentEntry(int32_t n) const noexcept;
  script_vm::TBinProg* Program() const noexcept { return FProg.get(); }
  compiler::THalCompiler* Compiler() const noexcept { return FCompiler.get(); }

  std::unique_ptr<script_vm::TBinProg> FProg;
  std::unique_ptr<compiler::THalCompiler> FCompiler;
  std::atomic<int32_t> FRefCount{1};  // the owner's reference and those handed out
  std::string FSource;
  // The name cache, compared exactly as the caller spelled the name.
  std::u16string FLastName;
  automation::DISPID FLastID = -1;
  std::atomic<bool> FFreePending{false};

 private:
  ~TDelphiRunner() override;

  // Replaces compiler and program; the tables of the old ones are forgotten with them.
  void InstallProgram(std::unique_ptr<compiler::THalCompiler> compiler, std::vector<uint8_t>& image);
  void ForgetProgram() noexcept;
  std::unique_ptr<compiler::THalCompiler> NewCompiler(std::string_view source, std::vector<uint8_t>& image);
  automation::DISPID LookupName(std::string_view name);
  automation::HRESULT InvokeMember(automation::DISPID member, uint16_t flags, automation::DISPPARAMS* params,
                                   automation::Variant* result, const script_vm::TIdentListItem*& entry);
  automation::HRESULT ReadVariable(const script_vm::TIdentListItem& entry, automation::DISPPARAMS* params,
                                   automation::Variant* result);
  automation::HRESULT ReportInvokeError(const script_vm::TIdentListItem* entry, automation::EXCEPINFO* excepInfo);

  std::unique_ptr<RunnerMachineLink> FLink;
  // The compiler's identifier table as the machine's entries, in the same order.
  std::vector<script_vm::TIdentListItem> FEntries;
  // Declared constants by member number - kConstantBase, in the order they were asked for.
  std::vector<const automation::Variant*> FConstants;
  // Guards the name cache and FConstants: callers may come from any thread.
  std::mutex FNameLock;
  script_vm::IDebuggerHooks* FDebugHooks = nullptr;
  // Outlives every compilation of this runner, so that a recompilation notes no file again.
  IncludeDecoder FIncludeDecoder;
};

// The factory the runner registry keeps for "DelphiScript".
TScriptRunner* CreateDelphiRunner(IScripterServices* scripter, std::string_view name);
// Enters TDelphiRunner for the language "DelphiScript" and the extension "pas".
void RegisterDelphiRunner();

}  // namespace script_component
