// Compiles arbitrary text and runs what compiles for a bounded time, with one global item
// that answers every name: any input must end in a compile error, a run-time error or a
// finished run, with nothing leaked.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_compiler/fuzz/fuzz_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image;
  compiler::THalCompiler halCompiler(std::string_view(reinterpret_cast<const char*>(data), size),
                                     nullptr, &image);
  try {
    halCompiler.Compile();
  } catch (const rtl::Exception&) {
    return 0;
  }
  compiler::fuzz::FuzzRunner runner(halCompiler, image);
  runner.runBounded(std::chrono::milliseconds(5));
  return 0;
}
