/*
 * Checks the console versions of the dialogs by feeding replies from a string stream and comparing
 * both the answer and the exact text printed. Most tests walk a table of cases, each with a new
 * prompter and new streams, so no reply or output leaks into the next case. The interactive flag
 * stands for a terminal: without it the input must be left unused and the negative, dismissing or
 * cancelling result given. The tests for directories and files work on a real temporary directory,
 * which the fixture makes and removes.
 */
#include "platform/ui/console_prompter.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ui {
namespace {

// One box and the console session expected of it: input holds the typed lines, and an empty string
// is the end of input rather than an empty line.
struct ConsoleCase {
  const char* name;
  Buttons buttons;
  bool interactive;
  const char* input;
  DialogResult expected;
  const char* output;
};

// The letter in capitals is the answer to Enter: [y/N] for OK and Cancel means y gives IDOK and an
// empty line IDCANCEL. At the end of input a line break is printed after the prompt, since no
// typed Enter has ended that line.
TEST(ConsolePrompter, ShowsCaptionAndTextAndAsksOnlyATerminalForAChoice) {
  // Windows line breaks and non-Latin text: the output must have bare line feeds and leave the
  // UTF-8 bytes as they are.
  const char* error = "Ошибка\r\n\r\nContinue execution?";
  const ConsoleCase cases[] = {
      {"ok box", Buttons::OK, true, "", IDOK, "T\nOnly news\n"},
      {"no terminal answers cancel", Buttons::OKCancel, false, "y\n", IDCANCEL, "T\nОшибка\n\nContinue execution?\n"},
      {"no terminal answers no", Buttons::YesNo, false, "", IDNO, "T\nОшибка\n\nContinue execution?\n"},
      {"yes continues", Buttons::OKCancel, true, "y\n", IDOK, "T\nОшибка\n\nContinue execution? [y/N] "},
      {"enter takes the default", Buttons::OKCancel, true, "\n", IDCANCEL,
       "T\nОшибка\n\nContinue execution? [y/N] "},
      {"end of input", Buttons::OKCancel, true, "", IDCANCEL, "T\nОшибка\n\nContinue execution? [y/N] \n"},
      {"unknown reply asks again", Buttons::YesNoCancel, true, "maybe\n NO \n", IDNO,
       "T\nОшибка\n\nContinue execution? [y/n/C] [y/n/C] "},
      {"keys of abort retry ignore", Buttons::AbortRetryIgnore, true, "i\r\n", IDIGNORE,
       "T\nОшибка\n\nContinue execution? [A/r/i] "},
      {"words are accepted", Buttons::RetryCancel, true, "Retry\n", IDRETRY,
       "T\nОшибка\n\nContinue execution? [r/N] "},
      {"cancel by word", Buttons::YesNoCancel, true, "cancel\n", IDCANCEL,
       "T\nОшибка\n\nContinue execution? [y/n/C] "},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompter prompter(in, out, c.interactive);
    // The box with just an OK button has nothing to ask, so its text is a statement and no key
    // list is expected after it.
    std::string text = c.buttons == Buttons::OK ? "Only news" : error;
    EXPECT_EQ(prompter.messageBox({text, "T", c.buttons, Icon::Error}), c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

// With no caption the output starts at the text, without a blank line in its place. The text's own
// final break is kept and one more is added, hence the two line feeds.
TEST(ConsolePrompter, LeavesOutAnEmptyCaption) {
  std::istringstream in;
  std::ostringstream out;
  ConsolePrompter prompter(in, out, false);
  EXPECT_EQ(prompter.messageBox({"text\r\n", "", Buttons::OK, Icon::None}), IDOK);
  EXPECT_EQ(out.str(), "text\n\n");
}

// A message dialog's buttons as the class library's dialog makes them; 8 and 9 stand for
// answers no message box has.
MessageDialogRequest dialogOf(std::vector<DialogButton> buttons, int32_t dismiss) {
  // The text has a Windows line break, so each case also checks that it is turned into a line
  // feed.
  return {"Save changes?\r\nThe file was edited.", "Confirm", Icon::Question, std::move(buttons), 0, dismiss, {}};
}

// The keys shown come from the captions, with the dismissing button's key in capitals. For
// yesNoCancel dismissed by IDCANCEL that gives [y/n/C], and for toAll dismissed by IDNO it gives
// [y/o/N/a].
TEST(ConsolePrompter, AsksAMessageDialogByItsButtonsKeysOrCaptions) {
  const std::vector<DialogButton> yesNoCancel = {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
  // The mark in "N&o to All" gives it the key o and leaves n to "&No". "Not&&Now" has no marked
  // letter and its first one is taken, so it gets no key in the prompt and can be chosen just by
  // typing its caption, "not&now".
  const std::vector<DialogButton> toAll = {{"&Yes", IDYES}, {"N&o to All", 9}, {"&No", IDNO}, {"&All", 8},
                                           {"Not&&Now", 20}};
  const struct {
    const char* name;
    const std::vector<DialogButton>& buttons;
    int32_t dismiss;
    bool interactive;
    const char* input;
    int32_t expected;
    const char* prompt;  // after the text's last line
  } cases[] = {
      {"no terminal gives the dismiss answer", yesNoCancel, IDCANCEL, false, "y\n", IDCANCEL, ""},
      {"a key", yesNoCancel, IDCANCEL, true, "n\n", IDNO, " [y/n/C] "},
      {"enter dismisses", yesNoCancel, IDCANCEL, true, "\n", IDCANCEL, " [y/n/C] "},
      {"end of input dismisses", yesNoCancel, IDCANCEL, true, "", IDCANCEL, " [y/n/C] \n"},
      {"a caption as a word, asked again after nonsense", yesNoCancel, IDCANCEL, true, "what\n CANCEL\n", IDCANCEL,
       " [y/n/C] [y/n/C] "},
      {"the letter after & and a taken key left to its word", toAll, IDNO, true, "o\n", 9, " [y/o/N/a] "},
      {"a word with spaces", toAll, IDNO, true, "no to all\n", 9, " [y/o/N/a] "},
      {"&& is a plain &", toAll, IDNO, true, "not&now\n", 20, " [y/o/N/a] "},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message, as the checks below are shared by the whole table.
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompter prompter(in, out, c.interactive);
    EXPECT_EQ(prompter.messageDialog(dialogOf(c.buttons, c.dismiss)), c.expected);
    std::string text = "Confirm\nSave changes?\nThe file was edited.";
    // An empty prompt means no question was asked, and the text then ends with a line break
    // instead of the key list.
    EXPECT_EQ(out.str(), text + (*c.prompt ? c.prompt : "\n"));
  }
}

// A lone button leaves no choice, so IDOK comes back at once even on a terminal, and the waiting
// "n" must not count as a reply or bring up a prompt.
TEST(ConsolePrompter, AOneButtonDialogOnlyShowsItsText) {
  std::istringstream in("n\n");
  std::ostringstream out;
  ConsolePrompter prompter(in, out, true);
  EXPECT_EQ(prompter.messageDialog(dialogOf({{"OK", IDOK}}, IDOK)), IDOK);
  EXPECT_EQ(out.str(), "Confirm\nSave changes?\nThe file was edited.\n");
}

// An empty line and the end of input differ: the first accepts the initial text, even an empty
// one, and the second cancels with nullopt. Without a terminal not even the question is printed.
TEST(ConsolePrompter, AsksForALineThatAnEmptyReplyLeavesAtItsInitialText) {
  const struct {
    const char* name;
    bool interactive;
    const char* initial;
    const char* input;
    std::optional<std::string> expected;
    const char* output;
  } cases[] = {
      {"typed", true, "guest", "root\r\n", "root", "Log in\nUser name [guest]: "},
      {"empty keeps the initial text", true, "guest", "\n", "guest", "Log in\nUser name [guest]: "},
      {"nothing to offer", true, "", "\n", "", "Log in\nUser name: "},
      {"end of input cancels", true, "guest", "", std::nullopt, "Log in\nUser name [guest]: \n"},
      {"no terminal cancels", false, "guest", "root\n", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompter prompter(in, out, c.interactive);
    EXPECT_EQ(prompter.askText({"Log in", "User name", c.initial}), c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

// A fresh directory for the chooser to find, removed afterwards.
class ChooserDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "chooser-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the buffer it is given, so pattern must be
    // writable and holds the real path afterwards. On failure the assertion ends the set-up before
    // anything is created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::create_directory(dir / "sub");
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(dir / "file") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// One directory session. The strings are owned here, unlike in the tables of literals, because
// they are built from the temporary directory's path.
struct ChooserCase {
  const char* name;
  bool interactive;
  std::string input;
  std::optional<std::string> expected;
  std::string output;
};

// A refused reply names the path and asks again, so the prompt appears twice in those outputs. The
// accepted path comes back tidied: both "sub/" with blanks around it and "sub/../sub" must give
// the plain path of sub.
TEST_F(ChooserDir, ConsoleAcceptsOnlyAnExistingDirectoryFromATerminal) {
  const std::string sub = (dir / "sub").string();
  const std::string file = (dir / "file").string();
  const std::string ask = "Pick (empty to cancel): ";
  const ChooserCase cases[] = {
      {"no terminal cancels", false, sub + "\n", std::nullopt, ""},
      {"a directory is taken", true, sub + "\n", sub, ask},
      {"blanks and a trailing slash go", true, "  " + sub + "/ \n", sub, ask},
      {"dots are resolved", true, sub + "/../sub\n", sub, ask},
      {"a file is refused, then asked again", true, file + "\n" + sub + "\n", sub,
       ask + "No such directory: " + file + "\n" + ask},
      {"an empty reply cancels", true, "\n", std::nullopt, ask},
      {"end of input cancels", true, "/no/such/dir\n", std::nullopt,
       ask + "No such directory: /no/such/dir\n" + ask + "\n"},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompter prompter(in, out, c.interactive);
    // The prompt's trailing line break must go, so that "(empty to cancel)" follows on the same
    // line.
    EXPECT_EQ(prompter.chooseDirectory({"Pick\r\n", "/start"}), c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

// Changes the process's HOME and working directory, which other tests share, so both are put back
// at the end. The checks are EXPECT rather than ASSERT, so a failed one does not skip the
// restoring.
TEST_F(ChooserDir, ConsoleMakesARelativeOrHomeReplyAbsolute) {
  const char* oldHome = std::getenv("HOME");
  // Copied before HOME is changed, because setenv may invalidate the pointer that getenv returned.
  // Nothing is kept if HOME was not set, and it is then removed again below.
  std::optional<std::string> previous = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  ::setenv("HOME", dir.c_str(), 1);
  std::istringstream in("~/sub\n");
  std::ostringstream out;
  ConsolePrompter prompter(in, out, true);
  EXPECT_EQ(prompter.chooseDirectory({"", ""}), (dir / "sub").string());
  EXPECT_EQ(out.str(), "Directory (empty to cancel): ");
  if (previous) ::setenv("HOME", previous->c_str(), 1);
  else ::unsetenv("HOME");

  std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::istringstream relative("sub\n");
  ConsolePrompter again(relative, out, true);
  // The working directory is reported with symbolic links resolved, so the expected path is made
  // canonical too; otherwise this would fail where the temporary directory is reached through a
  // link.
  EXPECT_EQ(again.chooseDirectory({"Where", ""}), (std::filesystem::canonical(dir) / "sub").string());
  // Leave the directory before TearDown removes it.
  std::filesystem::current_path(cwd);
}

struct FileCase {
  const char* name;
  // Refers to one of the two requests in the test, which must outlive the table.
  const FileRequest& request;
  bool interactive;
  std::string input;
  std::optional<std::string> expected;
  std::string output;
};

// Opening needs an existing file that is no directory. Saving adds the extension first and then
// looks for a file to replace: "old" becomes "old.txt", which exists, so the question names the
// full path. In the refused cases the second, empty line ends the session by cancelling.
TEST_F(ChooserDir, ConsoleAsksForAFileThatMeetsTheRequest) {
  const std::string file = (dir / "file").string();
  const std::string fresh = (dir / "fresh").string();
  const std::string sub = (dir / "sub").string();
  // Made here rather than in the fixture, as just the saving cases need a file with the default
  // extension.
  std::ofstream(dir / "old.txt") << "old";
  const std::string old = (dir / "old.txt").string();
  FileRequest open;
  open.title = "Open mail";
  open.fileMustExist = true;
  FileRequest save;
  save.save = true;
  save.confirmOverwrite = true;
  save.defaultExtension = "txt";
  const std::string askOpen = "Open mail (empty to cancel): ";
  const std::string askSave = "Save as (empty to cancel): ";
  const std::string replace = old + " already exists. Replace it? [y/N] ";
  const FileCase cases[] = {
      {"an existing file opens", open, true, file + "\n", file, askOpen},
      {"a missing one is refused", open, true, fresh + "\n\n", std::nullopt,
       askOpen + "No such file: " + fresh + "\n" + askOpen},
      {"a directory is no file", open, true, sub + "\n\n", std::nullopt,
       askOpen + "That is a directory: " + sub + "\n" + askOpen},
      {"a new name gets the default extension", save, true, fresh + "\n", fresh + ".txt", askSave},
      {"replacing refused, then another name", save, true, old + "\nn\n" + fresh + "\n", fresh + ".txt",
       askSave + replace + askSave},
      {"replacing agreed", save, true, dir.string() + "/old\ny\n", old, askSave + replace},
      {"no terminal cancels", save, false, fresh + "\n", std::nullopt, ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    std::ostringstream out;
    ConsolePrompter prompter(in, out, c.interactive);
    std::optional<FileChoice> chosen = prompter.chooseFile(c.request);
    // A cancelled dialog has no choice to look into, so it is mapped to nullopt before comparing;
    // at(0) throws if a choice came back without a file.
    EXPECT_EQ(chosen ? std::optional<std::string>(chosen->files.at(0)) : std::nullopt, c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

}  // namespace
}  // namespace ui
