// The process-wide pseudo-random generator behind Random and Randomize.
#pragma once

#include <cstdint>

#include "platform/vcl/class_info.h"

namespace script_component {

// The generator is the platform's linear congruential one, so a seed gives the platform's
// sequence; Randomize seeds it from the clock.
void setRandSeed(uint32_t seed) noexcept;

void registerRandomRoutines(const vcl::TClass& runnerClass);

}  // namespace script_component
