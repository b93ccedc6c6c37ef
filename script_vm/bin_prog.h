// The compiled program (TBinProg) and the execution state each thread runs it with.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_vm/argument_list.h"
#include "script_vm/call_site_cache.h"
#include "script_vm/opcodes.h"
#include "script_vm/prepared_code.h"
#include "script_vm/runner_services.h"
#include "script_vm/vm_stacks.h"

namespace script_vm {

using automation::ComPtr;
using automation::HRESULT;

// An exception a run raised or met: from its raise until the handler that took it ends,
// or until it leaves the run. A raised object is freed with it, as the class library frees
// an exception object once it is handled.
struct TRaisedException {
  TRaisedException() = default;
  TRaisedException(const TRaisedException&) = delete;
  TRaisedException& operator=(const TRaisedException&) = delete;
  ~TRaisedException();

  std::string Message;
  automation::VariantHolder Object;   // the raised object, or the one made for ExceptObject
  ObjectFreer FreeObject = nullptr;   // frees Object's native object; null: not freed
  std::exception_ptr Error;           // the native error, when no object was raised
  const Instruction* Address = nullptr;  // the instruction it arose at
  bool StackOverflow = false;
};
using TRaisedRef = std::shared_ptr<TRaisedException>;

// A pending action for opEndFinally, with the exception a pending raise carries. Opening a
// region sets the pending action aside until that region is over, so a try..finally or a
// with statement inside a finally part does not lose the outer part's action.
struct TPendingState {
  uint8_t Mode = 0;
  int32_t Target = 0;
  TRaisedRef Raising;
};

// One open protected region, pushed by opTry.
struct TFinalInfo {
  int32_t StartPC = 0;
  int32_t Handler = 0;
  int32_t ReturnDepth = 0;
  int32_t StackSize = 0;
  int32_t Base = 0;
  int32_t FrameDepth = 0;
  int32_t DebugDepth = 0;
  int32_t ObjectDepth = 0;  // of the object stack, which a failed call may leave an entry on
  bool IsFinally = false;
  bool GuardsHandler = false;  // the finally region around an except part's statements
  TPendingState Saved;         // the pending action when the region was opened
};

// A finally part being run: its region's saved pending action comes back when it ends.
struct TFinallyActivation {
  int32_t Depth = 0;  // the region count while its statements run
  TPendingState Saved;
};

// An exception an except part has caught and is handling.
struct THandledException {
  TRaisedRef Exception;
  int32_t HandlerPC = 0;
  int32_t Depth = 0;        // the region count while the except part runs
  int32_t GuardDepth = -1;  // the index of its guard region, -1 without one (older programs)
};

// A stack of counted interface references; null entries stand for "no object".
class TInterfaceStack {
 public:
  TInterfaceStack() = default;
  TInterfaceStack(const TInterfaceStack&) = delete;
  TInterfaceStack& operator=(const TInterfaceStack&) = delete;
  ~TInterfaceStack();
  void Push(ComPtr<IDispatch> object) { entries_.push_back(std::move(object)); }
  // The top entry, with its reference.
  ComPtr<IDispatch> Pop();
  bool IsEmpty() const noexcept { return entries_.empty(); }
  int32_t Count() const noexcept { return static_cast<int32_t>(entries_.size()); }
  IDispatch* operator[](int32_t i) noexcept { return entries_[static_cast<size_t>(i)].get(); }

 private:
  std::vector<ComPtr<IDispatch>> entries_;
};

class TBinProgThreadVars {
 public:
  explicit TBinProgThreadVars(std::thread::id thread) : FThreadID(thread) {}

