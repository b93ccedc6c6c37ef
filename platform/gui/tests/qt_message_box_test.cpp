/*
 * Checks message boxes, message dialogs and the prompts for a line or a directory. Boxes are
 * tested in two ways: built but not shown, to compare their properties, and shown modally, to
 * compare the answer. A modal call blocks, so the action that presses a button or key is
 * registered with whenShown() beforehand and runs while the box is open. The tests share one
 * application, made by the fixture on first need and deleted after the last test.
 */
#include "platform/gui/qt/qt_message_box.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/gui/qt/qt_application.h"
#include "platform/gui/tests/qt_test_support.h"

namespace gui::qt {
namespace {

using namespace ui;

// The application made on demand lives for the process; ending it before exit lets the
// leak checker see Qt's caches freed.
class ApplicationTeardown : public ::testing::Environment {
 public:
  // With no application made, instance() is null and the delete does nothing.
  void TearDown() override { delete QCoreApplication::instance(); }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it.
const auto* const teardown = ::testing::AddGlobalTestEnvironment(new ApplicationTeardown);

class QtMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(ensureApplication(), nullptr); }
};

// Expects the test run to use the offscreen platform. It can open windows, yet does not count as a
// usable display, because nobody would see them.
TEST_F(QtMessageBoxTest, TheHeadlessTestPlatformIsNoDisplayForTheDefaultChoice) {
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(displayUsable());
  EXPECT_TRUE(onGuiThread());
  // Asking again gives the same application, since Qt allows only one at a time.
  EXPECT_EQ(ensureApplication(), ensureApplication());
}

TEST_F(QtMessageBoxTest, BuildsTheBoxWithIconTitlePlainTextAndButtons) {
  struct Case {
    Buttons buttons;
    Icon icon;
    QMessageBox::StandardButtons standard;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
    QMessageBox::Icon qtIcon;
  };
  // The default is the first button of each set. Escape takes Cancel where there is one, else the
  // refusing button: No for YesNo, Abort for AbortRetryIgnore, and OK when it stands alone.
  const Case cases[] = {
      {Buttons::OK, Icon::None, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
      {Buttons::OKCancel, Icon::Error, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
       QMessageBox::Cancel, QMessageBox::Critical},
      {Buttons::AbortRetryIgnore, Icon::Warning, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
       QMessageBox::Abort, QMessageBox::Abort, QMessageBox::Warning},
      {Buttons::YesNoCancel, Icon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Question},
      {Buttons::YesNo, Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No,
       QMessageBox::Information},
      {Buttons::RetryCancel, Icon::Error, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
       QMessageBox::Cancel, QMessageBox::Critical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    // The text holds tags and CRLF line ends on purpose: the tags must stay as literal characters,
    // and each CRLF must become a single line feed.
    std::unique_ptr<QMessageBox> box =
        buildMessageBox({"<b>Деление на ноль</b>\r\n\r\nContinue execution?", "Ошибка приложения", c.buttons, c.icon});
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Ошибка приложения"));
    EXPECT_EQ(box->text(), QString::fromUtf8("<b>Деление на ноль</b>\n\nContinue execution?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.qtIcon);
    EXPECT_EQ(box->standardButtons(), c.standard);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
    EXPECT_EQ(box->standardButton(box->escapeButton()), c.escapeButton);
    // No button has been pressed, so the answer must be the negative one and not that of the
    // default button.
    EXPECT_EQ(answerOf(*box, c.buttons), negativeAnswer(c.buttons));
  }
}

TEST_F(QtMessageBoxTest, ShowsTheBoxModallyAndReturnsTheButtonChosen) {
  struct Case {
    const char* name;
    Buttons buttons;
    std::function<void(QMessageBox&)> act;
    DialogResult expected;
  };
  auto click = [](QMessageBox::StandardButton which) {
    // The returned handler runs after click() has returned, so it holds the button by value.
    return [which](QMessageBox& box) { box.button(which)->click(); };
  };
  auto escape = [](QMessageBox& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the box, so the test does not depend on which window has the keyboard
    // focus.
    QApplication::sendEvent(&box, &press);
  };
  // The last two uses of Escape differ by button set: with OKCancel it answers IDCANCEL, with
  // YesNo, which has no Cancel, IDNO.
  const Case cases[] = {
      {"ok continues", Buttons::OKCancel, click(QMessageBox::Ok), IDOK},
      {"cancel aborts", Buttons::OKCancel, click(QMessageBox::Cancel), IDCANCEL},
      {"escape cancels", Buttons::OKCancel, escape, IDCANCEL},
      {"escape on yes/no says no", Buttons::YesNo, escape, IDNO},
      {"ignore", Buttons::AbortRetryIgnore, click(QMessageBox::Ignore), IDIGNORE},
      {"enter takes the first button", Buttons::YesNoCancel, [](QMessageBox& box) { box.defaultButton()->click(); },
       IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before showMessageBox(), which does not return until the handler has closed the
    // box.
    whenShown<QMessageBox>(c.act);
    EXPECT_EQ(showMessageBox({"text", "caption", c.buttons, Icon::Question}), c.expected);
  }
}

// A dialog as the class library's message dialog asks for it: its own captions and answers,
// Enter on the default, Escape and the close box on the dismiss answer.
MessageDialogRequest confirmation() {
  // The 1 is the default button's index from 0, so "N&o to All" is the default. The IDCANCEL after
  // it is the answer for a dismissed dialog, and the pair is the position on screen. Answer 9
  // belongs to none of the standard sets, which shows that answers are passed through as given.
  return {"<i>Save</i> changes?\r\nNow", "Confirm", Icon::Question,
          {{"&Yes", IDYES}, {"N&o to All", 9}, {"Cancel", IDCANCEL}}, 1, IDCANCEL, std::pair{40, 30}};
}

TEST_F(QtMessageBoxTest, BuildsAMessageDialogWithTheRequestsOwnButtons) {
  std::unique_ptr<QMessageBox> box = buildMessageDialog(confirmation());
  EXPECT_EQ(box->windowTitle(), "Confirm");
  EXPECT_EQ(box->text(), "<i>Save</i> changes?\nNow");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  QStringList captions;
  for (QAbstractButton* b : box->buttons()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"&Yes", "N&o to All", "Cancel"}));
  EXPECT_EQ(box->defaultButton()->text(), "N&o to All");
  EXPECT_EQ(box->escapeButton()->text(), "Cancel");
  EXPECT_EQ(box->pos(), QPoint(40, 30));
  // The dismiss answer is expected here, not the default button's 9.
  EXPECT_EQ(answerOf(*box, confirmation()), IDCANCEL) << "nothing pressed yet";
}

TEST_F(QtMessageBoxTest, AMessageDialogAnswersWithThePressedButtonsAnswer) {
  auto press = [](const char* caption) {
    // Only the pointer is captured, which is enough because the captions passed in are string
    // literals.
    return [caption](QMessageBox& box) {
      for (QAbstractButton* b : box.buttons())
        if (b->text() == caption) b->click();
    };
  };
  auto key = [](Qt::Key which) {
    return [which](QMessageBox& box) {
      QKeyEvent event(QEvent::KeyPress, which, Qt::NoModifier);
      QApplication::sendEvent(&box, &event);
    };
  };
  // Escape and the close box take different ways into the box, but both must end in the dismiss
  // answer.
  const struct {
    const char* name;
    std::function<void(QMessageBox&)> act;
    int32_t expected;
  } cases[] = {
      {"an answer no box has", press("N&o to All"), 9},
      {"yes", press("&Yes"), IDYES},
      {"escape", key(Qt::Key_Escape), IDCANCEL},
      {"the close box", [](QMessageBox& box) { box.close(); }, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    whenShown<QMessageBox>(c.act);
    EXPECT_EQ(showMessageDialog(confirmation()), c.expected);
  }
}

TEST_F(QtMessageBoxTest, AsksForALineStartingFromTheInitialText) {
  QString label, shownText;
  // The label and the initial text are noted before the text is replaced, since the dialog is gone
  // after the call.
  whenShown<QInputDialog>([&](QInputDialog& dialog) {
    label = dialog.labelText();
    shownText = dialog.textValue();
    dialog.setTextValue("Ольга");
    dialog.accept();
  });
  EXPECT_EQ(askText({"Log in", "User name", "guest"}), "Ольга");
  EXPECT_EQ(label, "User name");
  EXPECT_EQ(shownText, "guest");
  whenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
  // Cancelling gives nullopt and not the initial "guest", so a caller can tell it from an accepted
  // line.
  EXPECT_EQ(askText({"Log in", "User name", "guest"}), std::nullopt);
}

TEST_F(QtMessageBoxTest, ChoosesADirectoryInTheToolkitsDialogTitledWithThePrompt) {
  std::string start = (std::filesystem::temp_directory_path() / "chooser-XXXXXX").string();
  // The name is completed in place; the subdirectory made below it gives the dialog something to
  // choose other than its start.
  ASSERT_NE(::mkdtemp(start.data()), nullptr);
  const std::filesystem::path letters = std::filesystem::path(start) / "letters";
  std::filesystem::create_directory(letters);
  QString title, shownDirectory;
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    shownDirectory = dialog.directory().absolutePath();
    dialog.selectFile(QString::fromStdString(letters.string()));
    static_cast<QDialog&>(dialog).accept();  // public in QDialog, the file dialog's override runs
  });
  std::optional<std::string> chosen = chooseDirectory({"Where do letters go?", start});
  EXPECT_EQ(title.toStdString(), "Where do letters go?");
  EXPECT_EQ(shownDirectory.toStdString(), std::filesystem::canonical(start).string());
  ASSERT_TRUE(chosen.has_value());
  // Compared after resolving both, so a symbolic link or another spelling of the same path does
  // not matter.
  EXPECT_EQ(std::filesystem::canonical(*chosen), std::filesystem::canonical(letters));

  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  // A start directory was given, yet cancelling must not return it as the choice.
  EXPECT_EQ(chooseDirectory({"Cancelled", start}), std::nullopt);
  std::filesystem::remove_all(start);
}

}  // namespace
}  // namespace gui::qt
