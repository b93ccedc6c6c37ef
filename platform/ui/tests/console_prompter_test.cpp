#include "platform/ui/console_prompter.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ui {
namespace {

struct ConsoleCase {
  const char* name;
  Buttons buttons;
  bool interactive;
  const char* input;
  DialogResult expected;
  const char* output;
};

TEST(ConsolePrompter, ShowsCaptionAndTextAndAsksOnlyATerminalForAChoice) {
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
    std::string text = c.buttons == Buttons::OK ? "Only news" : error;
    EXPECT_EQ(prompter.messageBox({text, "T", c.buttons, Icon::Error}), c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST(ConsolePrompter, LeavesOutAnEmptyCaption) {
  std::istringstream in;
  std::ostringstream out;
  ConsolePrompter prompter(in, out, false);
  EXPECT_EQ(prompter.messageBox({"text\r\n", "", Buttons::OK, Icon::None}), IDOK);
  EXPECT_EQ(out.str(), "text\n\n");
}

// A fresh directory for the chooser to find, removed afterwards.
class ChooserDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "chooser-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "file") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

struct ChooserCase {
  const char* name;
  bool interactive;
  std::string input;
  std::optional<std::string> expected;
  std::string output;
};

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
    EXPECT_EQ(prompter.chooseDirectory({"Pick\r\n", "/start"}), c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(ChooserDir, ConsoleMakesARelativeOrHomeReplyAbsolute) {
  const char* oldHome = std::getenv("HOME");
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
  EXPECT_EQ(again.chooseDirectory({"Where", ""}), (std::filesystem::canonical(dir) / "sub").string());
  std::filesystem::current_path(cwd);
}

struct FileCase {
  const char* name;
  const FileRequest& request;
  bool interactive;
  std::string input;
  std::optional<std::string> expected;
  std::string output;
};

TEST_F(ChooserDir, ConsoleAsksForAFileThatMeetsTheRequest) {
  const std::string file = (dir / "file").string();
  const std::string fresh = (dir / "fresh").string();
  const std::string sub = (dir / "sub").string();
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
    EXPECT_EQ(chosen ? std::optional<std::string>(chosen->files.at(0)) : std::nullopt, c.expected);
    EXPECT_EQ(out.str(), c.output);
  }
}

}  // namespace
}  // namespace ui
