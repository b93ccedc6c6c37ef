// The interpreter's internals: the instruction loop and the out-of-line work it hands off.
#pragma once

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "script_vm/bin_prog.h"

namespace script_vm {

class Interpreter {
 public:
  // The fetch-execute loop over the prepared records, from tv.FPC until an instruction
  // ends it or a stop is requested. Called without a program, it only returns its table
  // of handler labels (what prepared records point at), in HandlerId order.
  static const void* const* loop(TBinProg* prog, TBinProgThreadVars* tv);
  // One instruction by the full rules, tv.FPC already past it; false ends the loop.
  static bool step(TBinProg& prog, TBinProgThreadVars& tv, const Instruction& ins);

  // Frames, returns and protected regions (control_flow.cpp).
  static void enterFrame(TBinProg& prog, TBinProgThreadVars& tv, int32_t locals, int32_t routine);
  static void leaveFrame(TBinProg& prog, TBinProgThreadVars& tv);
  static bool doReturn(TBinProg& prog, TBinProgThreadVars& tv);  // false: the run ends
  static void jumpOut(TBinProg& prog, TBinProgThreadVars& tv, int32_t target);
  static void openRegion(TBinProg& prog, TBinProgThreadVars& tv, int32_t handler, int32_t kind);
  static void endTry(TBinProgThreadVars& tv);
  static bool endFinally(TBinProg& prog, TBinProgThreadVars& tv);  // false: the run ends
  static bool dispatchException(TBinProg& prog, TBinProgThreadVars& tv);
  // A stop under FFinallyOnStop: enters the finally part of the innermost open region,
  // skipping except parts; false when the run has none left.
  static bool enterFinallyOnStop(TBinProg& prog, TBinProgThreadVars& tv);
  static void raise(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, Variant* x);
  static void statementHook(TBinProg& prog, TBinProgThreadVars& tv);
  [[noreturn]] static void badTarget();

  // Values (value_rules.cpp): the slow paths of arithmetic, logic and comparison.
  static void binarySlow(TBinProg& prog, int32_t op, Variant* x, const Variant* y);
  // opAdd and opIncBy off the integer path; a is the reference x came from.
  static void addSlow(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, Variant* x,
                      const Variant* y);
  static void unarySlow(int32_t op, Variant* x);
  static bool conditionSlow(TBinProg& prog, int32_t op, Variant* x, const Variant* y);
  static void moveSlow(Variant* x, const Variant* y);
  static bool jumpIfFalseSlow(Variant* x);

  // Elements and arrays (items.cpp).
  static void getItem(Variant* x, Variant* y);
  static void getItems(TBinProg& prog, TBinProgThreadVars& tv, int32_t count, Variant* y);
  static void setItem(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, Variant* y);
  static void setItems(TBinProg& prog, TBinProgThreadVars& tv, int32_t count, Variant* y);
  static void setArrayItemImm(TBinProg& prog, TBinProgThreadVars& tv, int32_t index,
                              const Variant* y);
  static void newArray(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t count);
  static void newArrayDims(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t dims);

  // Calls by name and the runner's services (calls_by_name.cpp).
  // site: the call site's cache (TBinProg::FCallSites), or -1.
  static void callByName(TBinProg& prog, TBinProgThreadVars& tv, int32_t op, int32_t a,
                         int32_t b, int32_t site = -1);
  static void callExternal(TBinProg& prog, TBinProgThreadVars& tv, Variant* x, int32_t count);
  static void pushObject(TInterfaceStack& stack, const Variant* x);
  static void popObject(TInterfaceStack& stack);
  static void evaluate(TBinProg& prog, Variant* x);
  static void useUnit(TBinProg& prog, Variant* x, bool load);
};

// Raised where an instruction needs a value its reference does not denote.
[[noreturn]] void raiseInvalidReference();
// Conversions with fast paths for the kinds they meet most.
int32_t toInt32(const Variant& v);
std::string toText(const Variant& v);
// ReportCallError's text for a failed call's status.
std::string_view statusText(HRESULT status) noexcept;
// Calls the default member of an object (element access); a failure raises its message.
void invokeDefault(IDispatch* object, uint16_t flags, Variant* args, uint32_t count,
                   Variant* result);
// The text of an exception as a script sees it.
std::string exceptionMessage(const std::exception_ptr& error);

}  // namespace script_vm
