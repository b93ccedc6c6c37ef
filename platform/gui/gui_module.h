// The GUI module's interface: every use of the window toolkit sits behind this table, in a
// shared library loaded on the first need of a window, a box or a timer. Nothing here
// includes the toolkit, so the component model and streaming work without it.
//
// Peers are the toolkit's side of a control, menu or timer. The component owns its peer,
// keeps every setting itself and hands it on; the peer reports what the user did through
// the component's events interface. Everything here runs on the application's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/prompter.h"

namespace gui {

// Changed whenever the table changes, so that a module of another build is refused.
inline constexpr int kModuleInterfaceVersion = 6;

struct Rect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct FontSpec {
  std::string Name;
  int32_t PixelHeight = 11;  // of the characters, without internal leading
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  uint32_t Rgb = 0;  // 0xRRGGBB
};

// The bits of a shift state, numbered as its set's elements (ssShift = 0 ... ssDouble = 6).
enum ShiftBits : uint32_t {
  kShift = 1, kAlt = 2, kCtrl = 4, kLeftButton = 8, kRightButton = 16, kMiddleButton = 32, kDouble = 64
};
enum class MouseButton : int32_t { Left, Right, Middle };

// The kinds of control the module makes; forms have a peer type of their own.
enum class ControlKind : uint8_t {
  Container,  // a plain parent of other controls (tab sheets, custom controls)
  ScrollBox, Panel, GroupBox, Label, Button, SpeedButton, CheckBox, RadioButton,
  Edit, Memo, ListBox, ComboBox, Image, StatusBar, PageControl
};

struct StatusPanelSpec {
  std::string Text;
  int32_t Width = 50;
  int32_t Alignment = 0;  // taLeftJustify, taRightJustify, taCenter
};

// What a control's widget tells its component.
class ControlEvents {
 public:
  virtual void clicked() = 0;
  virtual void doubleClicked() = 0;
  virtual void textChanged(std::string_view text) = 0;  // by the user: edits, memos, combo boxes
  virtual void selectionChanged(int32_t index) = 0;     // lists, combo boxes, tabs
  virtual void checkChanged(int32_t state) = 0;         // 0 unchecked, 1 checked, 2 greyed
  // Key is a virtual-key code; setting it to 0 swallows the key.
  virtual void keyDown(uint16_t& key, uint32_t shift) = 0;
  virtual void keyUp(uint16_t& key, uint32_t shift) = 0;
  // A typed character; setting it to 0 swallows it, another value types that one.
  virtual void keyPress(char& key) = 0;
  virtual void mouseDown(MouseButton button, uint32_t shift, int32_t x, int32_t y) = 0;
  virtual void mouseUp(MouseButton button, uint32_t shift, int32_t x, int32_t y) = 0;
  virtual void mouseMove(uint32_t shift, int32_t x, int32_t y) = 0;
  virtual void focusChanged(bool focused) = 0;
  // Windows: the client area the window system or the user gave, and where the frame went.
  virtual void resized(int32_t clientWidth, int32_t clientHeight) = 0;
  virtual void moved(int32_t left, int32_t top) = 0;
  // Windows: the user asked to close; the window stays until its component decides.
  virtual void closeRequested() = 0;
  virtual void activeChanged(bool active) = 0;

 protected:
  ~ControlEvents() = default;
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;

  // The parent's client area holds the control; nil makes it a top-level window.
  virtual void setParent(ControlPeer* parent) = 0;
  // Relative to the parent's client area; for windows the frame's place and the client size.
  virtual void setBounds(const Rect& bounds) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setText(std::string_view text) = 0;  // caption or contents, UTF-8, "\r\n" breaks
  virtual void setFont(const FontSpec& font) = 0;
  virtual void setColor(std::optional<uint32_t> rgb) = 0;  // nothing: the style's own colour
  virtual void setCursor(int32_t cursor) = 0;              // a cursor number (crDefault = 0, ...)
  virtual void setHint(std::string_view hint) = 0;          // empty: no tool tip
  virtual void setFocus() = 0;
  virtual bool focused() = 0;
  virtual void bringToFront() = 0;
  virtual void sendToBack() = 0;
  virtual void repaint() = 0;
  // Where a client point of the control is on the screen.
  virtual std::pair<int32_t, int32_t> clientToScreen(int32_t x, int32_t y) = 0;
  // The size the contents want (a label's text in its font), for controls that size to it.
  virtual std::pair<int32_t, int32_t> preferredSize() = 0;
  // The toolkit's widget, as the window handle the control hands out.
  virtual void* nativeHandle() = 0;
  // Whether Tab stops here; a control Tab passes over still takes the focus when clicked.
  virtual void setTabStop(bool tabStop) = 0;

