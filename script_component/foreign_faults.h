// Calls into foreign code with its faults caught: a segmentation or bus fault inside such a
// call becomes the platform's access-violation exception on the calling thread, as it does
// for a routine of a dynamic library on the system this was designed for. Faults anywhere
// else keep the behaviour they had.
#pragma once

namespace script_component {

// Runs call(context); a fault inside it raises EAccessViolation.
void runForeign(void (*call)(void* context), void* context);

}  // namespace script_component
