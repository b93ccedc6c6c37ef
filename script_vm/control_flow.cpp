// Frames, returns, protected regions, exception dispatch and raise.
#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/automation/variant_ops.h"
#include "script_vm/interpreter.h"

namespace script_vm {

using namespace automation;

void Interpreter::enterFrame(TBinProg& prog, TBinProgThreadVars& tv, int32_t locals,
                             int32_t routine) {
  if (locals >= TVariantStack::kMaxSlots) raiseStackOverflow();
  tv.FFrames.Push(tv.FBase);
  tv.FBase = tv.FStack.Size();
  int64_t count = locals;
  if (routine >= 0) {
    const TIdentListItem* item = prog.FRunner ? prog.FRunner->Routine(routine) : nullptr;
    if (item) {
      count += static_cast<int64_t>(item->Params.size());
      if (prog.FDebugging && prog.FDebugHooks) {
        const int32_t n = static_cast<int32_t>(item->Params.size());
        std::vector<VariantHolder> values(n);
        for (int32_t k = 0; k < n; ++k) {
          const Variant* value =
              item->Params[k] ? prog.Resolve(tv, byRefParamRef(n - k)) : prog.Resolve(tv, k - n);
          if (value) variantCopyInd(values[k].get(), *value);
        }
        prog.FDebugHooks->OnEnter(prog.FCurLine, prog.FLastLine,
                                  n ? &values[0].get() : nullptr, n, item->Name);
        tv.FCallNames.push_back(item->Name);
      }
    }
  }
  if (locals > 0) {
    tv.FStack.Reserve(locals + 1);
    count += 1;
  }
  tv.FFrames.Push(static_cast<int32_t>(count));
}

void Interpreter::leaveFrame(TBinProg& prog, TBinProgThreadVars& tv) {
  const int32_t count = tv.FFrames.Pop();
  const int32_t base = tv.FFrames.Pop();
  tv.FStack.Drop(count);
  tv.FBase = base;
  if (prog.FDebugging && prog.FDebugHooks && !tv.FCallNames.empty()) {
    tv.FCallNames.pop_back();
    prog.FDebugHooks->OnLeave(prog.FCode[tv.FPC].Line, prog.FLastLine);
  }
}

namespace {
// Leaving a finally part that a stop entered resumes the stop.
void resumeStop(TBinProg& prog, TBinProgThreadVars& tv) {
  if (tv.FStopPending) [[unlikely]] prog.FStopRequested = true;
}

// Whether going to target leaves the innermost open region.
bool leaving(TBinProgThreadVars& tv, int32_t target) {
  if (tv.FFinals.IsEmpty()) return false;
  const TFinalInfo& region = tv.FFinals.Peek();
  return region.StartPC <= tv.FPC && tv.FPC <= region.Handler &&
         (target < region.StartPC || target > region.Handler);
}

TPendingState takePending(TBinProgThreadVars& tv) {
  TPendingState state{tv.FPendingMode, tv.FPendingTarget, std::move(tv.FRaising)};
  tv.FPendingMode = kPendingNone;
  return state;
}

void setPending(TBinProgThreadVars& tv, TPendingState state) {
  tv.FPendingMode = state.Mode;
  tv.FPendingTarget = state.Target;
  tv.FRaising = std::move(state.Raising);
}

// Whether the region opened at code index at, where an except part starts, is the guard
// the compiler puts around the part's statements: a try..finally with an empty finally
// part. Programs written before the guard existed have none.
bool isHandlerGuard(const TBinProg& prog, int32_t at, int32_t handler, int32_t kind) {
  if (kind != 0 || handler <= at || handler + 1 >= prog.FCodeCount) return false;
  return prog.FCode[handler - 1].Op == opClearPending && prog.FCode[handler].Op == opEndTry &&
         prog.FCode[handler + 1].Op == opEndFinally;
}

// The except part guarded by the region at index depth has ended. The exception goes once
// the list is consistent again: freeing its object runs native code.
void releaseHandled(TBinProgThreadVars& tv, int32_t depth) {
  auto& handled = tv.FHandled;
  for (auto it = handled.rbegin(); it != handled.rend(); ++it) {
    if (it->GuardDepth != depth) continue;
    const TRaisedRef gone = std::move(it->Exception);
    handled.erase(std::next(it).base());
    if (!handled.empty()) tv.FExceptMessage = handled.back().Exception->Message;
    return;
  }
}

// Finally parts whose statements ran deeper than the region count are over: left by an
// exception or a jump.
void dropActivationsAbove(TBinProgThreadVars& tv, int32_t depth) {
  while (!tv.FActivations.IsEmpty() && tv.FActivations.Peek().Depth > depth) tv.FActivations.Pop();
}

void activate(TBinProgThreadVars& tv, TPendingState saved) {
  if (tv.FActivations.Count() >= TVariantStack::kMaxSlots) raiseStackOverflow();
  tv.FActivations.Push(TFinallyActivation{tv.FFinals.Count(), std::move(saved)});
}

// The message of a raised value: an object's Message property when it has one, else its
// value as text; an object with neither has an empty message.
std::string raisedMessage(const Variant& value) {
  const Variant& v = variantDeref(value);
  if (v.vt != varDispatch || !v.pdispVal) return toText(v);
  VariantHolder message;
  EXCEPINFO info{};
  const HRESULT status =
      dispatchInvokeByName(v.pdispVal, "Message", DISPATCH_PROPERTYGET, nullptr, 0, &message.get(), &info);
  clearExcepInfo(info);
  try {
    return toText(status == S_OK ? message.get() : v);
  } catch (const rtl::Exception&) {
    return {};
  }
}

}  // namespace

TRaisedException::~TRaisedException() {
  if (FreeObject && Object->vt == varDispatch && Object->pdispVal) FreeObject(Object->pdispVal);
}

bool Interpreter::doReturn(TBinProg& prog, TBinProgThreadVars& tv) {
  resumeStop(prog, tv);
  for (;;) {
    const int32_t target = tv.FReturns.IsEmpty() ? prog.FCodeCount + 1 : tv.FReturns.Peek();
    if (!leaving(tv, target)) break;
    if (tv.FFinals.Peek().IsFinally) {
      setPending(tv, {kPendingReturn, 0, nullptr});
      tv.FPC = tv.FFinals.Peek().Handler;
      return true;
    }
    endTry(tv);
  }
  const int32_t target = tv.FReturns.IsEmpty() ? prog.FCodeCount + 1 : tv.FReturns.Peek();
  leaveFrame(prog, tv);
  if (target > prog.FCodeCount) return false;  // past the end: the run is over
  tv.FReturns.Pop();
  tv.FPC = target;
  return true;
}

// A jump out of a try..except body leaves its region without running the except part.
void Interpreter::jumpOut(TBinProg& prog, TBinProgThreadVars& tv, int32_t target) {
  resumeStop(prog, tv);
  while (leaving(tv, target)) {
    if (tv.FFinals.Peek().IsFinally) {
      setPending(tv, {kPendingJump, target, nullptr});
      tv.FPC = tv.FFinals.Peek().Handler;
      return;
    }
    endTry(tv);
  }
  tv.FPC = target;
}

void Interpreter::openRegion(TBinProg& prog, TBinProgThreadVars& tv, int32_t handler,
                             int32_t kind) {
  if (handler < 0 || handler >= prog.FCodeCount) badTarget();
  dropActivationsAbove(tv, tv.FFinals.Count());
  TFinalInfo region;
  region.StartPC = tv.FPC;
  region.Handler = handler;
  region.IsFinally = kind == 0;
  region.ReturnDepth = tv.FReturns.Count();
  region.StackSize = tv.FStack.Size();
  region.Base = tv.FBase;
  region.FrameDepth = tv.FFrames.Count();
  region.ObjectDepth = tv.FObjects.Count();
  region.DebugDepth = prog.FDebugHooks ? prog.FDebugHooks->Depth() : 0;
  region.Saved = takePending(tv);
  if (!tv.FHandled.empty()) {
    THandledException& caught = tv.FHandled.back();
    if (caught.GuardDepth < 0 && caught.HandlerPC == tv.FPC - 1 && isHandlerGuard(prog, tv.FPC - 1, handler, kind)) {
      region.GuardsHandler = true;
      caught.GuardDepth = tv.FFinals.Count();
    }
  }
  tv.FTrys.Push(handler);
  tv.FFinals.Push(std::move(region));
}

void Interpreter::endTry(TBinProgThreadVars& tv) {
  tv.FTrys.Pop();
  TFinalInfo region = tv.FFinals.Pop();
  if (region.GuardsHandler) releaseHandled(tv, tv.FFinals.Count());
  // A finally part runs next and gives the action back when it ends; an except region's
  // body is over.
  if (region.IsFinally) activate(tv, std::move(region.Saved));
  else setPending(tv, std::move(region.Saved));
}

bool Interpreter::endFinally(TBinProg& prog, TBinProgThreadVars& tv) {
  resumeStop(prog, tv);
  dropActivationsAbove(tv, tv.FFinals.Count());
  TPendingState saved;
  if (!tv.FActivations.IsEmpty() && tv.FActivations.Peek().Depth == tv.FFinals.Count())
    saved = std::move(tv.FActivations.Pop().Saved);
  bool goOn = true;
  switch (tv.FPendingMode) {
    case kPendingJump:
      tv.FPendingMode = kPendingNone;
      jumpOut(prog, tv, tv.FPendingTarget);
      break;
    case kPendingReturn:
      tv.FPendingMode = kPendingNone;
      goOn = doReturn(prog, tv);
      break;
    case kPendingRaise:
      // Whatever the finally part raised and handled meanwhile, this exception goes on.
      if (tv.FRaising) tv.FExceptMessage = tv.FRaising->Message;
      if (!dispatchException(prog, tv)) {
        tv.FRethrowing = true;
        raisePlain(tv.FExceptMessage);
      }
      return true;
    default:
      break;
  }
  // Unless the jump or return goes on through another finally part, the enclosing code's
  // own pending action is back.
  if (tv.FPendingMode == kPendingNone) setPending(tv, std::move(saved));
  return goOn;
}

namespace {
// Pops the innermost region and drops back to the depths it was opened at (entries are only
// ever dropped back to them, never invented); its handler.
int32_t leaveRegion(TBinProg& prog, TBinProgThreadVars& tv, TFinalInfo& region) {
  const int32_t handler = tv.FTrys.Pop();
  region = tv.FFinals.Pop();
  tv.FReturns.SetCount(std::min(region.ReturnDepth, tv.FReturns.Count()));
  if (tv.FStack.Size() > region.StackSize) tv.FStack.Drop(tv.FStack.Size() - region.StackSize);
  tv.FBase = region.Base;
  tv.FFrames.SetCount(std::min(region.FrameDepth, tv.FFrames.Count()));
  while (tv.FObjects.Count() > region.ObjectDepth) tv.FObjects.Pop();
  if (prog.FDebugHooks) prog.FDebugHooks->SetDepth(region.DebugDepth);
  const int32_t depth = tv.FFinals.Count();
  dropActivationsAbove(tv, depth);
  if (region.GuardsHandler) releaseHandled(tv, depth);
  return handler;
}
}  // namespace

bool Interpreter::enterFinallyOnStop(TBinProg& prog, TBinProgThreadVars& tv) {
  while (!tv.FTrys.IsEmpty() && !tv.FFinals.IsEmpty()) {
    TFinalInfo region;
    const int32_t handler = leaveRegion(prog, tv, region);
    if (!region.IsFinally) continue;
    tv.FPC = handler + 1;
    tv.FPendingMode = kPendingNone;
    tv.FRaising.reset();
    activate(tv, std::move(region.Saved));
    tv.FStopPending = true;
    prog.FStopUnwinding = true;
    prog.FStopRequested = false;
    return true;
  }
  prog.FStopUnwinding = false;
  return false;
}

bool Interpreter::dispatchException(TBinProg& prog, TBinProgThreadVars& tv) {
  if (tv.FTrys.IsEmpty() || tv.FFinals.IsEmpty()) return false;
  TFinalInfo region;
  const int32_t handler = leaveRegion(prog, tv, region);
  const int32_t depth = tv.FFinals.Count();
  if (region.IsFinally) {
    tv.FPC = handler + 1;
    tv.FPendingMode = kPendingRaise;
    activate(tv, std::move(region.Saved));
  } else {
    tv.FPC = handler;
    tv.FErrorPC = -1;
    // Without a guard the part's end is unseen: a catch at its depth or outside it means
    // it is over.
    std::vector<TRaisedRef> over;
    std::erase_if(tv.FHandled, [depth, &over](THandledException& h) {
      if (h.GuardDepth >= 0 || h.Depth < depth) return false;
      over.push_back(std::move(h.Exception));
      return true;
    });
    tv.FHandled.push_back(THandledException{std::move(tv.FRaising), handler, depth, -1});
    setPending(tv, std::move(region.Saved));
    // A stop going through finally parts skips except parts, also for errors on the way.
    resumeStop(prog, tv);
  }
  return true;
}

void Interpreter::raise(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, Variant* x) {
  if (a != -1) {
    if (!x) raiseInvalidReference();
    auto raised = std::make_shared<TRaisedException>();
    raised->Message = raisedMessage(*x);
    const Variant& value = variantDeref(*x);
    if (value.vt == varDispatch && value.pdispVal) {
      raised->Object = VariantHolder(value);
      raised->FreeObject = prog.FRunner ? prog.FRunner->RaisedObjectFreer() : nullptr;
    }
    raised->Address = prog.InstructionAt(tv.FPC - 1);
    tv.FRaising = std::move(raised);
  } else if (!tv.FHandled.empty()) {
    tv.FRaising = tv.FHandled.back().Exception;  // the same exception, object and all
  } else {
    auto raised = std::make_shared<TRaisedException>();
    raised->Message = tv.FExceptMessage;
    raised->Address = prog.InstructionAt(tv.FPC - 1);
    tv.FRaising = std::move(raised);
  }
  tv.FExceptMessage = tv.FRaising->Message;
  if (!dispatchException(prog, tv)) {
    tv.FRethrowing = true;
    raisePlain(tv.FExceptMessage);
  }
}

void Interpreter::statementHook(TBinProg& prog, TBinProgThreadVars& tv) {
  if (prog.FStepsLeft.load(std::memory_order_relaxed) > 0 &&
      prog.FStepsLeft.fetch_sub(1, std::memory_order_relaxed) == 1) {
    prog.FStepLimitReached = true;
    prog.FStopRequested = true;
  }
  if (!prog.FDebugHooks || tv.FPC < 0 || tv.FPC >= prog.FCodeCount) return;
  const Instruction& ins = prog.FCode[tv.FPC];
  prog.FCurLine = ins.Line;
  if (ins.Op == opExitToHost || ins.Op == opEnterFrame) return;
  if (ins.Line != prog.FLastLine) {
    prog.FDebugPos = {prog.FPrevPC, tv.FPC};
    prog.FLastLine = ins.Line;
    prog.FDebugHooks->OnStatement(prog.FPrevPC, tv.FPC);
  }
  prog.FPrevPC = tv.FPC;
}

void Interpreter::badTarget() {
  raisePlain(std::string(kInvalidImage) + "code index out of range");
}

}  // namespace script_vm
