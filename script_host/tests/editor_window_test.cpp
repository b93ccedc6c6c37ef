// The editor window: its components as designed, each command with the dialogs and boxes
// answered by the scripted prompter, the caret's place, the colouring, and EditPas's modal
// showing owned by the host's window.
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui_loader.h"
#include "platform/gui/testing/widget_probe.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/vcl/application.h"
#include "platform/vcl/ext_ctrls.h"
#include "script_host/editor/edit_pas.h"
#include "script_host/editor/main_form.h"
#include "script_host/library_startup.h"
#include "script_host/tests/host_test_support.h"
#include "script_host/unit_main.h"

namespace script_host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using win32::testing::readFile;
using win32::testing::writeFile;

// The toolkit's caches go with the application the tests made, for the leak checker.
class EndApplication : public ::testing::Environment {
 public:
  // Runs once, after the last test of the program, when the fixtures have already destroyed their
  // forms, so no widget is left to outlive the application.
  void TearDown() override { gui::endApplication(); }
};
::testing::Environment* const kEndApplication = ::testing::AddGlobalTestEnvironment(new EndApplication);

// Gives null for a control without a peer. Two such nulls would compare equal, so a test that
// compares widgets has to make sure that its windows exist first.
void* widgetOf(const vcl::TControl& control) { return control.Peer() ? control.Peer()->nativeHandle() : nullptr; }

// The members' order matters: the prompter and its scope are set up before the constructor's body
// runs and go after the destructor's body, so the form's whole life and the engine's stop take
// place with the scripted answers installed.
class EditorTest : public testing::HostFixture {
 protected:
  // The engine and the toolkit's application come before the form, which is built on both. The
  // current file name is kept outside the form and survives it, so it is cleared here, or one test
  // would start with the file of the test before.
  EditorTest() {
    StartScriptel();
    gui::application();
    SetCurrentFileName("");
    form_ = std::make_unique<TMainForm>(vcl::Application());
  }
  // Takes things down in reverse: the form goes while the engine still runs. Tests that already
  // reset form_ pass through here too, as resetting an empty pointer does nothing.
  ~EditorTest() override {
    form_.reset();
    gui::testing::settle();
    StopScriptel();
  }

  TMainForm& form() { return *form_; }
  std::string memoText() { return form_->Memo1->Lines()->Text(); }
  std::string file(const std::string& name) { return (root() / name).string(); }
  // Queues the answer before the command that will ask. A file dialog that finds no answer queued
  // counts as cancelled, and the tests use that to try the Cancel path.
  void answerFile(const std::string& name) { prompter_->files.queue(ui::FileChoice{{name}}); }
  // Holds the boxes shown since the fixture was made, not just the latest, so the expected counts
  // are totals for the whole test.
  std::vector<ui::MessageBoxRequest> boxes() { return prompter_->shown(); }

  std::shared_ptr<ui::ScriptedPrompter> prompter_ = std::make_shared<ui::ScriptedPrompter>();
  ui::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<TMainForm> form_;
};

