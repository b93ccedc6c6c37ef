/*
 * Opens the common dialogs for real and answers them from code. A call such as chooseFile()
 * returns only when its dialog closes, so a handler is registered with whenShown() before each
 * call and acts on the dialog while the call waits. Handlers note what the dialog showed in local
 * variables, which are checked after the call. The find dialog works differently: its call returns
 * at once, and events arrive later through a callback.
 */
#include "platform/gui/qt/qt_common_dialogs.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "platform/gui/qt/qt_application.h"
#include "platform/gui/tests/qt_test_support.h"

namespace gui::qt {
namespace {

using namespace ui;

class QtCommonDialogsTest : public ::testing::Test {
 protected:
  // Widgets need an application object first; a failed ASSERT in SetUp() keeps the test body from
  // running.
  void SetUp() override { ASSERT_NE(ensureApplication(), nullptr); }
};

TEST_F(QtCommonDialogsTest, FileDialogsShowTheFiltersAndGiveTheChoiceAndFilterBack) {
  std::string start = (std::filesystem::temp_directory_path() / "files-XXXXXX").string();
  // mkdtemp() writes the real name over the XXXXXX in place, so start names the new directory from
  // here on.
  ASSERT_NE(::mkdtemp(start.data()), nullptr);
  const std::string letter = start + "/letter.txt";
  std::ofstream(letter) << "x";
  FileRequest request;
  request.title = "Open a letter";
  request.directory = start;
  request.filters = {{"Everything", {"*"}}, {"Letters", {"*.txt", "*.eml"}}};
  // Filters count from 0, so 1 is "Letters", and the choice gives the index back in the same way.
  request.filterIndex = 1;
  request.fileMustExist = true;
  QString title, filter;
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filter = dialog.selectedNameFilter();
    dialog.selectFile(QString::fromStdString(letter));
    // QFileDialog makes accept() protected, but the call through QDialog is allowed and, being
    // virtual, still runs the file dialog's version.
    static_cast<QDialog&>(dialog).accept();
  });
  std::optional<FileChoice> choice = chooseFile(request);
  EXPECT_EQ(title.toStdString(), "Open a letter");
  EXPECT_EQ(filter.toStdString(), "Letters (*.txt *.eml)");
  ASSERT_TRUE(choice.has_value());
  ASSERT_EQ(choice->files.size(), 1u);
  // Both sides are resolved, so a temporary directory reached through a symbolic link still
  // compares equal.
  EXPECT_EQ(std::filesystem::canonical(choice->files[0]), std::filesystem::canonical(letter));
  EXPECT_EQ(choice->filterIndex, 1u);

  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  // Cancelling gives no choice at all, rather than a choice without files.
  EXPECT_EQ(chooseFile(request), std::nullopt);
  std::filesystem::remove_all(start);
}

TEST_F(QtCommonDialogsTest, ColourAndFontDialogsStartFromTheRequestAndGiveTheChoice) {
  ColorRequest colour;
  colour.color = 0x00336699;  // red 0x99, green 0x66, blue 0x33
  colour.custom[2] = 0x00010203;
  QColor shown;
  whenShown<QColorDialog>([&](QColorDialog& dialog) {
    shown = dialog.currentColor();
    dialog.setCurrentColor(QColor(0, 0, 255));
    dialog.accept();
  });
  std::optional<ColorChoice> chosen = chooseColor(colour);
  EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));
  ASSERT_TRUE(chosen.has_value());
  // Blue sits in the high byte, so QColor(0, 0, 255) comes back as 0x00FF0000.
  EXPECT_EQ(chosen->color, 0x00FF0000u);
  // A custom colour that was not touched in the dialog must survive the round trip.
  EXPECT_EQ(chosen->custom[2], 0x00010203u);

  FontRequest font;
  // Sizes are in tenths of a point: 120 shows as 12.0 in the dialog, and the 14 chosen there comes
  // back as 140.
  font.font = {"Sans", 120, 400, false, false, false, 0x0000FF};
  font.effects = true;
  QFont start;
  whenShown<QFontDialog>([&](QFontDialog& dialog) {
    start = dialog.currentFont();
    QFont larger = dialog.currentFont();
    larger.setPointSize(14);
    dialog.setCurrentFont(larger);
    dialog.accept();
  });
  std::optional<Font> picked = chooseFont(font);
  EXPECT_DOUBLE_EQ(start.pointSizeF(), 12.0);
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->pointSize10, 140);
  EXPECT_FALSE(picked->face.empty());
  EXPECT_EQ(picked->color, 0x0000FFu) << "the colour stays as requested";
}

TEST_F(QtCommonDialogsTest, PrintAndPageSetupDialogsGiveTheirSettingsBack) {
  PrintRequest print;
  print.copies = 3;
  print.allowPages = true;
  print.minPage = 1;
  print.maxPage = 9;
  // Accepted without a change, so the answer must repeat the request's 3 copies. Allowing a page
  // range does not select one: the range stays All.
  whenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.accept(); });
  std::optional<PrintChoice> printed = choosePrinter(print);
  ASSERT_TRUE(printed.has_value());
  EXPECT_EQ(printed->copies, 3);
  EXPECT_EQ(printed->range, PrintRange::All);

  PageSetupRequest page;
  page.layout = {21000, 29700, 2000, 1500, 2000, 1500, true};
  whenShown<QPageSetupDialog>([](QPageSetupDialog& dialog) { dialog.accept(); });
  std::optional<PageLayout> layout = choosePageSetup(page);
  ASSERT_TRUE(layout.has_value());
  // Landscape is told by the flag alone; width and height come back unswapped.
  EXPECT_EQ(layout->paperWidth, 21000);
  EXPECT_EQ(layout->paperHeight, 29700);
  EXPECT_TRUE(layout->landscape);
  EXPECT_EQ(layout->left, 2000);

  whenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(choosePrinter(print), std::nullopt);
}

TEST_F(QtCommonDialogsTest, TheFindDialogStaysOpenAndTellsEachActionThenClose) {
  std::vector<FindEvent> heard;
  FindRequest request;
  request.replace = true;
  request.findWhat = "needle";
  request.matchCase = true;
  // The callback writes to heard after this call has returned, so heard must outlive the dialog.
  ASSERT_TRUE(openFindDialog(request, [&](const FindEvent& e) { heard.push_back(e); }));
  QDialog* dialog = nullptr;
  // No handle is returned, so the dialog is found among the top-level windows by its title,
  // "Replace" for a request with replace set.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(widget); d && d->isVisible() && d->windowTitle() == "Replace") dialog = d;
  ASSERT_NE(dialog, nullptr) << "shown without waiting";
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == "Replace All") button->click();
  dialog->reject();
  // No event loop runs here, so the deferred deletion of the closed dialog has to be sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].action, FindEvent::Action::ReplaceAll);
  EXPECT_EQ(heard[0].findWhat, "needle");
  EXPECT_TRUE(heard[0].matchCase);
  EXPECT_EQ(heard[1].action, FindEvent::Action::Close);
  // The dialog is gone by now, so its pointer is only compared, not dereferenced.
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_NE(widget, dialog) << "gone once closed";
}

}  // namespace
}  // namespace gui::qt
