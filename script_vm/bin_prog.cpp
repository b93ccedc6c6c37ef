// TBinProg: construction from an image, per-thread states, references and operand words.
#include "script_vm/bin_prog.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/automation/bstr.h"
#include "script_vm/interpreter.h"
#include "script_vm/program_image.h"

namespace script_vm {

using namespace automation;

namespace {
// Captured when the library is loaded, as the main thread is defined.
const std::thread::id kLoadThread = std::this_thread::get_id();

// The index is that of the instruction being checked, even when the bad value sits in one of its
// operand records.
std::string imageFault(std::string_view what, size_t index) {
  return std::string(kInvalidImage) + std::string(what) + " at code index " + std::to_string(index);
}
}  // namespace

std::thread::id mainThreadId() noexcept { return kLoadThread; }

// The innermost object goes first, as the script would have let go of them.
TInterfaceStack::~TInterfaceStack() {
  while (!entries_.empty()) entries_.pop_back();
}

// Moves the reference out before the entry is removed, so the caller takes over the stack's count
// and the object is not released here.
ComPtr<IDispatch> TInterfaceStack::Pop() {
  if (entries_.empty()) raiseStackEmpty();
  ComPtr<IDispatch> top = std::move(entries_.back());
  entries_.pop_back();
  return top;
}

// Binary search: lower_bound gives the first state whose id is not less than thread, which may
// belong to another thread, hence the equality test. The list takes no lock itself; TBinProg holds
// FLock around its calls.
TBinProgThreadVars* TBinProgThreadVarList::Find(std::thread::id thread) const noexcept {
  auto it = std::lower_bound(items_.begin(), items_.end(), thread,
                             [](const auto& item, std::thread::id id) { return item->FThreadID < id; });
  return it != items_.end() && (*it)->FThreadID == thread ? it->get() : nullptr;
}

// Inserts at the sorted position and does not look for a duplicate, so the caller must have had
// null from Find. The returned reference survives later insertions, because the vector moves the
// owning pointers and not the states.
TBinProgThreadVars& TBinProgThreadVarList::Add(std::thread::id thread) {
  auto it = std::lower_bound(items_.begin(), items_.end(), thread,
                             [](const auto& item, std::thread::id id) { return item->FThreadID < id; });
  return **items_.insert(it, std::make_unique<TBinProgThreadVars>(thread));
}

void TBinProgThreadVarList::Delete(std::thread::id thread) noexcept {
  auto it = std::lower_bound(items_.begin(), items_.end(), thread,
                             [](const auto& item, std::thread::id id) { return item->FThreadID < id; });
  if (it != items_.end() && (*it)->FThreadID == thread) items_.erase(it);
}

// Order matters here: the code is validated before anything is prepared from it, and globals and
// constants reach their final size before their addresses are taken. The destructor does not run
// when a constructor throws, so each handler clears the constants itself.
TBinProg::TBinProg(std::span<const uint8_t> image, IRunnerServices* runner)
    : FMainVars(std::make_unique<TBinProgThreadVars>(mainThreadId())),
      FRunner(runner),
      mainThread_(mainThreadId()) {
  try {
    ProgramImage read = readProgramImage(image);
    FConsts.reserve(read.consts.size());
    // release hands the value over to FConsts, which is cleared by hand; the reserve above keeps
    // push_back from reallocating, and so from failing, after that.
    for (VariantHolder& c : read.consts) FConsts.push_back(c.release());
    FConstCount = static_cast<int32_t>(FConsts.size());
    FNames = std::move(read.names);
    FWideNames.reserve(FNames.size());
    for (const std::string& name : FNames) FWideNames.push_back(utf8ToUtf16(name));
    FCode = std::move(read.code);
    FCodeCount = static_cast<int32_t>(FCode.size());
    FGlobalCount = read.globalCount;
    FInitEntry = read.initEntry;
    validateCode();
    const Instruction last = FCode.empty() ? Instruction{} : FCode.back();
    // The sentinels repeat the last instruction's Line and Col, so an error raised past the end
    // still reports a real position. FCodeCount was taken earlier and does not count them.
    const Instruction sentinel{0, 0, -1, last.Line, last.Col};
    FCode.push_back(sentinel);
    FCode.push_back(sentinel);
    FGlobals.assign(FGlobalCount, Variant::empty());
    // Prepared records hold the addresses of globals and constants: both stay put now.
    PreparedCode prepared = prepareCode(*this, Interpreter::loop(nullptr, nullptr));
    FPrepared = std::move(prepared.records);
    FCallSites.resize(size_t(prepared.callSites));
    // Only the bytes the reader consumed are kept, since the span may go on past the image.
    FImage.assign(image.begin(), image.begin() + read.bytesRead);
  } catch (const ImageError& e) {
    for (Variant& c : FConsts) variantClear(c);
    RaiseRuntimeError(*FMainVars, e.what());
  } catch (const std::bad_alloc&) {
    for (Variant& c : FConsts) variantClear(c);
    RaiseRuntimeError(*FMainVars, rtl::messageText(rtl::Msg::SOutOfMemory));
  }
  FLoaded = true;
}

TBinProg::~TBinProg() {
  // The flags are set first because clearing a global may release the last reference to an object
  // and so run its clean-up code.
  FDestroying = true;
  FStopRequested = true;
  for (Variant& g : FGlobals) variantClear(g);
  for (Variant& c : FConsts) variantClear(c);
}

// Walks the code instruction by instruction and throws ImageError at the first operand that would
// index outside its table. Later code, such as WideName, indexes without a check of its own and
// relies on this.
void TBinProg::validateCode() const {
  const int64_t codeCount = FCodeCount;
  auto inRange = [](int64_t v, int64_t limit) { return v >= 0 && v < limit; };
  auto checkOperand = [&](Operand kind, int32_t value, size_t at) {
    switch (kind) {
      case Operand::Target:
        if (!inRange(value, codeCount)) throw ImageError(imageFault("jump target out of range", at));
        break;
      case Operand::Const:
        if (!inRange(value, FConstCount)) throw ImageError(imageFault("constant index out of range", at));
        break;
      case Operand::Name:
        if (!inRange(value, static_cast<int64_t>(FNames.size())))
          throw ImageError(imageFault("name index out of range", at));
        break;
      case Operand::Var:
        // Only global references have a limit known in advance: with three globals, kGlobalRefBase
        // + 0 to + 2 pass. References to stack slots depend on FBase and are checked in Resolve.
        if (value >= kGlobalRefBase && value - kGlobalRefBase >= FGlobalCount)
          throw ImageError(imageFault("global variable out of range", at));
        break;
      default:
        break;
    }
  };
  for (size_t i = 0; i < FCode.size();) {
    const Instruction& ins = FCode[i];
    const OpcodeInfo& info = opcodeInfo(ins.Op);
    if (info.name.empty()) throw ImageError(imageFault("invalid operation code", i));
    checkOperand(info.a, ins.A, i);
    checkOperand(info.b, ins.B, i);
    if (info.extra != Extra::None && operandWordCount(ins) < 0)
      throw ImageError(imageFault("negative operand count", i));
    // With codeCount 8 and an instruction at index 5, at most 8 - 5 - 1 = 2 operand records may
    // follow.
    const int64_t records = operandRecordCount(ins);
    if (records > codeCount - static_cast<int64_t>(i) - 1)
      throw ImageError(imageFault("operand records run past the code", i));
    // The first operand word, held in the Op field of the next record, is the index of the called
    // name.
    if (info.extra == Extra::CallWords) checkOperand(Operand::Name, FCode[i + 1].Op, i);
    // Steps over the operand records too, as their fields are data and would be misread as
    // operation codes.
    i += 1 + static_cast<size_t>(records);
  }
  // A program without code must have entry 0; otherwise the entry must be an index into the code.
  if (codeCount > 0 ? !inRange(FInitEntry, codeCount) : FInitEntry != 0)
    throw ImageError(std::string(kInvalidImage) + "initialisation entry out of range");
}

// The main thread takes its state without the lock. Another thread gets its own state only between
// AttachThread and DetachThread, and the main state outside them.
TBinProgThreadVars& TBinProg::ThreadVars() {
  const std::thread::id self = std::this_thread::get_id();
  if (self == mainThread_) return *FMainVars;
  std::lock_guard lock(FLock);
  TBinProgThreadVars* tv = FThreadVars.Find(self);
  return tv ? *tv : *FMainVars;
}

// Counts nested runs: two attaches on one secondary thread make one state with FRunDepth 2, and
// the second DetachThread deletes it. Each attach therefore needs its detach, and references from
// ThreadVars end with the last one.
void TBinProg::AttachThread() {
  const std::thread::id self = std::this_thread::get_id();
  if (self == mainThread_) return;
  std::lock_guard lock(FLock);
  TBinProgThreadVars* tv = FThreadVars.Find(self);
  if (!tv) tv = &FThreadVars.Add(self);
  ++tv->FRunDepth;
}

void TBinProg::DetachThread() {
  const std::thread::id self = std::this_thread::get_id();
  if (self == mainThread_) return;
  std::lock_guard lock(FLock);
  TBinProgThreadVars* tv = FThreadVars.Find(self);
  if (tv && --tv->FRunDepth <= 0) FThreadVars.Delete(self);
}

// A nested run starts with no regions, pending action or exceptions of its own; whatever it
// leaves of them goes when the outer run's come back.
std::unique_ptr<TBinProgState> TBinProg::SaveState() {
  // The value stack, FBase and the frames are not set aside: a nested run goes on above the outer
  // run's values.
  TBinProgThreadVars& tv = ThreadVars();
  auto state = std::make_unique<TBinProgState>();
  state->PC = tv.FPC;
  state->PendingTarget = tv.FPendingTarget;
  state->PendingMode = tv.FPendingMode;
  state->Finals = tv.FFinals.TakeAll();
  state->Trys = tv.FTrys.TakeAll();
  state->Returns = tv.FReturns.TakeAll();
  state->Raising = std::move(tv.FRaising);
  state->Activations = tv.FActivations.TakeAll();
  state->Handled = std::exchange(tv.FHandled, {});
  state->StopPending = std::exchange(tv.FStopPending, false);
  // FStopUnwinding belongs to the whole program but follows this state's FStopPending, so it is
  // cleared here and set again from the restored value in RestoreState.
  FStopUnwinding = false;
  tv.FPendingMode = kPendingNone;
  return state;
}

void TBinProg::RestoreState(std::unique_ptr<TBinProgState> state) {
  if (!state) return;
  TBinProgThreadVars& tv = ThreadVars();
  tv.FPC = state->PC;
  tv.FPendingTarget = state->PendingTarget;
  tv.FPendingMode = state->PendingMode;
  tv.FStopPending = state->StopPending;
  FStopUnwinding = tv.FStopPending;
  tv.FFinals.Restore(std::move(state->Finals));
  tv.FTrys.Restore(std::move(state->Trys));
  tv.FReturns.Restore(std::move(state->Returns));
  tv.FRaising = std::move(state->Raising);
  tv.FActivations.Restore(std::move(state->Activations));
  tv.FHandled = std::move(state->Handled);
  tv.FRethrowing = false;
}

const Instruction* TBinProg::InstructionAt(int32_t pc) const noexcept {
  if (FCode.empty()) return nullptr;
  // Clamping covers the sentinels too: with five records in FCode, -1 gives record 0 and 9 gives
  // record 4.
  return &FCode[static_cast<size_t>(std::clamp<int64_t>(pc, 0, static_cast<int64_t>(FCode.size()) - 1))];
}

Variant* TBinProg::Resolve(int32_t ref) { return Resolve(ThreadVars(), ref); }

// Tests the ranges from the highest base down. With FBase 10, ref -2 is slot 8 and ref 2 is slot
// 12, while kByRefParamBase + 3 reads slot 7 and follows the address held there. A reference
// outside its range gives null, which callers must expect.
Variant* TBinProg::Resolve(TBinProgThreadVars& tv, int32_t ref) noexcept {
  if (ref >= kGlobalRefBase) {
    // Widened to 64 bits so that the arithmetic on references cannot overflow.
    const int64_t g = int64_t{ref} - kGlobalRefBase;
    return g < static_cast<int64_t>(FGlobals.size()) ? &FGlobals[g] : nullptr;
  }
  if (ref >= kByRefParamBase) {
    const int64_t slot = int64_t{tv.FBase} - (ref - kByRefParamBase);
    if (slot < 0 || slot >= tv.FStack.Size()) return nullptr;
    const Variant* holder = tv.FStack.Slot(static_cast<int32_t>(slot));
    // Only an address the machine pushed (an integer of the address kind) is followed.
    if (holder->vt != varInt64 || holder->llVal == 0) return nullptr;
    return reinterpret_cast<Variant*>(static_cast<intptr_t>(holder->llVal));
  }
  const int64_t slot = int64_t{tv.FBase} + ref;
  if (slot < 0 || slot >= tv.FStack.Size()) return nullptr;
  return tv.FStack.Slot(static_cast<int32_t>(slot));
}

int32_t TBinProg::NextWord() { return NextWord(ThreadVars()); }

// Operand words are packed three to a record, in the order Op, A, B, and FPC moves on only after
// the third. Reading four words takes all of one record and the Op of the next, leaving FWordIndex
// at 1 and FPC on that second record.
int32_t TBinProg::NextWord(TBinProgThreadVars& tv) {
  if (tv.FPC < 0 || tv.FPC >= FCodeCount)
    raisePlain(std::string(kInvalidImage) + "operand record outside the code");
  const Instruction& record = FCode[tv.FPC];
  switch (tv.FWordIndex) {
    case 0:
      tv.FWordIndex = 1;
      return record.Op;
    case 1:
      tv.FWordIndex = 2;
      return record.A;
    default:
      tv.FWordIndex = 0;
      ++tv.FPC;
      return record.B;
  }
}

int32_t TBinProg::StackSize() { return ThreadVars().FStack.Size(); }

void TBinProg::RaiseRuntimeError(std::string_view message) { RaiseRuntimeError(ThreadVars(), message); }

// Offers the error to the runner first. If it reports the error as handled, EAbort ends the run
// without a second message; otherwise, or without a runner, ECompilerError carries the position
// and text.
void TBinProg::RaiseRuntimeError(TBinProgThreadVars& tv, std::string_view message) {
  int32_t line = 0, col = 0;
  if (FLoaded && !FCode.empty()) {
    // FPC may be negative or past the end when an error arises, so it is brought into the code
    // before indexing.
    const size_t at = std::min(static_cast<size_t>(std::max(tv.FPC, 0)), FCode.size() - 1);
    line = FCode[at].Line;
    col = FCode[at].Col;
  }
  bool handled = false;
  if (FRunner) {
    automation::ExcepInfoHolder record;
    record.info.bstrDescription = bstrFromUtf8(message);
    FRunner->HandleError(record.info, col, line, handled);
  }
  if (handled) throw rtl::EAbort(std::string(rtl::messageText(rtl::Msg::SOperationAborted)));
  throw ECompilerError(syntaxErrorText(line, col, message));
}

}  // namespace script_vm
