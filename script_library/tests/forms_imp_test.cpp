// FORMS_imp: its names against its table, and the application, the screen and the forms as
// scripts reach them, with boxes answered by the scripted prompter.
#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"
#include "script_component/wrappers.h"
#include "script_library/FORMS_imp.h"
#include "script_library/SYSTEM_imp.h"
#include "script_library/geometry_records.h"
#include "script_library/sysutils_imp.h"
#include "script_library/tests/class_units_script_support.h"
#include "script_library/tests/class_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

// Starts the unit directly, with no script run, since only its names are compared.
class FormsNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { FORMS_imp().start(); }
  void TearDown() override {
    // The units are stopped first, while the engine they registered with is still running.
    // TearDown also runs after a failed assertion, so the next test begins afresh.
    stopStartedUnits();
    rtl::stopEngine();
  }
};

TEST_F(FormsNamesTest, RegistersExactlyTheNamesOfItsTable) {
  std::vector<NameEntry> table = readNameTable("FORMS_imp");
  std::map<std::string, size_t> counts = kindCounts(table);
  // The sizes are fixed here because a name lost from both the table and the unit would still
  // leave the two in agreement.
  EXPECT_EQ(counts["record"], 3u);
  EXPECT_EQ(counts["routine"], 15u);
  EXPECT_EQ(counts["classroutine"], 2u);
  EXPECT_EQ(counts["method"], 56u);
  EXPECT_EQ(counts["event"], 4u);
  EXPECT_EQ(counts["class"], 9u);
  EXPECT_EQ(counts["constant"], 44u);
  EXPECT_EQ(counts["property"], 65u);
  EXPECT_EQ(counts["variable"], 3u);
  expectClassUnitMatches(FORMS_imp(), table);
}

// With the run-time units beside it, for exceptions and freeing objects.
class FormsTest : public LibraryScriptTest {
 protected:
  FormsTest() : LibraryScriptTest({&sysutils_imp(), &FORMS_imp(), &SYSTEM_imp()}) {}
};

TEST_F(FormsTest, TheScreensFormsCannotBeAssignedButItsCursorsCan) {
  // A form made with no owner still joins the screen's list, so the count goes from 1 to 0 when it
  // is freed. The refused assignment must raise an exception the script can catch and leave the
  // first entry as it was. Cursors take any index given here: 5 holds 77 and reads back,
  // independent of Screen.Cursor.
  EXPECT_EQ(run("var f: TForm;\n"
                "begin\n"
                "  f := TForm.CreateNew(nil);\n"
                "  Writeln(Screen.FormCount, ' ', Screen.Forms[0] = f, ' ', Screen.CustomForms[0] = f);\n"
                "  Screen.Cursors[5] := 77;\n"
                "  Screen.Cursor := -11;\n"
                "  Writeln(Screen.Cursors[5], ' ', Screen.Cursor);\n"
                "  try\n"
                "    Screen.Forms[0] := nil;\n"
                "  except\n"
                "    Writeln('refused');\n"
                "  end;\n"
                "  Writeln(Screen.Forms[0] = f);\n"
                "  f.Free;\n"
                "  Writeln(Screen.FormCount);\n"
                "end."),
            "1 True True\n77 -11\nrefused\nTrue\n0\n");
}

TEST_F(FormsTest, TheApplicationsTitleNameStateAndBoxes) {
  // IDRETRY is 4, the number MessageBox returns to the script. It can be pressed because the flags
  // value 5 asks for Retry and Cancel.
  prompter->queueAnswer(ui::IDRETRY);
  // Terminate only sets the flag: the script carries on, reads Terminated as True and can still
  // change HintPause. The title is first checked for being non-empty, then replaced, and no main
  // form exists at any point here.
  EXPECT_EQ(run("begin\n"
                "  Writeln(Application.Title <> '', ' ', Application.Terminated);\n"
                "  Application.Title := 'Mailer';\n"
                "  Writeln(Application.Title, ' ', Pos('script_library_tests', Application.ExeName) > 0);\n"
                "  Writeln(Application.MessageBox('Again?', 'Disk', 5));\n"
                "  Application.ProcessMessages;\n"
                "  Application.Terminate;\n"
                "  Writeln(Application.Terminated, ' ', Application.MainForm = nil);\n"
                "  Application.HintPause := 900;\n"
                "  Writeln(Application.HintPause);\n"
                "end."),
            "True False\nMailer True\n4\nTrue True\n900\n");
  ASSERT_EQ(prompter->shown().size(), 1u);
  EXPECT_EQ(prompter->shown()[0].caption, "Disk");
  EXPECT_EQ(prompter->shown()[0].buttons, ui::Buttons::RetryCancel);
}

