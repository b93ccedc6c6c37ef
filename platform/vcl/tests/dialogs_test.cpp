// The dialog components asked through the scripted prompter: what they ask, what they make
// of the answer, and a cancel.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/scripted_prompter.h"
#include "platform/vcl/dialogs.h"

namespace vcl {
namespace {

// The scripted prompter is put in place for the length of a test through ScopedPrompter, so a
// dialog's Execute reaches it without being handed one. A test queues answers first, runs the
// dialog, then reads the recorded requests through asked().
class DialogsTest : public ::testing::Test {
 protected:
  std::shared_ptr<ui::ScriptedPrompter> prompter = std::make_shared<ui::ScriptedPrompter>();
  // Built from prompter, so it has to stay declared below it: members are initialised in
  // declaration order.
  ui::ScopedPrompter scope{prompter};
};

// Builds the answer for a file dialog. The filterIndex here counts from 0, while the FilterIndex
// of a dialog counts from 1, so the default of 0 comes back as FilterIndex 1.
ui::FileChoice chose(std::vector<std::string> files, size_t filterIndex = 0) {
  ui::FileChoice choice;
  choice.files = std::move(files);
  choice.filterIndex = filterIndex;
  return choice;
}

TEST_F(DialogsTest, AnOpenDialogAsksWithItsSettingsAndTakesTheFileChosen) {
  TOpenDialog dialog(nullptr);
  dialog.Title = "Open";
  dialog.Filter = "Pas Files|*.pas|Logs|*.log;*.txt";
  // Counted from 1: 2 means "Logs", which the request below carries as index 1.
  dialog.FilterIndex = 2;
  dialog.DefaultExt = "ifs";
  dialog.InitialDir = "/scripts";
  dialog.Options.include(TOpenOption::ofFileMustExist);
  // The only answer queued, so the second Execute further down finds nothing waiting, which counts
  // as a cancel.
  prompter->files.queue(chose({"/scripts/notify.pas"}));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/scripts/notify.pas");
  EXPECT_EQ(dialog.Files()->Count(), 1);
  // The setting of 2 is overwritten by the filter the user ended on: index 0 in the answer gives 1
  // here.
  EXPECT_EQ(dialog.FilterIndex, 1);
  ASSERT_EQ(prompter->files.asked().size(), 1u);
  const ui::FileRequest asked = prompter->files.asked()[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.title, "Open");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[1].name, "Logs");
  // One filter entry may hold several patterns; "*.log;*.txt" is split at the semicolon.
  EXPECT_EQ(asked.filters[1].patterns, (std::vector<std::string>{"*.log", "*.txt"}));
  EXPECT_EQ(asked.filterIndex, 1u);
  EXPECT_EQ(asked.defaultExtension, "ifs");
  EXPECT_EQ(asked.directory, "/scripts");
  EXPECT_TRUE(asked.fileMustExist);
  EXPECT_FALSE(asked.multiple);
  EXPECT_FALSE(asked.showReadOnly);

  // Cancel leaves the file name as it was.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/scripts/notify.pas");
}

TEST_F(DialogsTest, ASaveDialogGivesANameWithoutExtensionTheDefaultOne) {
  struct Case {
    const char* typed;
    const char* defaultExt;
    const char* kept;
  };
  // The default extension is added only where the typed name has none. It may be given with or
  // without its dot, "ifs" and ".txt" both giving a single dot, and an empty one leaves the name
  // as typed.
  const Case cases[] = {
      {"/tmp/letter", "ifs", "/tmp/letter.ifs"},
      {"/tmp/letter.pas", "ifs", "/tmp/letter.pas"},
      {"/tmp/letter", ".txt", "/tmp/letter.txt"},
      {"/tmp/letter", "", "/tmp/letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TSaveDialog dialog(nullptr);
    dialog.DefaultExt = c.defaultExt;
    prompter->files.queue(chose({c.typed}));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), c.kept);
    // The prompter is shared by the passes of the loop and keeps earlier requests, so the one just
    // made is at the back.
    EXPECT_TRUE(prompter->files.asked().back().save);
  }
}

TEST_F(DialogsTest, SeveralFilesComeWithAllowMultiSelect) {
  TOpenDialog dialog(nullptr);
  dialog.Options.include(TOpenOption::ofAllowMultiSelect);
  dialog.Filter = "Text|*.txt|All|*.*";
  prompter->files.queue(chose({"/a.txt", "/b.txt"}, 1));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(prompter->files.asked()[0].multiple);
  // The list text closes each name with a line break, the last one too, and FileName is the first
  // of the files.
  EXPECT_EQ(dialog.Files()->Text(), "/a.txt\r\n/b.txt\r\n");
  EXPECT_EQ(dialog.FileName(), "/a.txt");
  EXPECT_EQ(dialog.FilterIndex, 2);
}

