// Evaluates arbitrary text against a program that has run: globals of every kind, script
// functions with value, var and default parameters, a procedure, declared constants and a
// global item that answers every name. Any text must give a value or one of the errors.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "script_compiler/fuzz/fuzz_runner.h"

namespace {

constexpr std::string_view kProgram = R"(
const Limit = 10; Name = 'fuzz'; Ratio = 0.5;
var i, s, d, a, b, o;
function Add(x, y): Integer; begin Result := x + y end;
function Twice(x: Integer; y: Integer = 2): Integer; begin Result := x * y end;
function Swap(var x, y): Boolean; var t; begin t := x; x := y; y := t; Result := True end;
function Again(t): Integer; begin Evaluate(t); Result := t end;
procedure Touch; begin i := i + 1 end;
begin
  i := 7; s := 'text'; d := 1.25; b := True;
  a := [1, 'two', 3.0];
  o := fuzz;
end.
)";

struct Evaluator {
  std::vector<uint8_t> image;
  compiler::THalCompiler halCompiler{kProgram, nullptr, &image};
  std::unique_ptr<compiler::fuzz::FuzzRunner> runner;
  Evaluator() {
    halCompiler.Compile();
    runner = std::make_unique<compiler::fuzz::FuzzRunner>(halCompiler, image);
    runner->runBounded(std::chrono::milliseconds(1000));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Evaluator evaluator;
  evaluator.runner->evaluate(std::string_view(reinterpret_cast<const char*>(data), size),
                            std::chrono::milliseconds(5));
  return 0;
}