TEST_F(EditorTest, TheWindowIsBuiltAsDesigned) {
  TMainForm& f = form();
  EXPECT_EQ(f.Name(), "MainForm");
  EXPECT_EQ(f.Caption(), "Pascal script file editor ");
  EXPECT_EQ(f.BorderStyle(), vcl::TFormBorderStyle::bsToolWindow);
  EXPECT_EQ(f.ClientWidth(), 534);
  EXPECT_EQ(f.ClientHeight(), 244);
  EXPECT_EQ(f.Left(), 345);
  EXPECT_EQ(f.Top(), 176);
  EXPECT_FALSE(f.Scaled);
  EXPECT_EQ(f.ActiveControl(), f.Memo1);
  EXPECT_EQ(f.Menu(), f.MainMenu1);

  vcl::TFont* font = f.Memo1->Font();
  EXPECT_EQ(font->Name(), "Courier New");
  EXPECT_EQ(font->Style(), vcl::TFontStyles{vcl::TFontStyle::fsBold});
  EXPECT_EQ(font->Color(), vcl::clBlue);
  EXPECT_EQ(font->Charset(), vcl::RUSSIAN_CHARSET);
  EXPECT_EQ(font->Height(), -11);
  EXPECT_EQ(f.Memo1->ScrollBars(), vcl::TScrollStyle::ssBoth);
  EXPECT_EQ(memoText(), "");
  // The memo fills what the panel on the right and the status bar below leave.
  EXPECT_EQ(f.Panel1->Align(), vcl::TAlign::alRight);
  EXPECT_EQ(f.Panel1->Width(), 28);
  EXPECT_EQ(f.Panel1->BevelOuter(), vcl::TBevelCut::bvNone);
  EXPECT_EQ(f.Memo1->Left(), 0);
  // The memo gets 506 of the 534 pixels. For the height only the sum with the status bar is
  // checked, so the bar may take whatever height its font gives it.
  EXPECT_EQ(f.Memo1->Width(), 534 - 28);
  EXPECT_EQ(f.Memo1->Height() + f.StatusBar1->Height(), 244);

  // The tops go down in steps of 24, the button's height of 22 and a gap of 2: 4, 28, 52 and on to
  // 124.
  struct Button {
    vcl::TSpeedButton* button;
    const char* name;
    const char* hint;
    int32_t top;
  } buttons[] = {
      {f.SpeedButton0, "SpeedButton0", "New file", 4},   {f.SpeedButton1, "SpeedButton1", "Open file", 28},
      {f.SpeedButton2, "SpeedButton2", "Save file", 52}, {f.SpeedButton3, "SpeedButton3", "Save as..", 76},
      {f.SpeedButton4, "SpeedButton4", "Run file", 100}, {f.SpeedButton5, "SpeedButton5", "Exit", 124},
  };
  std::vector<std::string> glyphs;
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.button->Name(), b.name);
    EXPECT_EQ(b.button->Parent(), f.Panel1);
    EXPECT_EQ(b.button->Hint(), b.hint);
    EXPECT_TRUE(b.button->ShowHint());
    EXPECT_TRUE(b.button->Flat());
    EXPECT_EQ(b.button->Cursor(), vcl::crHandPoint);
    EXPECT_EQ(b.button->Top(), b.top);
    EXPECT_EQ(b.button->Width(), 23);
    EXPECT_EQ(b.button->Height(), 22);
    EXPECT_TRUE(b.button->OnClick.Assigned());
    EXPECT_FALSE(b.button->Glyph()->Empty());
    glyphs.push_back(b.button->Glyph()->Data());
  }
  // Sorting brings equal pictures next to each other, and std::unique returns the end only if it
  // found no equal neighbours.
  std::sort(glyphs.begin(), glyphs.end());
  EXPECT_EQ(std::unique(glyphs.begin(), glyphs.end()), glyphs.end()) << "each button has its own picture";

  // The cast gives both elements of the braced list one type, without which the loop could not
  // deduce it.
  for (vcl::TOpenDialog* dialog : {static_cast<vcl::TOpenDialog*>(f.SaveDialog1), f.OpenDialog1}) {
    EXPECT_EQ(dialog->Filter, "Pas Files|*.pas");
    // The default extension differs from the filter's, so a name typed without one gets .ifs and
    // not .pas; the Save as test below relies on this.
    EXPECT_EQ(dialog->DefaultExt, "ifs");
  }
  EXPECT_EQ(f.SaveDialog1->Title, "Save As");
  EXPECT_EQ(f.OpenDialog1->Title, "Open");
}

