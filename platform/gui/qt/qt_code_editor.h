// Memos edited as code: their lines coloured by their owner, their caret told and placed.
#pragma once

#include <memory>

#include "platform/gui/gui_module.h"

namespace gui::qt {

// Nil when the peer is not a memo's.
std::unique_ptr<CodeEditorPeer> makeCodeEditor(ControlPeer& memo, CodeEditorEvents& events);

}  // namespace gui::qt
