// Test doubles: a runner with items and an error channel, and a dispatch object whose
// members are test functions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_vm/bin_prog.h"
#include "script_vm/tests/assembler.h"

namespace script_vm::testing {

using automation::HRESULT;

// Members by name; Invoke hands the arguments (last first) and flags to the member.
class FakeObject : public automation::DispatchBase {
 public:
  using Member = std::function<HRESULT(Variant* args, uint32_t count, uint16_t flags,
                                       Variant* result, EXCEPINFO* info)>;
  static automation::ComPtr<FakeObject> create() {
    return automation::ComPtr<FakeObject>::adopt(new FakeObject);
  }
  void add(const std::string& name, Member member) { members_.push_back({name, std::move(member)}); }
  // A member that returns a fixed integer.
  void addValue(const std::string& name, int32_t value);

  HRESULT GetIDsOfNames(const automation::IID&, const char16_t* const* names, uint32_t count,
                        automation::LCID, automation::DISPID* ids) override;
  HRESULT Invoke(automation::DISPID member, const automation::IID&, automation::LCID,
                 uint16_t flags, automation::DISPPARAMS* params, Variant* result,
                 EXCEPINFO* info, uint32_t*) override;

  std::vector<std::string> calls;           // names invoked, in order
  std::vector<uint32_t> namedArgCounts;     // cNamedArgs of each call

 private:
  std::vector<std::pair<std::string, Member>> members_;
};

struct ReportedError {
  std::string source;
  std::string description;
  int32_t col;
  int32_t line;
};

class FakeRunner : public IRunnerServices {
 public:
  IDispatch* FindItem(std::string_view name) override;
  int32_t GlobalItemCount() override { return static_cast<int32_t>(globalItems.size()); }
  IDispatch* GlobalItem(int32_t index) override { return globalItems[index].get(); }
  uint64_t NamesVersion() override { return namesVersion; }
  bool StableNames(int32_t index) override { return index >= unstableBelow; }
  bool HasOnError() override { return hasOnError; }
  void OnError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) override;
  void HandleError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) override;
  bool UseExceptions() override { return useExceptions; }
  void Evaluate(std::string_view text, Variant& result) override;
  void LoadUnit(std::string_view unitName) override { units.push_back(std::string("+").append(unitName)); }
  void UnloadUnit(std::string_view unitName) override { units.push_back(std::string("-").append(unitName)); }
  void CallExternal(const Variant&, Variant*, int32_t count) override { externalCalls.push_back(count); }
  const TIdentListItem* Routine(int32_t number) override {
    return number >= 0 && number < static_cast<int32_t>(routines.size()) ? &routines[number] : nullptr;
  }
  const void* NativeObject(IDispatch* object) override { return object; }
  ObjectFreer RaisedObjectFreer() override { return raisedObjectFreer; }

  std::map<std::string, automation::ComPtr<IDispatch>> items;  // names in lower case
  ObjectFreer raisedObjectFreer = nullptr;
  std::vector<automation::ComPtr<IDispatch>> globalItems;
  std::vector<TIdentListItem> routines;
  uint64_t namesVersion = 1;
  int32_t unstableBelow = 0;  // global items below this answer names that may change
  bool hasOnError = false;
  bool handleErrors = false;  // what OnError and HandleError answer
  bool useExceptions = false;
  std::vector<ReportedError> onErrorCalls;
  std::vector<ReportedError> handleErrorCalls;
  std::vector<std::string> units;
  std::vector<int32_t> externalCalls;
};

// A program built from assembler text, with its runner.
struct Machine {
  explicit Machine(Assembler& as, int32_t globals = 4, std::string_view initLabel = {})
      : prog(as.image(globals, initLabel), &runner) {
    // Without initialisation code the main block must not run a second time as one.
    prog.FInitialized = initLabel.empty();
  }
  void run() { prog.Run(0, nullptr, 0, nullptr, nullptr); }
  Variant& global(int32_t i) { return prog.FGlobals.at(i); }
  int32_t intGlobal(int32_t i) { return global(i).asInt(); }

  FakeRunner runner;
  TBinProg prog;
};

std::string text(const EXCEPINFO& info, bool source);

}  // namespace script_vm::testing
