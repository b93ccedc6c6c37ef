// Run, RunLoop and Step: entering the program, the loop's error handling and clean-up.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/scope_guard.h"
#include "script_vm/interpreter.h"

namespace script_vm {

using namespace automation;

namespace {

// The depths a run starts at; an unhandled error or a stop leaves frames behind that the
// run must not hand back to its caller.
struct RunMark {
  int32_t stackSize;
  int32_t frames;
  int32_t base;
  int32_t objects;
  int32_t withs;
};

// The state of the innermost run on this thread, for the library's ExceptObject.
thread_local TBinProgThreadVars* tCurrentRun = nullptr;

struct CurrentRunScope {
  explicit CurrentRunScope(TBinProgThreadVars& tv) : outer(std::exchange(tCurrentRun, &tv)) {}
  ~CurrentRunScope() { tCurrentRun = outer; }
  TBinProgThreadVars* outer;
};

// Runs nest (natives calling back, evaluations calling functions) on the thread's one native
// stack; past this many the next would overflow it, so it is the stack-overflow error.
constexpr int kMaxNestedRuns = 200;
thread_local int tNestedRuns = 0;

struct NestedRun {
  NestedRun() {
    if (tNestedRuns >= kMaxNestedRuns) raiseStackOverflow();
    ++tNestedRuns;
  }
  ~NestedRun() { --tNestedRuns; }
  NestedRun(const NestedRun&) = delete;
  NestedRun& operator=(const NestedRun&) = delete;
};

bool isStackOverflow(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const rtl::Exception& e) {
    return e.inheritsFrom("EStackOverflow");
  } catch (...) {
    return false;
  }
}

bool isOverflow(const TRaisedRef& raised) { return raised && raised->StackOverflow; }

// Whether a stack overflow is still on its way out: being dispatched, or set aside by a
// region opened in a finally part it runs.
bool overflowUnwinding(TBinProgThreadVars& tv) {
  if (isOverflow(tv.FRaising)) return true;
  for (const TFinallyActivation& a : tv.FActivations.entries())
    if (isOverflow(a.Saved.Raising)) return true;
  for (const TFinalInfo& region : tv.FFinals.entries())
    if (isOverflow(region.Saved.Raising)) return true;
  return false;
}

void unwindTo(TBinProgThreadVars& tv, const RunMark& mark) noexcept {
  if (tv.FStack.Size() > mark.stackSize) tv.FStack.Drop(tv.FStack.Size() - mark.stackSize);
  tv.FFrames.SetCount(std::min(mark.frames, tv.FFrames.Count()));
  tv.FBase = mark.base;
  while (tv.FObjects.Count() > mark.objects) Interpreter::popObject(tv.FObjects);
  while (tv.FWiths.Count() > mark.withs) Interpreter::popObject(tv.FWiths);
}

}  // namespace

