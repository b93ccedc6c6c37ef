// Timers: fire from the event loop of the thread that made them.
#pragma once

#include <memory>

#include "platform/gui/gui_module.h"

namespace gui::qt {

std::unique_ptr<TimerPeer> makeTimerPeer(TimerEvents& events);

}  // namespace gui::qt
