#include "platform/ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ui {
namespace {

TEST(ScriptedPrompter, GivesTheQueuedAnswersThenTheNegativeOne) {
  ScriptedPrompter prompter;
  prompter.queueAnswer(IDOK);
  prompter.queueAnswer(IDYES);
  EXPECT_EQ(prompter.messageBox({"first", "A", Buttons::OKCancel, Icon::Error}), IDOK);
  EXPECT_EQ(prompter.messageBox({"second", "B", Buttons::YesNoCancel, Icon::Question}), IDYES);
  EXPECT_EQ(prompter.messageBox({"third", "C", Buttons::OKCancel, Icon::Error}), IDCANCEL);
  EXPECT_EQ(prompter.pendingAnswers(), 0u);
  std::vector<MessageBoxRequest> shown = prompter.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].text, "second");
  EXPECT_EQ(shown[1].caption, "B");
  EXPECT_EQ(shown[1].buttons, Buttons::YesNoCancel);
  EXPECT_EQ(shown[1].icon, Icon::Question);
}

TEST(ScriptedPrompter, RefusesAnAnswerThatIsNoButtonOfTheBox) {
  ScriptedPrompter prompter;
  prompter.queueAnswer(IDYES);
  EXPECT_THROW(prompter.messageBox({"t", "c", Buttons::OKCancel, Icon::Error}), std::logic_error);
  EXPECT_EQ(prompter.shown().size(), 1u);
}

}  // namespace
}  // namespace ui
