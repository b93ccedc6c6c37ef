// What the runner, the scripter and the compiler's tables give the machine, as small
// interfaces that later layers implement (the machine never sees their classes).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

namespace script_vm {

using automation::EXCEPINFO;
using automation::IDispatch;
using automation::Variant;

// A registered routine that a call site may call straight, without the dispatch interface:
// the same answer, arguments (last first) and errors as the item's Invoke for that member.
struct TDirectCall {
  using Entry = automation::HRESULT (*)(const void* routine, Variant* args, int32_t count, Variant& result,
                                        EXCEPINFO& error);
  Entry Call = nullptr;  // null: call through the item
  const void* Routine = nullptr;
};

// Frees the native object behind a raised object when its exception is over.
using ObjectFreer = void (*)(IDispatch* object) noexcept;

// The compiler's identifier-table entry as the machine uses it.
struct TIdentListItem {
  enum : int32_t { kVariable = 0, kProcedure = 1, kFunction = 2 };
  std::string Name;
  int32_t Kind = kProcedure;
  int32_t Value = 0;              // entry code index, or a variable reference
  std::vector<bool> Params;       // one entry per parameter: true when by reference
  std::vector<int32_t> Defaults;  // constant indices of the trailing parameters' defaults
};

// Debugger hooks; installed while a debugger is attached.
class IDebuggerHooks {
 public:
  virtual void OnStatement(int32_t previousPC, int32_t currentPC) = 0;
  virtual void OnEnter(int32_t line, int32_t lastLine, const Variant* args, int32_t count,
                       std::string_view routineName) = 0;
  virtual void OnLeave(int32_t line, int32_t lastLine) = 0;
  virtual void OnException(const std::exception& error) = 0;
  // The debugger's call depth, saved by opTry and restored by exception dispatch.
  virtual int32_t Depth() = 0;
  virtual void SetDepth(int32_t depth) = 0;
  // opCauseBreak: stop at the next statement.
  virtual void Break() = 0;

 protected:
  ~IDebuggerHooks() = default;
};

class IRunnerServices {
 public:
  // The runner's Items (case-insensitive); the interface is borrowed, or null.
  virtual IDispatch* FindItem(std::string_view name) = 0;
  // The runner's GlobalItems in order of addition; borrowed.
  virtual int32_t GlobalItemCount() = 0;
  virtual IDispatch* GlobalItem(int32_t index) = 0;
  // Changes whenever a name could come to mean something else through the runner's Items or
  // the registrations; never 0. A call site keeps what it found while this stays.
  virtual uint64_t NamesVersion() = 0;
  // Whether global item `index` answers names from the registrations and fixed tables only,
  // so that its answer, or its having none, holds while NamesVersion stays.
  virtual bool StableNames(int32_t index) = 0;
  // How member `member` of an item that answers with fixed names can be called straight;
  // valid while NamesVersion stays. Call null when only the item can call it.
  virtual TDirectCall DirectCall(IDispatch* item, automation::DISPID member) {
    (void)item;
    (void)member;
    return {};
  }

  // The runner's OnError (0-based position); HasOnError false when none is set.
  virtual bool HasOnError() = 0;
  virtual void OnError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) = 0;
  // The runner's HandleError, the channel of run-time errors.
  virtual void HandleError(const EXCEPINFO& info, int32_t col, int32_t line, bool& handled) = 0;
  // The scripter's UseExceptions.
  virtual bool UseExceptions() = 0;

  // The runner's Evaluate: result := value of the expression text.
  virtual void Evaluate(std::string_view text, Variant& result) = 0;
  // The scripter's LoadUnit / UnloadUnit.
  virtual void LoadUnit(std::string_view unitName) = 0;
  virtual void UnloadUnit(std::string_view unitName) = 0;

  // opCallExternal: call the external procedure held by `procedure` (anything else: nothing).
  virtual void CallExternal(const Variant& procedure, Variant* args, int32_t count) = 0;

  // Routine number r of the compiler's identifier table, or null.
  virtual const TIdentListItem* Routine(int32_t number) = 0;
  // The native object behind a wrapper, for equality of objects; null when none.
  virtual const void* NativeObject(IDispatch* object) = 0;
  // How a raised object's native object is freed once its exception is over; null when
  // raised objects are left alone.
  virtual ObjectFreer RaisedObjectFreer() { return nullptr; }

 protected:
  ~IRunnerServices() = default;
};

}  // namespace script_vm
