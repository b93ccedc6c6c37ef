// A form's window: a top-level widget holding the menu bar and the client area.
#pragma once

#include <memory>

#include "platform/gui/qt/qt_peer.h"

namespace gui::qt {

std::unique_ptr<FormPeer> makeFormPeer(ControlEvents& events);

}  // namespace gui::qt
