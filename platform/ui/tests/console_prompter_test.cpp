#include "platform/ui/console_prompter.h"

#include <gtest/gtest.h>

#include <sstream>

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

}  // namespace
}  // namespace ui
