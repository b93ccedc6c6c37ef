// Lines compiled per second: a generated script of routines and assignments, at sizes that
// show whether compile time grows linearly with the script.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script_compiler/hal_compiler.h"

namespace {

// About `lines` lines: one global per routine, then routines of eight lines each with
// parameters, locals and assignments, then a main block that calls every routine.
std::string generatedScript(int64_t lines) {
  const int64_t routines = lines / 10;
  std::string text = "program Generated;\nvar\n";
  for (int64_t i = 0; i < routines; ++i) text += "  g" + std::to_string(i) + ": Integer;\n";
  for (int64_t i = 0; i < routines; ++i) {
    const std::string n = std::to_string(i);
    text += "function F" + n + "(a, b: Integer): Integer;\nvar x, y: Integer;\nbegin\n";
    text += "  x := a + " + n + ";\n  y := b * 2 + x;\n  g" + n + " := x + y;\n";
    text += "  Result := x - y;\nend;\n";
  }
  text += "begin\n";
  for (int64_t i = 0; i < routines; ++i) {
    const std::string n = std::to_string(i);
    text += "  g" + n + " := F" + n + "(" + n + ", 1);\n";
  }
  return text + "end.\n";
}

void CompileGeneratedScript(benchmark::State& state) {
  const std::string source = generatedScript(state.range(0));
  for (auto _ : state) {
    std::vector<uint8_t> image;
    compiler::THalCompiler compiler(source, nullptr, &image);
    compiler.Compile();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["lines/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(CompileGeneratedScript)->Arg(50'000)->Arg(100'000)->Arg(200'000)->Arg(400'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