TEST_F(EditorTest, TheMenuHasTheFileItemsAndRunAndExitOnTheBar) {
  TMainForm& f = form();
  // A shortcut is a key code with modifier bits above it: 0x4000 is Ctrl and 0x8000 is Alt, so
  // 0x8000 | 'X' is the Alt+X of the caption, and 0x78 is F9. The heading File1 and the two
  // separators have no handler.
  struct Item {
    vcl::TMenuItem* item;
    vcl::TMenuItem* parent;
    const char* name;
    const char* caption;
    vcl::TShortCut shortCut;
    bool handled;
  } items[] = {
      {f.File1, f.MainMenu1->Items(), "File1", "&File", 0, false},
      {f.New1, f.File1, "New1", "&New", 0, true},
      {f.N2, f.File1, "N2", "-", 0, false},
      {f.Open1, f.File1, "Open1", "&Open", 0x4000 | 'O', true},
      {f.Save1, f.File1, "Save1", "&Save", 0x4000 | 'S', true},
      {f.Saveas1, f.File1, "Saveas1", "Save &as", 0, true},
      {f.N1, f.File1, "N1", "-", 0, false},
      {f.Script1, f.MainMenu1->Items(), "Script1", "Run File(F9)", 0x78, true},
      {f.Exit2, f.MainMenu1->Items(), "Exit2", "Exit (Alt+X)", 0x8000 | 'X', true},
  };
  for (size_t i = 0; i < std::size(items); ++i) {
    const Item& it = items[i];
    SCOPED_TRACE(it.name);
    EXPECT_EQ(it.item->Name(), it.name);
    EXPECT_EQ(it.item->Parent(), it.parent);
    EXPECT_EQ(it.item->Caption(), it.caption);
    EXPECT_EQ(it.item->ShortCut(), it.shortCut);
    EXPECT_EQ(it.item->OnClick.Assigned(), it.handled);
  }
  // Together with the next count this shows that the table above is complete: six of its rows have
  // File1 as parent and three sit on the bar.
  EXPECT_EQ(f.File1->Count(), 6);
  EXPECT_EQ(f.MainMenu1->Items()->Count(), 3);
}

// The button and the menu item of a command do the same.
TEST_F(EditorTest, NewGivesExactlyTheTemplateAndLeavesNoCurrentFile) {
  // A menu item does not fit in a list of controls, so null stands for New1.
  for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{form().SpeedButton0, nullptr}) {
    // The old name and text are put back on each pass, so the second pass cannot succeed on what
    // the first one left.
    SetCurrentFileName(file("old.pas"));
    form().Memo1->Lines()->SetText("something");
    if (control) control->Click();
    else form().New1->Click();
    EXPECT_EQ(memoText(), "Program MyProg;\r\nBegin\r\n\r\nEnd.\r\n");
    // The lines are Program, Begin, an empty one and End; the break after End does not start a
    // fifth.
    EXPECT_THAT(form().Memo1->Lines()->Count(), 4);
    EXPECT_EQ(CurrentFileName(), "");
  }
}

TEST_F(EditorTest, OpenLoadsTheChosenFileAndMakesItCurrent) {
  writeFile(file("a.pas"), "begin\r\n  Writeln('a');\r\nend.\r\n");
  answerFile(file("a.pas"));
  form().SpeedButton1->Click();
  EXPECT_EQ(memoText(), "begin\r\n  Writeln('a');\r\nend.\r\n");
  EXPECT_EQ(CurrentFileName(), file("a.pas"));
  const std::vector<ui::FileRequest> asked = prompter_->files.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].title, "Open");
  EXPECT_EQ(asked[0].defaultExtension, "ifs");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "Pas Files");
  EXPECT_THAT(asked[0].filters[0].patterns, ElementsAre("*.pas"));

  // Cancelled, nothing changes; a file that cannot be read is an error box, and the
  // window and its document stay as they were.
  form().Open1->Click();
  EXPECT_EQ(CurrentFileName(), file("a.pas"));
  answerFile(file("missing.pas"));
  form().Open1->Click();
  EXPECT_EQ(CurrentFileName(), file("a.pas"));
  EXPECT_EQ(memoText(), "begin\r\n  Writeln('a');\r\nend.\r\n");
  // One box in total: the cancelled dialog showed none, the missing file showed one.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_THAT(boxes()[0].text, HasSubstr("missing.pas"));
  EXPECT_EQ(boxes()[0].icon, ui::Icon::Error);
}

