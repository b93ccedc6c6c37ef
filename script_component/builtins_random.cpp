/*
 * Produces pseudo-random numbers from one 32-bit seed held in the engine context and advanced
 * atomically. Random turns each new seed into a real or an integer, depending on whether it got an
 * argument, and Randomize overwrites the seed from the steady clock.
 */
#include "script_component/builtins_random.h"

#include <atomic>
#include <chrono>

#include "platform/automation/variant_ops.h"
#include "platform/rtl/engine_context.h"
#include "script_component/builtins.h"
#include "script_component/native_adapters.h"

namespace script_component {

using automation::Variant;

namespace {

struct RandSeed {
  std::atomic<uint32_t> value{0};
};
std::atomic<uint32_t>& randSeed() noexcept { return rtl::engine().part<RandSeed>().value; }

// Advances the seed and returns it.
uint32_t nextRandom() noexcept {
  std::atomic<uint32_t>& current = randSeed();
  uint32_t seed = current.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    // Unsigned arithmetic wraps modulo 2^32: seed 0 gives 1, then 0x08088406. When another thread
    // changed the seed first, the failed exchange reloads it and the step is computed again.
    next = seed * 0x08088405u + 1;
  } while (!current.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return next;
}

// Scaling by 2^-32 gives a value from 0 up to but not including 1.
double randomReal() noexcept { return nextRandom() * 0x1p-32; }

// The high half of range times the seed, both taken unsigned, as the platform computes it.
int32_t randomBelow(int32_t range) noexcept {
  // With range 10 and seed 0x80000000 the product is 5 * 2^32, so the result is 5.
  uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(range)) * nextRandom();
  return static_cast<int32_t>(product >> 32);
}

void randomize() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Folds the upper half of the tick count into the lower, so both affect the seed.
  setRandSeed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

Variant random(int32_t argCount, Variant* args) {
  if (argCount == 0) return Variant::fromDouble(randomReal());
  return Variant::fromInt(randomBelow(automation::varToInt32(args[argCount - 1])));
}

}  // namespace

void setRandSeed(uint32_t seed) noexcept { randSeed().store(seed, std::memory_order_relaxed); }

void registerRandomRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "Randomize", &randomize);
  registerRunnerRaw(runnerClass, "Random", &random);
}

}  // namespace script_component