TEST_F(FormsTest, HandleExceptionShowsTheExceptionTheScriptIsHandling) {
  // Four cases in turn: HandleException finds the exception being handled without being passed it,
  // ShowException is given it through ExceptObject, Abort's exception makes no box, and a call
  // outside any except part does nothing. Reaching 'done' shows that none of them raised a new
  // exception.
  EXPECT_EQ(run("begin\n"
                "  Application.Title := 'Mailer';\n"
                "  try\n"
                "    raise (EConvertError.Create('Bad number'));\n"
                "  except\n"
                "    Application.HandleException(nil);\n"
                "  end;\n"
                "  try\n"
                "    StrToInt('x');\n"
                "  except\n"
                "    Application.ShowException(ExceptObject);\n"
                "  end;\n"
                "  try\n"
                "    Abort;\n"
                "  except\n"
                "    Application.HandleException(nil);\n"
                "  end;\n"
                "  Application.HandleException(nil);\n"
                "  Writeln('done');\n"
                "end."),
            "done\n");
  std::vector<ui::MessageBoxRequest> shown = prompter->shown();
  // Stops here on a wrong count, as both entries are read by index below.
  ASSERT_EQ(shown.size(), 2u) << "Abort is silent, and outside an except part there is nothing to handle";
  // The text was raised without a full stop and is shown with one.
  EXPECT_EQ(shown[0].text, "Bad number.");
  // The caption follows the title the script set at its start.
  EXPECT_EQ(shown[0].caption, "Mailer");
  EXPECT_EQ(shown[0].icon, ui::Icon::Error);
  // A native error's exception object is of its class, with its text alone.
  EXPECT_EQ(shown[1].text, "'x' не является целым числом.");
}

TEST_F(FormsTest, ApplicationAndScreenTakeOnlyTheirOwnObjects) {
  // Assigning each object to itself is accepted without effect, while nil is refused and
  // Application stays usable. The message is searched with Pos, since ExceptionMessage can hold
  // more than the bare text. The doubled quote in the script is one apostrophe.
  EXPECT_EQ(run("begin\n"
                "  Ctl3DBtnWndProc := 1234;\n"
                "  Writeln(Ctl3DBtnWndProc);\n"
                "  Application := Application;\n"
                "  Screen := Screen;\n"
                "  try\n"
                "    Application := nil;\n"
                "  except\n"
                "    Writeln(Pos('TApplication is the library''s own object', ExceptionMessage) > 0);\n"
                "  end;\n"
                "  Writeln(Application <> nil);\n"
                "end."),
            "1234\nTrue\nTrue\n");
}

