// Instructions per second of the interpreter: a pure integer loop, and a loop making one
// call by name per iteration.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_vm/bin_prog.h"
#include "script_vm/program_image.h"

namespace {

using namespace automation;
using namespace script_vm;

class Counter : public DispatchBase {
 public:
  HRESULT GetIDsOfNames(const IID&, const char16_t* const*, uint32_t, LCID, DISPID* ids) override {
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID, const IID&, LCID, uint16_t, DISPPARAMS*, Variant* result, EXCEPINFO*,
                 uint32_t*) override {
    if (result) *result = Variant::fromInt(++count_);
    return S_OK;
  }

 private:
  int32_t count_ = 0;
};

class BenchRunner : public IRunnerServices {
 public:
  IDispatch* FindItem(std::string_view) override { return nullptr; }
  int32_t GlobalItemCount() override { return 1; }
  IDispatch* GlobalItem(int32_t) override { return counter.get(); }
  uint64_t NamesVersion() override { return 1; }
  bool StableNames(int32_t) override { return true; }
  bool HasOnError() override { return false; }
  void OnError(const EXCEPINFO&, int32_t, int32_t, bool&) override {}
  void HandleError(const EXCEPINFO&, int32_t, int32_t, bool&) override {}
  bool UseExceptions() override { return false; }
  void Evaluate(std::string_view, Variant&) override {}
  void LoadUnit(std::string_view) override {}
  void UnloadUnit(std::string_view) override {}
  void CallExternal(const Variant&, Variant*, int32_t) override {}
  const TIdentListItem* Routine(int32_t) override { return nullptr; }
  const void* NativeObject(IDispatch*) override { return nullptr; }

  ComPtr<Counter> counter = ComPtr<Counter>::adopt(new Counter);
};

std::vector<uint8_t> image(const std::vector<Instruction>& code) {
  ImageWriter writer;
  writer.addName("Tick");
  for (const Instruction& ins : code) writer.addInstruction(ins);
  return writer.finish(0, 0);
}

void runLoop(benchmark::State& state, const std::vector<Instruction>& code, int64_t perIteration,
             int64_t iterations) {
  BenchRunner runner;
  TBinProg prog(image(code), &runner);
  prog.FInitialized = true;
  for (auto _ : state) prog.Run(0, nullptr, 0, nullptr, nullptr);
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(perIteration * iterations + 4), benchmark::Counter::kIsIterationInvariantRate);
}

constexpr int32_t kIterations = 10'000'000;
constexpr int32_t kCalls = 1'000'000;

// sum := sum + i; inc(i) until i > N: four instructions per iteration.
void IntegerLoop(benchmark::State& state) {
  const std::vector<Instruction> code = {
      {2, -1, opEnterFrame, 0, 0},
      {0, 0, opLoadInt, 0, 0},
      {1, 0, opLoadInt, 0, 0},
      {1, 0, opAdd, 0, 0},
      {0, 0, opInc, 0, 0},
      {0, kIterations - 1, opSkipIfGreaterImm, 0, 0},
      {3, 0, opJump, 0, 0},
      {0, 0, opReturn, 0, 0},
  };
  runLoop(state, code, 4, kIterations);
}
BENCHMARK(IntegerLoop)->Unit(benchmark::kMillisecond);

// One call by name (answered by a global item) per iteration: five instructions.
void CallByNameLoop(benchmark::State& state) {
  const std::vector<Instruction> code = {
      {3, -1, opEnterFrame, 0, 0},
      {0, 0, opLoadInt, 0, 0},
      {1, 0, opLoadInt, 0, 0},
      {2, 0, opCallNameNoArgs, 0, 0},
      {0, 0, opPopObject, 0, 0},
      {0, 0, opInc, 0, 0},
      {0, kCalls - 1, opSkipIfGreaterImm, 0, 0},
      {3, 0, opJump, 0, 0},
      {0, 0, opReturn, 0, 0},
  };
  runLoop(state, code, 5, kCalls);
}
BENCHMARK(CallByNameLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
