// For tests: looks at and works the toolkit's widgets behind peers' native handles, as a
// user would, without the tests including the toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/gui_module.h"

namespace gui::testing {

// The text a widget shows: an edit's or memo's contents, a button's, label's or group box's
// caption, a window's title.
std::string text(void* widget);
// Relative to the parent; for a window the client area's size and the frame's place.
Rect geometry(void* widget);
bool visible(void* widget);
bool enabled(void* widget);
bool focused(void* widget);
bool checked(void* widget);
// The background the widget's palette gives, 0xRRGGBB.
uint32_t background(void* widget);
int32_t fontPixelSize(void* widget);
bool modal(void* window);

// As the user: a click on a button, text typed into an edit, a memo's text replaced, a row
// of a list or combo box chosen, a window's close box, a key.
void click(void* widget);
void type(void* edit, const std::string& text);
void replaceMemoText(void* memo, const std::string& text);
void chooseRow(void* list, int row);
void closeWindow(void* window);
// The window's client area resized, as the window system or the user would.
void resizeWindow(void* window, int width, int height);
// A key (its virtual-key code: a letter, a digit, Return, Escape, Tab, Back) pressed and
// released, with the character it types (0 for none).
void pressKey(void* widget, uint16_t virtualKey, char character);

// A list's or combo box's rows; a status bar's panels.
int itemCount(void* list);
std::string itemText(void* list, int row);
int currentRow(void* list);

// Menus: the captions of a bar's or menu's entries, an item's submenu entries, its shortcut
// as text ("Ctrl+O"), and a click on it.
std::vector<std::string> menuCaptions(void* menuOrBar);
std::vector<std::string> submenuCaptions(void* action);
std::string shortcutText(void* action);
bool actionChecked(void* action);
void trigger(void* action);

// Memos edited as code: the caret put at a character position, as a click would; a line's
// styled parts as "START+LENGTH #RRGGBB[ bold][ italic]" in characters; whether the font
// is fixed-pitch.
void setCaret(void* memo, int position);
std::vector<std::string> lineFormats(void* memo, int line);
bool fixedPitch(void* widget);
// The window that owns a window, or nil; a shown window's native id (0 when it has none).
void* ownerWindow(void* window);
intptr_t nativeWindowId(void* window);

// The windows shown, and the event loop turned until nothing is left, deferred deletions too.
int visibleWindowCount();
void settle();

}  // namespace gui::testing
