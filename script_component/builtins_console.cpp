/*
 * Holds the scripts' input and output streams as atomic pointers in the engine context, so they
 * can be swapped while other threads read them.
 */
#include "script_component/builtins_console.h"

#include <atomic>

#include "platform/rtl/engine_context.h"

namespace script_component {

namespace {

// Null stands for the process's stream, which is not a constant to initialise with.
struct ConsoleStreams {
  std::atomic<std::FILE*> input{nullptr};
  std::atomic<std::FILE*> output{nullptr};
};
ConsoleStreams& streams() { return rtl::engine().part<ConsoleStreams>(); }

}  // namespace

std::FILE* scriptInput() noexcept {
  std::FILE* f = streams().input.load(std::memory_order_acquire);
  return f ? f : stdin;
}

std::FILE* scriptOutput() noexcept {
  std::FILE* f = streams().output.load(std::memory_order_acquire);
  return f ? f : stdout;
}

std::FILE* setScriptInput(std::FILE* stream) noexcept {
  // Passing null goes back to the process's stream. The result is never null, so handing it to a
  // later call restores the earlier stream.
  std::FILE* old = streams().input.exchange(stream, std::memory_order_acq_rel);
  return old ? old : stdin;
}

std::FILE* setScriptOutput(std::FILE* stream) noexcept {
  std::FILE* old = streams().output.exchange(stream, std::memory_order_acq_rel);
  return old ? old : stdout;
}

}  // namespace script_component