TEST_F(EditorTest, SaveWritesTheLinesToTheCurrentFileOrGoesThroughSaveAs) {
  // No current file: Save asks as Save as does, with the name cleared.
  form().SaveDialog1->SetFileName("left over");
  // The text has a bare line feed and no break at its end. The memo keeps lines, not the text as
  // given, so the file gets a carriage return and line feed after both lines, the last included.
  form().Memo1->Lines()->SetText("line 1\nline 2");
  answerFile(file("b.pas"));
  form().SpeedButton2->Click();
  EXPECT_EQ(CurrentFileName(), file("b.pas"));
  EXPECT_EQ(readFile(file("b.pas")), "line 1\r\nline 2\r\n");
  std::vector<ui::FileRequest> asked = prompter_->files.asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].title, "Save As");
  EXPECT_EQ(asked[0].fileName, "");

  // With a current file Save asks nothing.
  form().Memo1->Lines()->SetText("changed");
  form().Save1->Click();
  EXPECT_EQ(readFile(file("b.pas")), "changed\r\n");
  // The list of requests keeps growing over the test, so a count still at one means that the
  // second save opened no dialog.
  EXPECT_EQ(prompter_->files.asked().size(), 1u);

  // After New it asks again.
  form().SpeedButton0->Click();
  answerFile(file("c.pas"));
  form().Save1->Click();
  EXPECT_EQ(prompter_->files.asked().size(), 2u);
  EXPECT_EQ(CurrentFileName(), file("c.pas"));
  EXPECT_EQ(readFile(file("c.pas")), "Program MyProg;\r\nBegin\r\n\r\nEnd.\r\n");
  // New dropped the name of b.pas, so saving the template could not overwrite it.
  EXPECT_EQ(readFile(file("b.pas")), "changed\r\n");
}

TEST_F(EditorTest, SaveAsAddsTheDefaultExtensionAndSuchAFileRunsNothing) {
  form().SpeedButton0->Click();
  answerFile(file("noext"));
  form().SpeedButton3->Click();
  EXPECT_EQ(CurrentFileName(), file("noext.ifs"));
  EXPECT_TRUE(std::filesystem::exists(file("noext.ifs")));
  // A cancelled Save as keeps the current file.
  form().Saveas1->Click();
  EXPECT_EQ(CurrentFileName(), file("noext.ifs"));

  // Starts from null so that a scripter kept by the click would show. The file exists, so the
  // warning about a missing file must not appear either.
  SetLastScripter(nullptr);
  form().SpeedButton4->Click();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(LastScripter(), nullptr);
}

TEST_F(EditorTest, RunWithoutAnExistingFileShowsTheWarning) {
  // An empty name and a name without a file have to end in the same warning.
  for (const std::string& name : {std::string(), file("never.pas")}) {
    SetCurrentFileName(name);
    form().Script1->Click();
  }
  ASSERT_EQ(boxes().size(), 2u);
  for (const ui::MessageBoxRequest& box : boxes()) {
    EXPECT_EQ(box.text, "File not present! Please select file or save new file.");
    EXPECT_EQ(box.caption, "Warning!");
    EXPECT_EQ(box.buttons, ui::Buttons::OK);
  }
}

TEST_F(EditorTest, RunRunsTheFileAsSavedAndKeepsItsScripter) {
  const std::string out = file("out.txt");
  // The file on disk and the memo hold different scripts, so the output tells which one ran. Only
  // the script on disk writes out.txt.
  writeFile(file("run.pas"), "var f: TextFile;\nbegin AssignFile(f, '" + out +
                                 "'); Rewrite(f); Writeln(f, 'from disk'); CloseFile(f); end.");
  SetCurrentFileName(file("run.pas"));
  form().Memo1->Lines()->SetText("begin Writeln('not saved'); end.");
  SetLastScripter(nullptr);
  form().SpeedButton4->Click();
  EXPECT_EQ(readFile(out), "from disk\n");
  EXPECT_NE(LastScripter(), nullptr);
  EXPECT_TRUE(boxes().empty());
  // Run must not save the memo first, or the user's unsaved text would replace the file.
  EXPECT_EQ(readFile(file("run.pas")).find("not saved"), std::string::npos);
}