// The form stays enabled throughout, and handing the same list to EnableTaskWindows twice must do
// no harm. Fields of a new THintInfo that were not set read as nil. ValidParentForm raises where
// GetParentForm just returns nil, and its message carries the class name on a line of its own.
TEST_F(FormsTest, TheFormsRoutinesAndRecords) {
  // Mouse flags 4, 8 and 1 are Shift, Control and the left button; as elements of the shift set
  // they are 1, 4 and 8, together 13. Bit 29 of the key data, $20000000, means Alt, which is
  // element 1 and so prints 2. In '&&File' the pair stands for a plain ampersand, so F is no
  // accelerator there.
  EXPECT_EQ(run("var f: TForm; list: Pointer; h: THintInfo;\n"
                "begin\n"
                "  Writeln(KeysToShiftState(4 or 8 or 1), ' ', KeyDataToShiftState($20000000));\n"
                "  Writeln(IsAccel(Ord('F'), '&File'), ' ', IsAccel(Ord('F'), '&&File'));\n"
                "  Writeln(GetParentForm(nil) = nil);\n"
                "  f := TForm.CreateNew(nil);\n"
                "  list := DisableTaskWindows(0);\n"
                "  if f.Enabled then Writeln('enabled');  // a hidden form is no task window\n"
                "  EnableTaskWindows(list);\n"
                "  EnableTaskWindows(list);\n"
                "  if f.Enabled then Writeln('enabled');\n"
                "  f.Free;\n"
                "  InitCtl3D; Subclass3DWnd(0); SetAutoSubClass(True); FreeObjectInstance(nil); DoneCtl3D;\n"
                "  h := THintInfo;\n"
                "  h.HintStr := 'tip';\n"
                "  h.HideTimeout := 300;\n"
                "  Writeln(h.HintStr, ' ', h.HideTimeout, ' ', h.HintControl = nil);\n"
                "  try\n"
                "    ValidParentForm(nil);\n"
                "  except\n"
                "    Writeln(ExceptionMessage);\n"
                "  end;\n"
                "end."),
            "13 2\nTrue False\nTrue\nenabled\nenabled\ntip 300 True\nEInvalidOperation\r\nControl '' has no parent window\n");
}

TEST_F(FormsTest, AFormsRegisteredMembersFromAScript) {
  // Enumerated properties print as numbers, so wsMaximized shows as 2. The value 7 lies outside
  // the type: it raises a range error and WindowState is still 2 afterwards. With no handler set
  // CloseQuery answers True, and Designer takes nil even though it already is nil. The form
  // belongs to Application and is let go with Release at the end.
  EXPECT_EQ(run("var f: TForm;\n"
                "begin\n"
                "  f := TForm.CreateNew(Application);\n"
                "  f.Caption := 'Letters';\n"
                "  f.ModalResult := 6;\n"
                "  f.WindowState := wsMaximized;\n"
                "  f.KeyPreview := True;\n"
                "  Writeln(f.Caption, ' ', f.ModalResult, ' ', f.WindowState, ' ', f.Active);\n"
                "  Writeln(f.Canvas = nil, ' ', f.Designer = nil, ' ', f.MDIChildCount, ' ', f.CloseQuery);\n"
                "  f.Designer := nil;\n"
                "  try\n"
                "    f.WindowState := 7;\n"
                "  except\n"
                "    Writeln(Pos('Range', ExceptionMessage) > 0, ' ', f.WindowState);\n"
                "  end;\n"
                "  f.Release;\n"
                "end."),
            "Letters 6 2 False\nTrue True 0 True\nTrue 2\n");
}

TEST_F(FormsTest, ADataModulesDesignPlacesArePoints) {
  // Declared before its wrapper's holder, so the wrapper is released while the module still
  // exists.
  vcl::TDataModule module(nullptr);
  VariantHolder m;
  sc::VarFromObject(m.get(), &module);
  VariantHolder offset;
  // The offset arrives as an object with x and y, so the call must have succeeded before pdispVal
  // is read.
  ASSERT_EQ(invoke(m->pdispVal, "DesignOffset", automation::DISPATCH_PROPERTYGET, {}, offset), automation::S_OK);
  EXPECT_EQ(get(offset->pdispVal, "x"), "int:0");
  // The value returned by pointWrapper is a temporary gone at the end of this statement; the
  // holder is what keeps the point for the put that follows.
  VariantHolder point = VariantHolder::adopt(Variant::fromDispatch(pointWrapper({12, -3}).get()));
  EXPECT_EQ(put(m->pdispVal, "DesignSize", {point}), automation::S_OK);
  EXPECT_EQ(module.DesignSize, (vcl::TPoint{12, -3}));
  // A plain number cannot stand in for a point. It is refused before anything is stored, so both
  // coordinates keep 12 and -3.
  EXPECT_NE(put(m->pdispVal, "DesignSize", {num(5)}), automation::S_OK) << "no point";
  EXPECT_EQ(module.DesignSize, (vcl::TPoint{12, -3}));
}

}  // namespace
}  // namespace script_library::testing
