// Frames, returns, protected regions, exception dispatch and raise.
#include <algorithm>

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
// Whether going to target leaves the innermost open region.
bool leaving(TBinProgThreadVars& tv, int32_t target) {
  if (tv.FFinals.IsEmpty()) return false;
  const TFinalInfo& region = tv.FFinals.Peek();
  return region.StartPC <= tv.FPC && tv.FPC <= region.Handler &&
         (target < region.StartPC || target > region.Handler);
}
}  // namespace

bool Interpreter::doReturn(TBinProg& prog, TBinProgThreadVars& tv) {
  for (;;) {
    const int32_t target = tv.FReturns.IsEmpty() ? prog.FCodeCount + 1 : tv.FReturns.Peek();
    if (!leaving(tv, target)) break;
    if (tv.FFinals.Peek().IsFinally) {
      tv.FPendingMode = kPendingReturn;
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

void Interpreter::jumpOut(TBinProgThreadVars& tv, int32_t target) {
  if (leaving(tv, target)) {
    tv.FPendingMode = kPendingJump;
    tv.FPendingTarget = target;
    tv.FPC = tv.FFinals.Peek().Handler;
  } else {
    tv.FPC = target;
  }
}

void Interpreter::openRegion(TBinProg& prog, TBinProgThreadVars& tv, int32_t handler,
                             int32_t kind) {
  if (handler < 0 || handler >= prog.FCodeCount) badTarget();
  TFinalInfo region;
  region.StartPC = tv.FPC;
  region.Handler = handler;
  region.IsFinally = kind == 0;
  region.ReturnDepth = tv.FReturns.Count();
  region.StackSize = tv.FStack.Size();
  region.Base = tv.FBase;
  region.FrameDepth = tv.FFrames.Count();
  region.DebugDepth = prog.FDebugHooks ? prog.FDebugHooks->Depth() : 0;
  tv.FTrys.Push(handler);
  tv.FFinals.Push(region);
}

void Interpreter::endTry(TBinProgThreadVars& tv) {
  tv.FTrys.Pop();
  tv.FFinals.Pop();
}

bool Interpreter::endFinally(TBinProg& prog, TBinProgThreadVars& tv) {
  switch (tv.FPendingMode) {
    case kPendingJump:
      jumpOut(tv, tv.FPendingTarget);
      return true;
    case kPendingReturn:
      return doReturn(prog, tv);
    case kPendingRaise:
      if (!dispatchException(prog, tv)) raisePlain(tv.FExceptMessage);
      return true;
    default:
      return true;
  }
}

bool Interpreter::dispatchException(TBinProg& prog, TBinProgThreadVars& tv) {
  if (tv.FTrys.IsEmpty() || tv.FFinals.IsEmpty()) return false;
  const int32_t handler = tv.FTrys.Pop();
  const TFinalInfo region = tv.FFinals.Pop();
  // Entries are only ever dropped back to the region's depths, never invented.
  tv.FReturns.SetCount(std::min(region.ReturnDepth, tv.FReturns.Count()));
  if (tv.FStack.Size() > region.StackSize) tv.FStack.Drop(tv.FStack.Size() - region.StackSize);
  tv.FBase = region.Base;
  tv.FFrames.SetCount(std::min(region.FrameDepth, tv.FFrames.Count()));
  if (prog.FDebugHooks) prog.FDebugHooks->SetDepth(region.DebugDepth);
  if (region.IsFinally) {
    tv.FPC = handler + 1;
    tv.FPendingMode = kPendingRaise;
  } else {
    tv.FPC = handler;
    tv.FErrorPC = -1;
  }
  return true;
}

void Interpreter::raise(TBinProg& prog, TBinProgThreadVars& tv, int32_t a, Variant* x) {
  if (a != -1) {
    if (!x) raiseInvalidReference();
    tv.FExceptMessage = toText(*x);
  }
  if (!dispatchException(prog, tv)) raisePlain(tv.FExceptMessage);
}

void Interpreter::statementHook(TBinProg& prog, TBinProgThreadVars& tv) {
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
