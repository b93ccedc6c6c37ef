// Keys, shift states, shortcuts and cursors between the toolkit's numbering and the
// platform's (virtual-key codes, shift-state bits, shortcut words, cursor numbers).
#pragma once

#include <Qt>
#include <QKeySequence>

#include <cstdint>

namespace gui::qt {

// The virtual-key code of a toolkit key; 0 for keys that have none.
uint16_t virtualKeyOf(int key);
uint32_t shiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// A shortcut word: a virtual-key code with $2000 Shift, $4000 Ctrl and $8000 Alt.
QKeySequence shortCutSequence(uint16_t shortCut);
Qt::CursorShape cursorShape(int32_t cursor);

}  // namespace gui::qt
