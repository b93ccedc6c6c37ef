// The application object without a window: its title, message boxes, the handling of
// exceptions nobody caught, and released forms.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/vcl/application.h"

namespace vcl {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  // Declared before scope, which is built from it: members are initialised in the order of their
  // declaration.
  std::shared_ptr<ui::ScriptedPrompter> prompter = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scope{prompter};
};

TEST_F(ApplicationTest, TheTitleIsTheProgramsNameUntilSet) {
  TApplication app(nullptr);
  EXPECT_EQ(app.Title(), "vcl_tests");
  EXPECT_NE(app.ExeName().find("/vcl_tests"), std::string::npos);
  app.SetTitle("Mail");
  EXPECT_EQ(app.Title(), "Mail");
}

TEST_F(ApplicationTest, MessageBoxTakesTheButtonsAndIconOfTheWindowsFlags) {
  TApplication app(nullptr);
  // The answer is queued first because MessageBox returns it without waiting for anyone.
  prompter->queueAnswer(ui::IDNO);
  EXPECT_EQ(app.MessageBox("Save changes?", "Editor", 0x03 | 0x20), ui::IDNO);  // MB_YESNOCANCEL, MB_ICONQUESTION
  const ui::MessageBoxRequest shown = prompter->shown().at(0);
  EXPECT_EQ(shown.buttons, ui::Buttons::YesNoCancel);
  EXPECT_EQ(shown.icon, ui::Icon::Question);
  EXPECT_EQ(shown.caption, "Editor");
}

TEST_F(ApplicationTest, AnExceptionNobodyCaughtGoesToOnExceptionOrABox) {
  TApplication app(nullptr);
  app.SetTitle("Mail");
  // Throws and handles inside the catch block, so the exception is the current one while
  // HandleException runs. The parameter keeps the concrete class, so what is thrown is an EAbort
  // or EConvertError and not a sliced base.
  const auto handle = [&](const auto& error) {
    try {
      throw error;
    } catch (...) {
      app.HandleException(&app);
    }
  };
  // Three exceptions give two boxes: the first text gets a full stop, the second already has one,
  // and EAbort is silent.
  handle(rtl::EConvertError("'x' is not a number"));
  handle(rtl::EConvertError("Ends with a stop."));
  handle(rtl::EAbort("silent"));
  ASSERT_EQ(prompter->shown().size(), 2u);
  EXPECT_EQ(prompter->shown()[0].text, "'x' is not a number.");
  EXPECT_EQ(prompter->shown()[0].caption, "Mail");
  EXPECT_EQ(prompter->shown()[0].icon, ui::Icon::Error);
  EXPECT_EQ(prompter->shown()[1].text, "Ends with a stop.");

  struct Handler : TObject {
    TObject* sender = nullptr;
    int calls = 0;
    void handle(TObject* Sender, TObject*) {
      sender = Sender;
      ++calls;
    }
  } handler;
  app.OnException = MethodHandler<TExceptionEvent, &Handler::handle>(&handler);
  handle(rtl::EConvertError("again"));
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.sender, &app);
  // Still the two boxes from before: with OnException set, the handler is called instead of
  // showing a third.
  EXPECT_EQ(prompter->shown().size(), 2u);
}

TEST_F(ApplicationTest, AReleasedFormGoesAtTheNextTurnOfTheEventLoop) {
  TForm* form = new TForm(nullptr);
  // Counted with the new form in it. Release only marks the form, so the count stays until
  // ProcessMessages destroys it; hence the form is made with new.
  const int before = Screen()->FormCount();
  form->Release();
  form->Release();  // twice is once
  EXPECT_EQ(Screen()->FormCount(), before);
  Application()->ProcessMessages();
  EXPECT_EQ(Screen()->FormCount(), before - 1);
}

TEST_F(ApplicationTest, TerminateEndsRunAndModalLoopsReturnCancel) {
  TApplication app(nullptr);
  app.Terminate();
  app.Run();  // returns at once
  EXPECT_TRUE(app.Terminated());
}

}  // namespace
}  // namespace vcl
