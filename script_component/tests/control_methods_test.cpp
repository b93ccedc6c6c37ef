// The class library's public methods from scripts: a form's controls are clicked, focused and
// cleared by name through their wrappers, after every registered member of the same name.
#include <gmock/gmock.h>

#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/native_adapters.h"
#include "script_component/scripter_run.h"
#include "script_component/tests/form_scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::HasSubstr;

// The starting values matter to the tests: Edit2 is hidden so that focusing it fails, and the
// label's caption differs from Edit1's text so that the handler's assignment can be seen. The
// OnClick name must match the procedure in kHandlers.
constexpr const char* kForm =
    "object Form1: TForm1\n"
    "  object Edit1: TEdit\n    Text = 'hello'\n  end\n"
    "  object Edit2: TEdit\n    Visible = False\n  end\n"
    "  object Button1: TButton\n    OnClick = Button1Click\n  end\n"
    "  object Label1: TLabel\n    Caption = 'empty'\n  end\n"
    "end\n";

const std::string kHandlers =
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin Label1.Caption := Edit1.Text; Writeln('clicked ', Sender.Name); end;\n";

class ControlMethodsTest : public FormScripterTest {
 protected:
  // Runs main (the script's main block) with the handlers and the form; the form is left shown.
  TQzScripter* run(const std::string& main) { return RunScriptFile(writeModule("form", kHandlers + main, kForm)); }
};

TEST_F(ControlMethodsTest, AButtonsClickCalledFromTheScriptRunsItsHandler) {
  TQzScripter* s = run("begin\n  Button1.Click;\n  Writeln(Label1.Caption);\nend.");
  ASSERT_NE(s, nullptr);
  // The handler's line comes first and the new caption second, so Click returns only after the
  // handler has finished.
  EXPECT_EQ(output(), "clicked Button1\nhello\n");
  EXPECT_TRUE(prompter->shown().empty());
}

TEST_F(ControlMethodsTest, SetFocusMovesTheFocusToAVisibleControlAndRefusesAHiddenOne) {
  TQzScripter* s = run(
      "procedure FocusBoth;\n"
      "begin\n"
      "  Writeln(Edit1.CanFocus, ' ', Edit2.CanFocus);\n"
      "  Edit1.SetFocus;\n"
      "  try Edit2.SetFocus; except Writeln(ExceptionMessage); end;\n"
      "end;\n"
      "begin end.");
  ASSERT_NE(s, nullptr);
  vcl::TCustomForm* form = s->ModuleForm();
  ASSERT_TRUE(form && form->Visible());
  automation::VariantHolder result;
  // Called after the run because focusing needs a form that is already visible; the script's main
  // block is therefore empty. The failed SetFocus is caught in the script, so the focus stays on
  // Edit1.
  s->CallFunction("FocusBoth", 0, nullptr, result.get());
  EXPECT_EQ(output(), "True False\nEInvalidOperation\r\nCannot focus a disabled or invisible window\n");
  EXPECT_EQ(form->ActiveControl(), part<vcl::TEdit>(form, "Edit1"));
}

TEST_F(ControlMethodsTest, ControlsAreClearedSelectedAndPlacedByTheirMethods) {
  TQzScripter* s = run(
      "begin\n"
      "  Edit1.SelectAll;\n"
      "  Edit2.Text := 'gone';\n"
      "  Edit2.Clear;\n"
      "  Button1.SetBounds(1, 2, 30, 40);\n"
      "  Writeln(Form1.ContainsControl(Label1), ' ', Form1.FindChildControl('Edit2').Name);\n"
      "end.");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(output(), "True Edit2\n");
  vcl::TCustomForm* form = s->ModuleForm();
  EXPECT_EQ(part<vcl::TEdit>(form, "Edit1")->SelText(), "hello");
  EXPECT_EQ(part<vcl::TEdit>(form, "Edit2")->Text(), "");
  // SetBounds and Bounds both take left, top, width and height, so the rectangle runs from (1, 2)
  // to (31, 42).
  EXPECT_EQ(part<vcl::TButton>(form, "Button1")->BoundsRect(), vcl::Bounds(1, 2, 30, 40));
}

// A raw method is a plain function without state of its own, so the count is global and the test
// resets it before use.
int registeredClicks = 0;
automation::Variant registeredClick(TSelfRef, int32_t, automation::Variant*) {
  ++registeredClicks;
  return automation::Variant::empty();
}

TEST_F(ControlMethodsTest, ARegisteredMethodWinsOverTheClassLibrarysOfTheSameName) {
  registeredClicks = 0;
  RegisterRawMethod(vcl::TButton::staticClass(), "Click", &registeredClick);
  TQzScripter* s = run("begin\n  Button1.Click;\nend.");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(registeredClicks, 1);
  EXPECT_EQ(output(), "") << "the button's own Click, and so its handler, is not reached";
}

TEST_F(ControlMethodsTest, AMisspeltMethodIsAnUnknownNameAtItsPlaceInTheScript) {
  // The answer is queued before the run, because the error prompt appears while the script is
  // running.
  prompter->queueAnswer(ui::IDCANCEL);
  run("begin\n  Writeln('before');\n  Button1.Clik;\n  Writeln('after');\nend.");
  // The first line has already written its text, so the unknown name is reported when its
  // statement is reached, not before the script starts.
  EXPECT_EQ(output(), "before\n");
  ASSERT_EQ(prompter->shown().size(), 1u);
  EXPECT_THAT(prompter->shown()[0].text, HasSubstr("Undeclared identifier: Clik\r\n"));
  EXPECT_THAT(prompter->shown()[0].text, HasSubstr(" at Line:5, Char:15. "));
}

}  // namespace
}  // namespace script_component::testing
