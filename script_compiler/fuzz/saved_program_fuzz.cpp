// Reads arbitrary bytes as a saved program: reading and validation must end in the stream
// read error or a program, and what loads is built, run for a bounded time and its first
// names evaluated, as `scriptel run` and `scriptel eval` would.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/rtl/exceptions.h"
#include "script_compiler/fuzz/fuzz_runner.h"
#include "script_compiler/saved_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  size_t position = 0;
  compiler::TLoadedProgram loaded;
  try {
    loaded = compiler::readProgram(stream, position);
  } catch (const rtl::Exception&) {
    return 0;
  }
  if (position > size) __builtin_trap();
  try {
    compiler::fuzz::FuzzRunner runner(*loaded.Compiler, loaded.Image);
    runner.runBounded(std::chrono::milliseconds(5));
    const compiler::TIdentList& idents = loaded.Compiler->Idents();
    for (int32_t i = 0; i < std::min(idents.Count(), 4); ++i)
      runner.evaluate(idents.Name(i), std::chrono::milliseconds(5));
  } catch (const rtl::Exception&) {
    // A damaged image is the machine's error at load.
  }
  return 0;
}
