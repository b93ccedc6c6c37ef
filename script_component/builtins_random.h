// The process-wide pseudo-random generator behind Random and Randomize.
#pragma once

#include <cstdint>

#include "platform/vcl/class_info.h"

namespace script_component {

// The platform's linear congruential generator, so a seed gives the platform's sequence.
void setRandSeed(uint32_t seed) noexcept;
uint32_t nextRandom() noexcept;  // advances and returns the seed
double randomReal() noexcept;    // in [0, 1)
int32_t randomBelow(int32_t range) noexcept;

void registerRandomRoutines(const vcl::TClass& runnerClass);

}  // namespace script_component