  std::thread::id FThreadID;
  TInterfaceStack FObjects;
  TIntStack FReturns;
  TIntStack FFrames;
  std::string FExceptMessage;
  int32_t FWordIndex = 0;
  int32_t FErrorPC = -1;
  TInterfaceStack FWiths;
  TIntStack FTrys;
  int32_t FPC = 0;
  TEntryStack<TFinalInfo> FFinals;
  int32_t FPendingTarget = 0;
  TVariantStack FStack;
  int32_t FBase = 0;
  std::vector<std::string> FCallNames;
  uint8_t FPendingMode = 0;
  // A stop is being carried out through the finally parts of the run (FFinallyOnStop):
  // leaving the finally part now running resumes the stop.
  bool FStopPending = false;
  // Runs of this state in progress on its thread; a secondary thread's state lives
  // until its outermost run ends.
  int32_t FRunDepth = 0;
  // The exception of the pending raise, or the one being dispatched.
  TRaisedRef FRaising;
  // Set while the machine throws an exception it has already recorded in FRaising.
  bool FRethrowing = false;
  TEntryStack<TFinallyActivation> FActivations;
  std::vector<THandledException> FHandled;
};

// The state an outer run keeps while a nested run of the same program executes.
struct TBinProgState {
  int32_t PC = 0;
  int32_t PendingTarget = 0;
  std::vector<TFinalInfo> Finals;
  std::vector<int32_t> Trys;
  std::vector<int32_t> Returns;
  uint8_t PendingMode = 0;
  TRaisedRef Raising;
  std::vector<TFinallyActivation> Activations;
  std::vector<THandledException> Handled;
  bool StopPending = false;
};

// States of threads other than the main one, sorted by thread id; owns them.
class TBinProgThreadVarList {
 public:
  TBinProgThreadVars* Find(std::thread::id thread) const noexcept;
  TBinProgThreadVars& Add(std::thread::id thread);
  void Delete(std::thread::id thread) noexcept;

 private:
  std::vector<std::unique_ptr<TBinProgThreadVars>> items_;
};

// A flag of the program that also sets its bit in the program's attention word, so that
// the loop looks at one word to see whether anything needs it: after every jump, call,
// return and call by name, and every instruction it runs by the full rules (the records
// between run on: they cannot loop and run no other code).
class AttentionFlag {
 public:
  AttentionFlag(std::atomic<uint32_t>& word, uint32_t bit) noexcept : word_(word), bit_(bit) {}
  AttentionFlag(const AttentionFlag&) = delete;
  AttentionFlag& operator=(const AttentionFlag&) = delete;
  AttentionFlag& operator=(bool on) noexcept {
    if (on) word_.fetch_or(bit_);
    else word_.fetch_and(~bit_);
    return *this;
  }
  bool load() const noexcept { return (word_.load() & bit_) != 0; }
  operator bool() const noexcept { return load(); }

 private:
  std::atomic<uint32_t>& word_;
  uint32_t bit_;
};

// The pending action resumed by opEndFinally.
enum PendingMode : uint8_t { kPendingNone = 0, kPendingJump = 1, kPendingReturn = 2, kPendingRaise = 3 };

class TBinProg {
 public:
  // Builds the program from the image at the start of bytes; errors are reported as
  // run-time errors at line 0, column 0.
  TBinProg(std::span<const uint8_t> image, IRunnerServices* runner);
  TBinProg(const TBinProg&) = delete;
  TBinProg& operator=(const TBinProg&) = delete;
  ~TBinProg();

  // Runs from entry: the main block (entry 0, no routine) or a routine with arguments
  // given last-first.
  void Run(int32_t entry, Variant* args, int32_t argCount, const TIdentListItem* routine,
           Variant* result);
  void RunLoop();
  // Stops the program after `steps` more instructions on any thread (0: no limit).
  void SetStepLimit(int64_t steps);
  // Executes one instruction whose record has already been fetched; false ends the loop.
  bool Step(int32_t op, int32_t a, int32_t b);

  TBinProgThreadVars& ThreadVars();
  void AttachThread();
  void DetachThread();
  std::unique_ptr<TBinProgState> SaveState();
  void RestoreState(std::unique_ptr<TBinProgState> state);
  // The value a variable reference denotes on the calling thread, or null.
  Variant* Resolve(int32_t ref);
  Variant* Resolve(TBinProgThreadVars& tv, int32_t ref) noexcept;
  int32_t NextWord();
  int32_t NextWord(TBinProgThreadVars& tv);
  int32_t StackSize();
  [[noreturn]] void RaiseRuntimeError(std::string_view message);
  [[noreturn]] void RaiseRuntimeError(TBinProgThreadVars& tv, std::string_view message);

