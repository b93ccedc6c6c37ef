/*
 * Translates keyboard, mouse-button and cursor values between the toolkit's numbering and
 * virtual-key codes, shift bits and cursor numbers. One table serves both directions: incoming key
 * events look a virtual-key code up by toolkit key, and shortcut words look a toolkit key up by
 * code. Letters, digits and function keys are handled by range before the table is searched. The
 * functions keep no state, and a key with no counterpart gives 0 or an empty sequence.
 */
#include "platform/gui/qt/qt_keys.h"

#include "platform/gui/gui_module.h"

namespace gui::qt {
namespace {

// Several toolkit keys may share one code, so the order of the rows matters to shortCutSequence,
// which takes the first row with a code. 0x0D therefore becomes Key_Return, not Key_Enter, and
// 0xBB becomes Key_Equal, not Key_Plus.
struct KeyPair {
  // Needs the full int: the toolkit's codes for keys such as Escape do not fit in 16 bits.
  int qt;
  uint16_t vk;
};

// The keys whose codes are not a letter's or a digit's.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09}, {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Shift, 0x10}, {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12}, {Qt::Key_Pause, 0x13}, {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28}, {Qt::Key_Print, 0x2C}, {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F}, {Qt::Key_Meta, 0x5B}, {Qt::Key_Menu, 0x5D}, {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB}, {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Period, 0xBE}, {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
};

}  // namespace

uint16_t virtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint16_t>(key);  // the same codes
  // Both numberings run without gaps here, so the distance from F1 carries over: F5 gives 0x70 + 4
  // = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(0x70 + (key - Qt::Key_F1));
  for (const KeyPair& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

// Callers with no button state, such as key events, pass Qt::NoButton. The double-click bit is not
// derived here; the mouse relay adds it.
uint32_t shiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  uint32_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= kShift;
  if (modifiers & Qt::AltModifier) shift |= kAlt;
  if (modifiers & Qt::ControlModifier) shift |= kCtrl;
  if (buttons & Qt::LeftButton) shift |= kLeftButton;
  if (buttons & Qt::RightButton) shift |= kRightButton;
  if (buttons & Qt::MiddleButton) shift |= kMiddleButton;
  return shift;
}

// The low byte picks the key and the top bits add modifiers: 0x4053 has the low byte 0x53, 'S',
// and the bit 0x4000, which gives Ctrl+S. A low byte of 0 or an unlisted code gives an empty
// sequence, which leaves an action without a shortcut.
QKeySequence shortCutSequence(uint16_t shortCut) {
  const uint16_t vk = shortCut & 0xFF;
  if (vk == 0) return {};
  int key = 0;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) key = vk;
  else if (vk >= 0x70 && vk <= 0x87) key = Qt::Key_F1 + (vk - 0x70);
  else
    for (const KeyPair& k : kKeys)
      if (k.vk == vk) {
        key = k.qt;
        break;
      }
  if (key == 0) return {};
  int modifiers = 0;
  if (shortCut & 0x2000) modifiers |= Qt::SHIFT;
  if (shortCut & 0x4000) modifiers |= Qt::CTRL;
  if (shortCut & 0x8000) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers);
}

// Some numbers share a shape, so the result cannot be turned back into the number.
Qt::CursorShape cursorShape(int32_t cursor) {
  switch (cursor) {
    case -1: return Qt::BlankCursor;         // crNone
    case -2: return Qt::ArrowCursor;         // crArrow
    case -3: return Qt::CrossCursor;         // crCross
    case -4: return Qt::IBeamCursor;         // crIBeam
    case -5: return Qt::SizeAllCursor;       // crSize
    case -6: return Qt::SizeBDiagCursor;     // crSizeNESW
    case -7: return Qt::SizeVerCursor;       // crSizeNS
    case -8: return Qt::SizeFDiagCursor;     // crSizeNWSE
    case -9: return Qt::SizeHorCursor;       // crSizeWE
    case -10: return Qt::UpArrowCursor;      // crUpArrow
    case -11: return Qt::WaitCursor;         // crHourGlass
    case -12: return Qt::DragCopyCursor;     // crDrag
    case -13: return Qt::ForbiddenCursor;    // crNoDrop
    case -14: return Qt::SplitHCursor;       // crHSplit
    case -15: return Qt::SplitVCursor;       // crVSplit
    case -16: return Qt::DragCopyCursor;     // crMultiDrag
    case -17: return Qt::BusyCursor;         // crSQLWait
    case -18: return Qt::ForbiddenCursor;    // crNo
    case -19: return Qt::BusyCursor;         // crAppStart
    case -20: return Qt::WhatsThisCursor;    // crHelp
    case -21: return Qt::PointingHandCursor; // crHandPoint
    case -22: return Qt::SizeAllCursor;      // crSizeAll
    default: return Qt::ArrowCursor;         // crDefault and numbers nobody registered
  }
}

}  // namespace gui::qt