TEST_F(EditorTest, ACompileErrorOfARunIsSwallowedAndPlacesTheCaret) {
  // The error is on the third line, after a line with a two-byte letter.
  const std::string source = "begin\n  Writeln('ж');\n  x := ;\nend.";
  writeFile(file("bad.pas"), source);
  SetCurrentFileName(file("bad.pas"));
  form().Memo1->Lines()->SetText(source);
  // The form's address serves only as a recognisable value that is not null. There is no scripter
  // behind it, and the test does no more than compare it.
  TQzScripter* before = reinterpret_cast<TQzScripter*>(&form());
  SetLastScripter(before);
  form().Show();
  form().Script1->Click();
  // The scripter's own box, answered Cancel; nothing more.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_THAT(boxes()[0].text, HasSubstr(" at Line:3, Char:"));
  // The failed run leaves the earlier value in place, neither replaced nor cleared.
  EXPECT_EQ(LastScripter(), before);
  EXPECT_EQ(form().Memo1->CaretLine(), 2);
  const std::string box = boxes()[0].text;
  // Skips the five characters of "Char:" to reach the digits; std::stoi stops at the first
  // character that is not one.
  const std::string charText = box.substr(box.find("Char:") + 5);
  EXPECT_EQ(form().Memo1->CaretColumn() + 1, std::stoi(charText));
  EXPECT_EQ(form().StatusBar1->SimpleText(), "Line 3, Column " + std::to_string(std::stoi(charText)));
  // Cleared before the fixture destroys the form, so that the marker does not outlast the object
  // it points to.
  SetLastScripter(nullptr);
}

TEST_F(EditorTest, TheStatusBarFollowsTheCaret) {
  form().SpeedButton0->Click();
  form().Show();
  EXPECT_EQ(form().StatusBar1->SimpleText(), "Line 1, Column 1");
  // The caret placed in the widget as the user would: "Begin" is line 2, before its 'g'.
  gui::testing::setCaret(widgetOf(*form().Memo1), std::string("Program MyProg;\nBe").size());
  // The first line takes 15 characters and its break one, so the caret was set at offset 18, two
  // characters into the second line.
  EXPECT_EQ(form().StatusBar1->SimpleText(), "Line 2, Column 3");
  EXPECT_EQ(form().Memo1->CaretLine(), 1);
  EXPECT_EQ(form().Memo1->CaretColumn(), 2);
}

TEST_F(EditorTest, TheMemoColoursKeywordsCommentsStringsAndNumbers) {
  form().Memo1->Lines()->SetText("begin { note }\nx := 'text' + 42;\n(* open\nstill *) end.\ns := 'ж😀' + 7;");
  form().Show();
  void* memo = widgetOf(*form().Memo1);
  EXPECT_THAT(gui::testing::lineFormats(memo, 0), ElementsAre("0+5 #000080 bold", "6+8 #008000 italic"));
  EXPECT_THAT(gui::testing::lineFormats(memo, 1), ElementsAre("5+6 #800000", "14+2 #800080"));
  // A comment that goes on colours the next line until it closes.
  EXPECT_THAT(gui::testing::lineFormats(memo, 3), ElementsAre("0+8 #008000 italic", "9+3 #000080 bold"));
  // Spans count bytes of UTF-8; the widget counts its own characters (two for the emoji).
  EXPECT_THAT(gui::testing::lineFormats(memo, 4), ElementsAre("5+5 #800000", "13+1 #800080"));
  EXPECT_TRUE(gui::testing::fixedPitch(memo));
}

// The modal showing ends when Exit is clicked from the event loop.
class EditPasTest : public EditorTest {
 protected:
  // Clicks Exit of the open window from the event loop, after noting what is asked of it.
  void exitFromTheLoop(std::function<void(TMainForm&)> look = {}) {
    // Posted before the modal call, which blocks, so it runs inside that call's event loop. look
    // is copied because this function has returned by then; what the tests' lambdas capture by
    // reference still lives, as the test is waiting in the call.
    gui::application().post([look] {
      TMainForm* open = OpenEditorWindow();
      ASSERT_NE(open, nullptr);
      if (look) look(*open);
      // This click is what lets the modal call return.
      open->SpeedButton5->Click();
    });
  }
};