void TBinProg::Run(int32_t entry, Variant* args, int32_t argCount,
                   const TIdentListItem* routine, Variant* result) {
  const NestedRun nested;
  AttachThread();
  TBinProgThreadVars& tv = ThreadVars();
  const CurrentRunScope current(tv);
  std::unique_ptr<TBinProgState> saved = SaveState();
  const RunMark mark{tv.FStack.Size(), tv.FFrames.Count(), tv.FBase, tv.FObjects.Count(),
                     tv.FWiths.Count()};
  bool reserved = false;
  auto finish = [&]() noexcept {
    unwindTo(tv, RunMark{mark.stackSize + (reserved ? 1 : 0), mark.frames, mark.base,
                         mark.objects, mark.withs});
    if (reserved && tv.FStack.Size() > mark.stackSize) tv.FStack.Pop(result);
    else if (result) variantClear(*result);
    if (FDestroying) saved.reset();
    RestoreState(std::move(saved));
    DetachThread();
  };
  rtl::ScopeGuard finished(finish);
  if (entry < 0 || entry >= FCodeCount) Interpreter::badTarget();
  tv.FPC = entry;
  FStopRequested = false;
  if (routine && routine->Kind == TIdentListItem::kFunction) {
    tv.FStack.Reserve(1);
    reserved = true;
  }
  if (routine) {
    const int32_t params = static_cast<int32_t>(routine->Params.size());
    const int32_t given = std::min(std::max(argCount, 0), params);
    for (int32_t k = 0; k < given; ++k) {
      Variant& arg = variantDeref(args[given - 1 - k]);
      if (routine->Params[k]) tv.FStack.PushRef(&arg);
      else tv.FStack.Push(arg);
    }
    const int32_t defaults = static_cast<int32_t>(routine->Defaults.size());
    for (int32_t k = std::max(argCount, 0); k < params; ++k) {
      const int32_t d = k - (params - defaults);
      const int32_t index = d >= 0 ? routine->Defaults[d] : -1;
      tv.FStack.Push(index >= 0 && index < FConstCount ? FConsts[index] : Variant::empty());
    }
  }
  if (!FInitialized.exchange(true)) {
    tv.FPC = FInitEntry;
    runLoop(tv);
    tv.FPC = entry;
  }
  runLoop(tv);
}

void TBinProg::RunLoop() { runLoop(ThreadVars()); }

void TBinProg::SetStepLimit(int64_t steps) {
  FStepsLeft = steps > 0 ? steps : 0;
  FStepLimitReached = false;
  // The count is kept by the statement hook, which runs before every instruction.
  if (steps > 0) FDebugging = true;
}

void TBinProg::runLoop(TBinProgThreadVars& tv) {
  if (FDebugging) {
    FLastLine = 0;
    FPrevPC = 0;
  }
  for (;;) {
    try {
      if (static_cast<uint32_t>(tv.FPC) >= FPrepared.size()) Interpreter::badTarget();
      Interpreter::loop(this, &tv);
    } catch (...) {
      if (!handleLoopException(tv)) throw;
      if (!FStopRequested) continue;
    }
    if (!FStopRequested || !FFinallyOnStop || !Interpreter::enterFinallyOnStop(*this, tv)) return;
  }
}

bool TBinProg::handleLoopException(TBinProgThreadVars& tv) {
  const std::exception_ptr error = std::current_exception();
  if (tv.FErrorPC == -1) tv.FErrorPC = tv.FPC;
  tv.FExceptMessage = exceptionMessage(error);
  if (std::exchange(tv.FRethrowing, false) && tv.FRaising) {
    // A raise the machine recorded and found no handler for.
  } else {
    const bool overflow = isStackOverflow(error);
    // Recursion in a finally part that a stack overflow runs would overflow again at every
    // level it unwinds: the second overflow ends the run.
    if (overflow && overflowUnwinding(tv)) return false;
    auto raised = std::make_shared<TRaisedException>();
    raised->Message = tv.FExceptMessage;
    raised->Error = error;
    raised->Address = InstructionAt(tv.FPC - 1);
    raised->StackOverflow = overflow;
    tv.FRaising = std::move(raised);
  }
  if (FDebugging && FDebugHooks && tv.FPendingMode != kPendingRaise) {
    FDebugPos = {FPrevPC, tv.FPC};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      FDebugHooks->OnException(e);
    } catch (...) {
    }
  }
  return Interpreter::dispatchException(*this, tv);
}

bool TBinProg::Step(int32_t op, int32_t a, int32_t b) {
  return Interpreter::step(*this, ThreadVars(), Instruction{a, b, op, 0, 0});
}

TRaisedException* CurrentException() noexcept {
  TBinProgThreadVars* tv = tCurrentRun;
  if (!tv) return nullptr;
  if (tv->FPendingMode == kPendingRaise && tv->FRaising) return tv->FRaising.get();
  return tv->FHandled.empty() ? nullptr : tv->FHandled.back().Exception.get();
}

std::string exceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const rtl::Exception& e) {
    return e.message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return {};
  }
}

}  // namespace script_vm
