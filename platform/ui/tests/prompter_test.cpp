/*
 * Tests what the dialog implementations share: the button sets, the line-break conversion, the
 * current prompter and the choice of a default one. Dialogs are answered by a ScriptedPrompter put
 * in place by a ScopedPrompter, so no window or terminal is needed. The default is chosen by
 * environment variables, which ScopedEnv sets for the length of a scope.
 */
#include "platform/ui/prompter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ui/console_prompter.h"
#include "platform/ui/qt_prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/win32/tests/test_support.h"

namespace ui {
namespace {

using win32::testing::ScopedEnv;

// The answers are listed in the order of the buttons, and the comparison depends on that order.
struct ButtonSetCase {
  Buttons buttons;
  std::vector<DialogResult> answers;
  DialogResult negative;
};

TEST(ButtonSets, OfferTheWindowsButtonsInOrderAndANegativeAnswer) {
  // The last row is a number outside the enumeration: it must behave as a plain OK box instead of
  // offering no button.
  const ButtonSetCase cases[] = {
      {Buttons::OK, {IDOK}, IDOK},
      {Buttons::OKCancel, {IDOK, IDCANCEL}, IDCANCEL},
      {Buttons::AbortRetryIgnore, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
      {Buttons::YesNoCancel, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {Buttons::YesNo, {IDYES, IDNO}, IDNO},
      {Buttons::RetryCancel, {IDRETRY, IDCANCEL}, IDCANCEL},
      {static_cast<Buttons>(99), {IDOK}, IDOK},
  };
  for (const ButtonSetCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    std::span<const DialogResult> answers = buttonAnswers(c.buttons);
    EXPECT_EQ(std::vector<DialogResult>(answers.begin(), answers.end()), c.answers);
    EXPECT_EQ(negativeAnswer(c.buttons), c.negative);
  }
}

TEST(LineBreaks, WindowsAndOldMacBreaksBecomeLineFeeds) {
  EXPECT_EQ(withUnixLineBreaks("a\r\n\r\nb"), "a\n\nb");
  EXPECT_EQ(withUnixLineBreaks("a\rb\nc\r"), "a\nb\nc\n");
  // A line feed followed by a carriage return is two breaks, not a reversed pair.
  EXPECT_EQ(withUnixLineBreaks("\n\r"), "\n\n");
  EXPECT_EQ(withUnixLineBreaks(""), "");
}

TEST(CurrentPrompter, IsTheOneSetAndScopesRestoreThePrevious) {
  auto outer = std::make_shared<ScriptedPrompter>();
  auto inner = std::make_shared<ScriptedPrompter>();
  ScopedPrompter outerScope(outer);
  {
    ScopedPrompter innerScope(inner);
    EXPECT_EQ(currentPrompter(), inner);
    inner->queueAnswer(IDRETRY);
    // Goes through the free function, so the answer shows that the innermost scope's prompter is
    // the one used.
    EXPECT_EQ(messageBox("disk not ready", "Drive", Buttons::RetryCancel, Icon::Warning), IDRETRY);
  }
  // The inner scope has ended, but the test still holds the inner prompter and can read what it
  // recorded.
  EXPECT_EQ(currentPrompter(), outer);
  ASSERT_EQ(inner->shown().size(), 1u);
  MessageBoxRequest shown = inner->shown()[0];
  EXPECT_EQ(shown.text, "disk not ready");
  EXPECT_EQ(shown.caption, "Drive");
  EXPECT_EQ(shown.buttons, Buttons::RetryCancel);
  EXPECT_EQ(shown.icon, Icon::Warning);
  EXPECT_TRUE(outer->shown().empty());
}

// Four threads show 50 boxes each, so 200 records must be there and none lost. Nothing is queued,
// so each answer is the negative one, IDNO.
TEST(CurrentPrompter, ServesBoxesFromManyThreads) {
  auto scripted = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(scripted);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int j = 0; j < 50; ++j) EXPECT_EQ(messageBox("t", "c", Buttons::YesNo, Icon::Question), IDNO);
    });
  }
  // The threads are joined before counting, so all their boxes have been recorded.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(scripted->shown().size(), 200u);
}

TEST(DefaultPrompter, IsTheConsoleWithoutAUsableDisplay) {
  // Both display variables are emptied, so that the machine's own desktop does not decide the
  // result.
  ScopedEnv wayland("WAYLAND_DISPLAY", "");
  ScopedEnv display("DISPLAY", "");
  {
    ScopedEnv platform("QT_QPA_PLATFORM", "");
    EXPECT_NE(dynamic_cast<ConsolePrompter*>(makeDefaultPrompter().get()), nullptr);
  }
  // Nobody could answer a dialog on the headless platforms.
  for (const char* headless : {"offscreen", "minimal", "offscreen:fontengine=freetype"}) {
    SCOPED_TRACE(headless);
    ScopedEnv platform("QT_QPA_PLATFORM", headless);
    EXPECT_NE(dynamic_cast<ConsolePrompter*>(makeDefaultPrompter().get()), nullptr);
  }
}

TEST(DefaultPrompter, IsQtWhenADisplayIsConfigured) {
  ScopedEnv platform("QT_QPA_PLATFORM", "");
  ScopedEnv display("DISPLAY", ":0");
  // Only chosen here, never shown: no application is made.
  EXPECT_NE(dynamic_cast<QtPrompter*>(makeDefaultPrompter().get()), nullptr);
}

}  // namespace
}  // namespace ui
