// The visual classes a form file may name, entered into the classes findable by name.
#pragma once

#include <span>

#include "platform/vcl/class_info.h"

namespace vcl {

// Forms, data modules, controls, menus, timers and dialogs.
std::span<const TClass* const> VisualClasses();
// Registers them for this engine (RegisterClass); a second call changes nothing.
void RegisterVisualClasses();

}  // namespace vcl
