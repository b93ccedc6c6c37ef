// Message boxes, the directory chooser and the common dialogs: the calls modelled on the
// Windows message box, folder picker and common dialogs, and the process-wide choice of which
// implementation (Qt, console, scripted) shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/common_dialogs.h"

namespace ui {

// The button sets, numbered as the Windows MB_* values so script-level flags map directly.
enum class Buttons : uint32_t {
  OK = 0,
  OKCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
};

// The icons, numbered as the Windows MB_ICON* values.
enum class Icon : uint32_t {
  None = 0,
  Error = 0x10,
  Question = 0x20,
  Warning = 0x30,
  Information = 0x40,
};

// The answer: the button chosen, numbered as the Windows ID* values.
enum DialogResult : int32_t {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

struct MessageBoxRequest {
  std::string text;     // UTF-8; lines may end in "\r\n" as on Windows
  std::string caption;  // the window title
  Buttons buttons = Buttons::OK;
  Icon icon = Icon::None;
};

// A button of a message dialog: its caption, with "&" before the key that presses it, and
// the answer it gives.
struct DialogButton {
  std::string caption;
  int32_t answer = 0;
};

// A message box with buttons of its own choosing, as the class library's message dialog
// makes them; the answers are the caller's numbers (modal results).
struct MessageDialogRequest {
  std::string text;     // UTF-8; lines may end in "\r\n"
  std::string caption;  // the window title
  Icon icon = Icon::None;
  std::vector<DialogButton> buttons;  // in their order on the dialog
  int32_t defaultButton = 0;          // the index Enter presses; -1 for none
  // The answer when the dialog is closed without a button: Escape, the close box, or nobody
  // there to ask.
  int32_t dismissAnswer = IDCANCEL;
  // The dialog's top-left corner on the screen; nothing centres it.
  std::optional<std::pair<int32_t, int32_t>> position;
};

// A line of text asked for, with the text the edit starts with.
struct TextRequest {
  std::string caption;
  std::string prompt;
  std::string initial;
};

struct DirectoryRequest {
  std::string prompt;   // UTF-8; what the user is asked to choose
  std::string initial;  // the directory to start from; empty for the current one
};

// The answers a button set offers, in the order its buttons appear (the first is the
// default button, as on Windows).
std::span<const DialogResult> buttonAnswers(Buttons buttons);
// The answer given when the box is dismissed without a choice (Escape, no terminal):
// Cancel where there is one, else No, Abort or OK.
DialogResult negativeAnswer(Buttons buttons);
// The text with every "\r\n" and lone "\r" turned into "\n", for displays that break lines so.
std::string withUnixLineBreaks(std::string_view text);

// One way of showing message boxes. Implementations are safe to call from any thread.
class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows the box and waits for the answer, which is always one of the box's buttons.
  virtual DialogResult messageBox(const MessageBoxRequest& request) = 0;
  // Shows a message dialog and waits: the answer of the button pressed, or the request's
  // dismissAnswer. An implementation that has no way to ask answers dismissAnswer.
  virtual int32_t messageDialog(const MessageDialogRequest& request);
  // Asks for a line of text: the text confirmed, or nothing when cancelled (or when there
  // is no way to ask).
  virtual std::optional<std::string> askText(const TextRequest& request);
  // Lets the user pick an existing directory; nothing when the choice was cancelled. An
  // implementation that has no way to ask answers as a cancelled chooser does.
  virtual std::optional<std::string> chooseDirectory(const DirectoryRequest& request);
  // The common dialogs: nothing when cancelled. An implementation that cannot show one
  // answers as a cancelled dialog.
  virtual std::optional<FileChoice> chooseFile(const FileRequest& request);
  virtual std::optional<ColorChoice> chooseColor(const ColorRequest& request);
  virtual std::optional<Font> chooseFont(const FontRequest& request);
  virtual std::optional<PrintChoice> choosePrinter(const PrintRequest& request);
  virtual std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request);
  // Shows the modeless find or replace dialog and returns at once; the listener is told on
  // this thread of each action, the last being Close. False when it cannot be shown.
  virtual bool openFindDialog(const FindRequest& request, FindListener listener);
};

// The implementation in use: the one set last, else (chosen once, on first use) Qt when a
// display is usable and console otherwise.
std::shared_ptr<Prompter> currentPrompter();
// Makes `prompter` current and returns the one it replaces (null if none was chosen yet);
// null goes back to the default choice.
std::shared_ptr<Prompter> setCurrentPrompter(std::shared_ptr<Prompter> prompter);
// The default choice, made afresh.
std::shared_ptr<Prompter> makeDefaultPrompter();

// Shows a box through the current implementation.
DialogResult messageBox(std::string_view text, std::string_view caption, Buttons buttons, Icon icon);

// Show a message dialog and ask for a line of text through the current implementation.
int32_t messageDialog(const MessageDialogRequest& request);
std::optional<std::string> askText(const TextRequest& request);

// Shows the directory chooser through the current implementation.
std::optional<std::string> chooseDirectory(std::string_view prompt, std::string_view initial);

// Show the common dialogs through the current implementation.
std::optional<FileChoice> chooseFile(const FileRequest& request);
std::optional<ColorChoice> chooseColor(const ColorRequest& request);
std::optional<Font> chooseFont(const FontRequest& request);
std::optional<PrintChoice> choosePrinter(const PrintRequest& request);
std::optional<PageLayout> choosePageSetup(const PageSetupRequest& request);
bool openFindDialog(const FindRequest& request, FindListener listener);

// Makes a prompter current for one scope (a test, a command) and restores the previous one.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(std::shared_ptr<Prompter> prompter)
      : previous_(setCurrentPrompter(std::move(prompter))) {}
  ~ScopedPrompter() { setCurrentPrompter(std::move(previous_)); }
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  std::shared_ptr<Prompter> previous_;
};

}  // namespace ui
