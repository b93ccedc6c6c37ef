#include "script_compiler/fuzz/fuzz_runner.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"

namespace compiler::fuzz {

using namespace automation;

namespace {

// One thread for every run of the process: once the armed run outlasts its deadline it sets
// the program's stop flag, again every millisecond (a nested run clears it when it starts),
// until disarmed; a stop takes effect after the current instruction, as a host's would.
class Watchdog {
 public:
  // Never destroyed: its thread waits on it until the process is gone.
  static Watchdog& instance() {
    static Watchdog* const watchdog = new Watchdog;
    return *watchdog;
  }
  void arm(script_vm::TBinProg& program, std::chrono::milliseconds deadline) {
    std::lock_guard lock(mutex_);
    program_ = &program;
    due_ = std::chrono::steady_clock::now() + deadline;
    changed_.notify_one();
  }
  void disarm() {
    std::lock_guard lock(mutex_);
    program_ = nullptr;
  }

 private:
  Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }
  void watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!program_) {
        changed_.wait(lock);
      } else if (std::chrono::steady_clock::now() < due_) {
        changed_.wait_until(lock, due_);
      } else {
        program_->FStopRequested = true;
        changed_.wait_for(lock, std::chrono::milliseconds(1));
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  script_vm::TBinProg* program_ = nullptr;
  std::chrono::steady_clock::time_point due_;
  std::thread thread_;
};

// Disarms the watchdog however the run ends.
struct Armed {
  Armed(script_vm::TBinProg& program, std::chrono::milliseconds deadline) {
    Watchdog::instance().arm(program, deadline);
  }
  ~Armed() { Watchdog::instance().disarm(); }
};

// Evaluations that run script functions that evaluate again nest this deep at most.
constexpr int kMaxEvaluationDepth = 8;

}  // namespace

ComPtr<CatchAllItem> CatchAllItem::create() { return ComPtr<CatchAllItem>::adopt(new CatchAllItem); }

HRESULT CatchAllItem::GetIDsOfNames(const IID&, const char16_t* const* names, uint32_t count, LCID,
                                    DISPID* ids) {
  if (count == 0) return DISP_E_UNKNOWNNAME;
  uint32_t hash = 2166136261u;
  for (const char16_t* c = names[0]; *c; ++c) hash = (hash ^ (*c | 0x20)) * 16777619u;
  ids[0] = DISPID(hash % 1000 + 1);
  return S_OK;
}

HRESULT CatchAllItem::Invoke(DISPID member, const IID&, LCID, uint16_t flags, DISPPARAMS* params,
                             Variant* result, EXCEPINFO* info, uint32_t*) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return S_OK;
  const uint32_t count = params ? params->cArgs : 0;
  Variant value = Variant::empty();
  switch (member % 8) {
    case 0: break;
    case 1: value = Variant::fromInt(int32_t(count)); break;
    case 2: value = Variant::fromString("item"); break;
    case 3: value = Variant::fromDouble(2.5); break;
    case 4: value = Variant::fromDispatch(this); break;
    case 5:
      if (count > 0) variantCopyInd(value, params->rgvarg[count - 1]);
      break;
    case 6:
      if (info) {
        *info = EXCEPINFO{};
        info->wCode = 9999;
        info->bstrSource = bstrFromUtf8("EFuzz");
        info->bstrDescription = bstrFromUtf8("the item failed");
      }
      return DISP_E_EXCEPTION;
    default: value = Variant::fromBool(true); break;
  }
  if (result) {
    variantClear(*result);
    *result = value;
  } else {
    variantClear(value);
  }
  return S_OK;
}

FuzzRunner::FuzzRunner(const THalCompiler& compiler, std::span<const uint8_t> image)
    : ProgramServices(compiler.Idents()), compiler_(compiler) {
  globals.push_back(ComPtr<IDispatch>(CatchAllItem::create().get()));
  program_ = std::make_unique<script_vm::TBinProg>(image, this);
}

FuzzRunner::~FuzzRunner() = default;

void FuzzRunner::runBounded(std::chrono::milliseconds deadline) {
  Armed armed(*program_, deadline);
  try {
    program_->Run(0, nullptr, 0, nullptr, nullptr);
  } catch (const rtl::Exception&) {
    // Run-time errors are the program's answers.
  } catch (const std::bad_alloc&) {
    // So is running out of memory.
  }
}

void FuzzRunner::evaluate(std::string_view text, std::chrono::milliseconds deadline) {
  Armed armed(*program_, deadline);
  VariantHolder result;
  try {
    evaluateExpression(*this, text, result.get());
  } catch (const rtl::Exception&) {
    // The evaluator's errors and those of the functions it calls.
  }
}

void FuzzRunner::Evaluate(std::string_view text, Variant& result) {
  if (evaluationDepth_ >= kMaxEvaluationDepth) throw rtl::Exception("evaluation nested too deep");
  ++evaluationDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{evaluationDepth_};
  evaluateExpression(*this, text, result);
}

void FuzzRunner::CallFunction(const TIdentListItem& function, Variant* args, int32_t count, Variant& result) {
  const script_vm::TIdentListItem routine = testing::machineEntry(function);
  program_->Run(function.Value, args, count, &routine, &result);
}

}  // namespace compiler::fuzz