  // Calls by name (also used by the runner and by external calls).
  void ReadArguments(TBinProgThreadVars& tv, int32_t count, ArgumentList& args);
  void ClearArguments(ArgumentList& args) noexcept;
  void ReportCallError(TBinProgThreadVars& tv, std::string_view name, HRESULT status,
                       EXCEPINFO& record);
  void ReportCallError(std::string_view name, HRESULT status, EXCEPINFO& record) {
    ReportCallError(ThreadVars(), name, status, record);
  }

  const std::vector<Instruction>& Code() const noexcept { return FCode; }
  // The instruction record at a code index, clamped to the code; null without code.
  const Instruction* InstructionAt(int32_t pc) const noexcept;
  const std::vector<std::string>& Names() const noexcept { return FNames; }
  // Names in UTF-16, converted once for GetIDsOfNames.
  const std::u16string& WideName(int32_t index) const { return FWideNames[index]; }

  std::unique_ptr<TBinProgThreadVars> FMainVars;
  int32_t FConstCount = 0;
  int32_t FCodeCount = 0;
  std::vector<Variant> FGlobals;
  std::vector<Variant> FConsts;
  // Code plus two sentinel records, so a skip or fall-through past the end stops cleanly.
  std::vector<Instruction> FCode;
  // The interpreter's form of FCode, one record per code index (prepared_code.h).
  std::vector<PreparedInstruction> FPrepared;
  // One per opCallName and opCallNameNoArgs, numbered by their prepared records.
  std::vector<TCallSiteCache> FCallSites;
  std::vector<std::string> FNames;
  IRunnerServices* FRunner = nullptr;
  std::vector<uint8_t> FImage;
  int32_t FGlobalCount = 0;
  std::mutex FLock;
  TBinProgThreadVarList FThreadVars;
  int32_t FInitEntry = 0;
  // Set while a stop is requested or a debugger is attached (FStopRequested, FDebugging).
  std::atomic<uint32_t> FAttention{0};
  AttentionFlag FStopRequested{FAttention, 1};
  // Set by a host before running: a stop request runs the open finally parts of the run
  // (innermost first, except parts skipped) before the run ends.
  bool FFinallyOnStop = false;
  // Instructions left before the program stops itself as a stop request does; 0: no limit.
  // Counted only while FDebugging is set (SetStepLimit sets it).
  std::atomic<int64_t> FStepsLeft{0};
  std::atomic<bool> FStepLimitReached{false};
  // While a stop runs finally parts, every jump, call and return takes the loop's general
  // path (and so do the records after it), where leaving such a part by a jump or a return
  // resumes the stop.
  AttentionFlag FStopUnwinding{FAttention, 4};
  bool FLoaded = false;
  bool FDestroying = false;
  AttentionFlag FDebugging{FAttention, 2};
  std::atomic<bool> FInitialized{false};  // runs may start on several threads
  int32_t FLastLine = 0;
  int32_t FCurLine = 0;
  std::pair<int32_t, int32_t> FDebugPos{0, 0};  // code indices of the two records
  int32_t FPrevPC = 0;
  IDebuggerHooks* FDebugHooks = nullptr;  // FOnStatement, FOnEnter, FOnLeave, FOnException

 private:
  friend class Interpreter;
  void validateCode() const;
  void runLoop(TBinProgThreadVars& tv);
  bool handleLoopException(TBinProgThreadVars& tv);

  std::vector<std::u16string> FWideNames;
  std::thread::id mainThread_;
};

// The thread on which the library was loaded.
std::thread::id mainThreadId() noexcept;

// The exception that the innermost run on the calling thread is handling (in an except
// part) or unwinding (in a finally part), or null.
TRaisedException* CurrentException() noexcept;

}  // namespace script_vm