TEST_F(EditPasTest, ExitEndsTheModalShowingAndEditPasAlwaysReturnsTrue) {
  // The fixture's own form goes first, so that the window found open is the one EditPas made and
  // no other is counted afterwards.
  form_.reset();
  bool wasModal = false;
  exitFromTheLoop([&](TMainForm& open) { wasModal = gui::testing::modal(widgetOf(open)); });
  EXPECT_TRUE(EditPas(0));
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(OpenEditorWindow(), nullptr);
  EXPECT_EQ(vcl::Application()->Handle, 0);
  EXPECT_EQ(gui::testing::visibleWindowCount(), 0);
  // CurrentFileName stays for the next window; its memo starts empty.
  SetCurrentFileName(file("kept.pas"));
  // A value the memo would not hold, so the empty text expected below must really have been read
  // from the window.
  std::string memo = "?";
  exitFromTheLoop([&](TMainForm& open) { memo = open.Memo1->Lines()->Text(); });
  EXPECT_TRUE(EditPas(0));
  EXPECT_EQ(memo, "");
  EXPECT_EQ(CurrentFileName(), file("kept.pas"));
}

TEST_F(EditPasTest, TheWindowIsOwnedByTheHostsWindowWhenTheHandleIsOneOfOurs) {
  form_.reset();
  vcl::TForm host(nullptr);
  auto* panel = new vcl::TPanel(&host);
  panel->SetParent(&host);
  host.Show();
  // A control's handle names its window, which owns, as do the window's handle and its native
  // id; a number that is no widget of ours names none.
  struct Case {
    intptr_t handle;
    void* owner;
  } cases[] = {{panel->Handle(), widgetOf(host)},
               {host.Handle(), widgetOf(host)},
               {gui::testing::nativeWindowId(widgetOf(host)), widgetOf(host)},
               {0, nullptr},
               {12345, nullptr}};
  // A native id of 0 would turn the third case into a repeat of the fourth.
  ASSERT_NE(gui::testing::nativeWindowId(widgetOf(host)), 0);
  for (const Case& c : cases) {
    // Both start at -1, which no case expects, so a window that never opened cannot pass for one
    // without an owner.
    void* owner = reinterpret_cast<void*>(-1);
    intptr_t handleSeen = -1;
    exitFromTheLoop([&](TMainForm& open) {
      owner = gui::testing::ownerWindow(widgetOf(open));
      handleSeen = vcl::Application()->Handle;
    });
    // An exception is recorded as a failure of this handle, and the remaining cases still run.
    try {
      ShowEditor(c.handle);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(owner, c.owner) << c.handle;
    // While the window is open the application holds the handle exactly as given, even 12345,
    // which names no widget; afterwards it is back to 0.
    EXPECT_EQ(handleSeen, c.handle);
    EXPECT_EQ(vcl::Application()->Handle, 0);
  }
}

TEST_F(EditPasTest, AFileGivenIsOpenedAndOneNotThereYetStartsFromTheTemplate) {
  form_.reset();
  writeFile(file("there.pas"), "begin end.\r\n");
  struct Case {
    std::string name;
    std::string memo;
  } cases[] = {{file("there.pas"), "begin end.\r\n"}, {file("new.pas"), "Program MyProg;\r\nBegin\r\n\r\nEnd.\r\n"}};
  for (const Case& c : cases) {
    std::string memo;
    exitFromTheLoop([&](TMainForm& open) { memo = open.Memo1->Lines()->Text(); });
    ShowEditor(0, &c.name);
    EXPECT_EQ(memo, c.memo);
    // The name becomes current even when the file does not exist yet, so the first Save creates it
    // without asking.
    EXPECT_EQ(CurrentFileName(), c.name);
  }
  const std::string folder = root().string();
  // A folder exists but cannot be loaded as text, so it gets no template and the error reaches the
  // caller. No Exit is posted here, as loading has to fail before the modal loop starts.
  EXPECT_THROW(ShowEditor(0, &folder), rtl::Exception);
  EXPECT_EQ(OpenEditorWindow(), nullptr);
}

}  // namespace
}  // namespace script_host