  // The settings of particular kinds; a kind ignores those it has no use for.
  virtual void setAlignment(int32_t horizontal, int32_t vertical) = 0;  // ta..., tl...
  virtual void setWordWrap(bool wrap) = 0;
  virtual void setReadOnly(bool readOnly) = 0;
  virtual void setMaxLength(int32_t length) = 0;  // 0: no limit
  virtual void setPasswordChar(char c) = 0;       // 0: shown as typed
  virtual void setPlaceholderText(std::string_view text) = 0;  // shown greyed while empty
  virtual void setScrollBars(int32_t scrollBars) = 0;  // ssNone, ssHorizontal, ssVertical, ssBoth
  virtual void setSelection(int32_t start, int32_t length) = 0;  // in characters
  virtual std::pair<int32_t, int32_t> selection() = 0;
  virtual void setChecked(int32_t state) = 0;
  virtual void setFlat(bool flat) = 0;
  virtual void setDefault(bool isDefault) = 0;
  virtual void setItems(const std::vector<std::string>& items) = 0;
  virtual void insertItem(int32_t index, std::string_view text) = 0;
  virtual void deleteItem(int32_t index) = 0;
  virtual void setItemIndex(int32_t index) = 0;  // -1: none
  virtual void setMultiSelect(bool multi) = 0;
  virtual void setItemSelected(int32_t index, bool selected) = 0;
  virtual bool itemSelected(int32_t index) = 0;
  virtual void setComboStyle(int32_t style) = 0;  // csDropDown, csSimple, csDropDownList, ...
  virtual void setFrame(int32_t outer, int32_t inner, int32_t bevelWidth, int32_t borderWidth, bool single) = 0;
  virtual void setPicture(std::string_view data, bool stretch, bool center) = 0;  // file bytes
  virtual void setPanels(const std::vector<StatusPanelSpec>& panels, bool simple, std::string_view simpleText) = 0;
  virtual void setTabs(const std::vector<std::string>& tabs, int32_t index) = 0;
  virtual void setScrollRange(int32_t width, int32_t height) = 0;
};

class MenuPeer;

class FormPeer : public virtual ControlPeer {
 public:
  // bsNone ... bsSizeToolWin; the border icons as their set's bits.
  virtual void setBorderStyle(int32_t style, uint32_t icons) = 0;
  virtual void setWindowState(int32_t state) = 0;  // wsNormal, wsMinimized, wsMaximized
  virtual void setStayOnTop(bool onTop) = 0;
  // While modal, the other windows of the application take no input.
  virtual void setModal(bool modal) = 0;
  virtual void activate() = 0;
  virtual bool active() = 0;
  virtual void setMenu(MenuPeer* menu) = 0;  // nil: none
  // The window is owned by (kept in front of, and goes with) the window of the widget a
  // handle names: a widget's handle, or a window's native id, of this application. 0, or a
  // handle that names nothing of ours: no owner.
  virtual void setOwnerWindow(intptr_t handle) = 0;
};

// A part of a line of code in a style of its own, in bytes of the line's UTF-8 text; what it
// does not set keeps the memo's font.
struct StyledSpan {
  int32_t Start = 0, Length = 0;
  uint32_t Rgb = 0;  // 0xRRGGBB
  bool Bold = false, Italic = false;
};

// What a memo edited as code asks of its owner and tells it.
class CodeEditorEvents {
 public:
  // The styled spans of one line (without its break) that begins in stateBefore (0 for the
  // first line, else what the line before returned); returns the state the next begins in.
  virtual int32_t colourLine(std::string_view line, int32_t stateBefore, std::vector<StyledSpan>& spans) = 0;
  // The caret's 0-based line and column, the column in characters.
  virtual void caretMoved(int32_t line, int32_t column) = 0;

 protected:
  ~CodeEditorEvents() = default;
};

// A memo's widget edited as code while this lives: its lines coloured, its caret told, and a
// fixed-pitch font kept (the system's, when the memo's own has none).
class CodeEditorPeer {
 public:
  virtual ~CodeEditorPeer() = default;
  // Clamped to the text, and scrolled into view.
  virtual void placeCaret(int32_t line, int32_t column) = 0;
};

class MenuItemEvents {
 public:
  virtual void clicked() = 0;

