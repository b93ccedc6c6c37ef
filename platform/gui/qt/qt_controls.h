// The standard controls' widgets, one peer class per kind.
#pragma once

#include <memory>

#include "platform/gui/qt/qt_peer.h"

namespace gui::qt {

std::unique_ptr<ControlPeer> makeControlPeer(ControlKind kind, ControlEvents& events);

// A caption's '&' marks the next character as the accelerator, "&&" is an ampersand; a
// widget that shows no accelerators gets the text without the marks.
QString withoutAccelerators(std::string_view caption);

}  // namespace gui::qt