TEST_F(DialogsTest, ColourAndFontDialogsTakeTheChoice) {
  TColorDialog colors(nullptr);
  colors.Color = clRed;
  // Custom colours are kept as Name=hex lines, where the letter gives the slot: ColorA is
  // custom[0], and custom[1] of the answer comes back as ColorB.
  colors.CustomColors()->Add("ColorA=808080");
  ui::ColorChoice blue;
  blue.color = 0xFF0000;  // $00BBGGRR
  blue.custom[1] = 0x00FF00;
  prompter->colors.queue(blue);
  ASSERT_TRUE(colors.Execute());
  EXPECT_EQ(prompter->colors.asked()[0].color, 0x0000FFu);
  EXPECT_EQ(prompter->colors.asked()[0].custom[0], 0x808080u);
  EXPECT_EQ(colors.Color, clBlue);
  EXPECT_EQ(colors.CustomColors()->Values("ColorB"), "00FF00");
  // No second answer is queued, so this is a cancel and must leave the blue chosen before.
  EXPECT_FALSE(colors.Execute());
  EXPECT_EQ(colors.Color, clBlue);

  TFontDialog fonts(nullptr);
  fonts.Options.include(TFontDialogOption::fdEffects);
  ui::Font chosen;
  chosen.face = "Courier New";
  // Sizes cross the prompter in tenths of a point: 120 is size 12, and the 80 in the request below
  // is the size 8 a new dialog's font starts with.
  chosen.pointSize10 = 120;
  // The prompter speaks of weights and the font of styles; 700 has to arrive as fsBold.
  chosen.weight = 700;
  chosen.color = 0x0000FF;
  prompter->fonts.queue(chosen);
  ASSERT_TRUE(fonts.Execute());
  EXPECT_EQ(prompter->fonts.asked()[0].font.pointSize10, 80);
  EXPECT_EQ(fonts.Font()->Name(), "Courier New");
  EXPECT_EQ(fonts.Font()->Size(), 12);
  EXPECT_TRUE(fonts.Font()->Style().contains(TFontStyle::fsBold));
  EXPECT_EQ(fonts.Font()->Color(), clRed);
}

TEST_F(DialogsTest, ThePrintDialogsTakeTheRangeAndCopiesChosen) {
  TPrintDialog print(nullptr);
  print.Options.include(TPrintDialogOption::poPageNums);
  print.MaxPage = 9;
  ui::PrintChoice choice;
  choice.range = ui::PrintRange::Pages;
  choice.fromPage = 2;
  choice.toPage = 4;
  choice.copies = 3;
  prompter->printers.queue(choice);
  ASSERT_TRUE(print.Execute());
  EXPECT_TRUE(prompter->printers.asked()[0].allowPages);
  EXPECT_EQ(print.PrintRange, TPrintRange::prPageNums);
  EXPECT_EQ(print.FromPage, 2);
  EXPECT_EQ(print.ToPage, 4);
  EXPECT_EQ(print.Copies, 3);
  TPrinterSetupDialog setup(nullptr);
  // Nothing is queued, so setup is cancelled, yet its request is still recorded. Both printer
  // dialogs share one list, which puts it at index 1.
  EXPECT_FALSE(setup.Execute());
  EXPECT_TRUE(prompter->printers.asked()[1].setupOnly);
}

TEST_F(DialogsTest, AFindDialogStaysOpenAndFiresItsEventsUntilClosed) {
  struct Listener : TObject {
    std::vector<std::string> log;
    // The text is read from the dialog while the event runs, so the log also shows that the fields
    // were updated before the event fired: "cat" and not the initial "old".
    void find(TObject* sender) { log.push_back("find " + static_cast<TFindDialog*>(sender)->FindText); }
    void replace(TObject* sender) { log.push_back("replace with " + static_cast<TFindDialog*>(sender)->ReplaceText); }
    void close(TObject*) { log.push_back("close"); }
  } listener;
  TReplaceDialog dialog(nullptr);
  dialog.OnFind = MethodHandler<TNotifyEvent, &Listener::find>(&listener);
  dialog.OnReplace = MethodHandler<TNotifyEvent, &Listener::replace>(&listener);
  dialog.OnClose = MethodHandler<TNotifyEvent, &Listener::close>(&listener);
  dialog.FindText = "old";
  using Action = ui::FindEvent::Action;
  // One queued entry is the whole life of one dialog, played in order. The options checked
  // afterwards are what remains after the last event, so frReplaceAll has to survive the Close.
  prompter->findDialogs.queue(std::vector<ui::FindEvent>{
      {Action::FindNext, "cat", "", true, false, true},
      {Action::ReplaceAll, "cat", "dog", false, false, false},
      {Action::Close, "cat", "dog", false, false, false},
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.Options.contains(TFindOption::frReplaceAll));
  EXPECT_FALSE(dialog.Options.contains(TFindOption::frDown));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"find cat", "replace with dog", "close"}));
  EXPECT_EQ(prompter->findDialogs.asked()[0].findWhat, "old");
  EXPECT_TRUE(prompter->findDialogs.asked()[0].replace);
}

TEST_F(DialogsTest, AFindDialogFreedWhileOpenHearsNoMore) {
  // A dialog that keeps reporting after its component went reaches nothing.
  struct Keeper : ui::ScriptedPrompter {
    // Keeps the listener instead of playing a script, so the test decides when the dialog reports.
    ui::FindListener kept;
    bool openFindDialog(const ui::FindRequest&, ui::FindListener listener) override {
      kept = std::move(listener);
      return true;
    }
  };
  auto keeper = std::make_shared<Keeper>();
  ui::ScopedPrompter scoped(keeper);
  auto dialog = std::make_unique<TFindDialog>(nullptr);
  ASSERT_TRUE(dialog->Execute());
  dialog.reset();
  // The component is gone by now. The listener itself lives on in keeper, so the call is valid
  // only if it notices that its dialog was freed.
  keeper->kept(ui::FindEvent{});
}

}  // namespace
}  // namespace vcl