 protected:
  ~MenuItemEvents() = default;
};

class MenuItemPeer {
 public:
  virtual ~MenuItemPeer() = default;
  virtual void setCaption(std::string_view caption) = 0;  // "-" is a separator
  virtual void setShortCut(uint16_t shortCut) = 0;        // key code | $2000 Shift | $4000 Ctrl | $8000 Alt
  virtual void setChecked(bool checked) = 0;
  virtual void setRadioItem(bool radio) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setDefault(bool isDefault) = 0;
  virtual void setHint(std::string_view hint) = 0;
  virtual void* nativeHandle() = 0;  // the toolkit's action
};

class MenuPeer {
 public:
  virtual ~MenuPeer() = default;
  // Puts an item at an index of the menu itself (parent nil) or of an item's submenu; an
  // item already placed moves.
  virtual void insertItem(MenuItemPeer& item, MenuItemPeer* parent, int32_t index) = 0;
  virtual void removeItem(MenuItemPeer& item) = 0;
  // Popup menus: shows it at a screen point and returns when it closed.
  virtual void popup(int32_t x, int32_t y) = 0;
  virtual void* nativeHandle() = 0;  // the toolkit's menu bar or menu
};

class TimerEvents {
 public:
  virtual void timeout() = 0;

 protected:
  ~TimerEvents() = default;
};

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // Fires every interval milliseconds while enabled, from the event loop.
  virtual void start(uint32_t interval) = 0;
  virtual void stop() = 0;
};

struct ScreenInfo {
  int32_t Width = 1024, Height = 768;
  int32_t PixelsPerInch = 96;
};

class GuiModule {
 public:
  // Makes the widget application, or adopts the host's; the reason when no display and no
  // offscreen platform can be used (the toolkit would abort the process instead).
  virtual std::optional<std::string> startApplication() = 0;
  // Whether somebody can see and answer a window: not on the headless platforms.
  virtual bool displayUsable() = 0;
  // Widgets may be made and driven only on the application's thread.
  virtual bool onGuiThread() = 0;
  // Ends the application the module made (not a host's), once no window is left: for a
  // process that wants the toolkit's caches freed before it exits (the leak checker).
  virtual void endApplication() = 0;

  // Handles the pending events, after waiting for one when waitForMore is set; whether
  // there was any.
  virtual bool processEvents(bool waitForMore) = 0;
  // Runs the event loop until quitEventLoop.
  virtual void runEventLoop() = 0;
  virtual void quitEventLoop() = 0;
  // Runs task from the event loop, after the events already queued.
  virtual void post(std::function<void()> task) = 0;

  virtual ScreenInfo screen() = 0;
  // The order Tab goes through the controls of one window.
  virtual void setTabOrder(const std::vector<ControlPeer*>& chain) = 0;
  // The families of the fonts installed.
  virtual std::vector<std::string> fontFamilies() = 0;
  virtual void setScreenCursor(int32_t cursor) = 0;  // crDefault: each control's own

  virtual ui::DialogResult messageBox(const ui::MessageBoxRequest& request) = 0;
  virtual int32_t messageDialog(const ui::MessageDialogRequest& request) = 0;
  virtual std::optional<std::string> askText(const ui::TextRequest& request) = 0;
  virtual std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) = 0;
  // The common dialogs; the find dialog stays open after the call and tells its listener.
  virtual std::optional<ui::FileChoice> chooseFile(const ui::FileRequest& request) = 0;
  virtual std::optional<ui::ColorChoice> chooseColor(const ui::ColorRequest& request) = 0;
  virtual std::optional<ui::Font> chooseFont(const ui::FontRequest& request) = 0;
  virtual std::optional<ui::PrintChoice> choosePrinter(const ui::PrintRequest& request) = 0;
  virtual std::optional<ui::PageLayout> choosePageSetup(const ui::PageSetupRequest& request) = 0;
  virtual bool openFindDialog(const ui::FindRequest& request, ui::FindListener listener) = 0;

  virtual std::unique_ptr<FormPeer> createForm(ControlEvents& events) = 0;
  virtual std::unique_ptr<ControlPeer> createControl(ControlKind kind, ControlEvents& events) = 0;
  virtual std::unique_ptr<MenuPeer> createMenu(bool bar) = 0;
  virtual std::unique_ptr<MenuItemPeer> createMenuItem(MenuItemEvents& events) = 0;
  virtual std::unique_ptr<TimerPeer> createTimer(TimerEvents& events) = 0;
  // Nil when the peer is not a memo's; the memo's peer outlives the result.
  virtual std::unique_ptr<CodeEditorPeer> createCodeEditor(ControlPeer& memo, CodeEditorEvents& events) = 0;

 protected:
  ~GuiModule() = default;  // the module's table lives as long as the process
};

}  // namespace gui

// The one symbol the module exports: its table, or nil for another interface version.
extern "C" gui::GuiModule* scriptel_gui_module(int interfaceVersion);
