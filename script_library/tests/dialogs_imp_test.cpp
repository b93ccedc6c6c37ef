// dialogs_imp: its names against its table, the message and input boxes as scripts call
// them (answered by the scripted prompter, or by nobody), and the dialog components'
// registered members.
#include <memory>
#include <sstream>

#include "platform/ui/console_prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/wrappers.h"
#include "script_library/dialogs_imp.h"
#include "script_library/tests/class_units_script_support.h"
#include "script_library/tests/class_units_test_support.h"

namespace script_library::testing {
namespace {

namespace sc = script_component;

// Scripts here run with dialogs_imp as the one unit handed to the base fixture. Answers are queued
// on the inherited prompter before run(), and the requests it recorded are examined afterwards.
class DialogsTest : public LibraryScriptTest {
 protected:
  DialogsTest() : LibraryScriptTest({&dialogs_imp()}) {}
  // The buttons of the last message dialog, "caption=answer" each, and its dismiss answer.
  std::string lastButtons() {
    // Works on the whole list of requests so far, so a test with several boxes gets the newest
    // one. The empty case returns early because back() on an empty vector is undefined.
    std::vector<ui::MessageDialogRequest> shown = prompter->dialogsShown();
    if (shown.empty()) return "no dialog";
    std::string text;
    for (const ui::DialogButton& b : shown.back().buttons) text += b.caption + "=" + std::to_string(b.answer) + " ";
    // defaultButton is an index into buttons, not an answer, and is negative when Enter presses
    // nothing. For Abort, Retry, Ignore it is 1, which gives "enter:&Retry"; the sign is tested
    // before it is used as an index.
    int32_t enter = shown.back().defaultButton;
    // The dismiss answer has to stay last: the button-set test below cuts it out by looking for
    // the final colon.
    return text + "enter:" + (enter < 0 ? "none" : shown.back().buttons[enter].caption) +
           " dismiss:" + std::to_string(shown.back().dismissAnswer);
  }
};

TEST_F(DialogsTest, RegistersExactlyTheNamesOfItsTable) {
  std::vector<NameEntry> table = readNameTable("dialogs_imp");
  // Reading a kind the table lacks through operator[] gives 0, so a missing kind shows up as a
  // failed count and not as an exception.
  std::map<std::string, size_t> counts = kindCounts(table);
  EXPECT_EQ(counts["routine"], 9u);
  EXPECT_EQ(counts["method"], 14u);
  EXPECT_EQ(counts["event"], 1u);
  EXPECT_EQ(counts["class"], 9u);
  EXPECT_EQ(counts["constant"], 86u);
  EXPECT_EQ(counts["property"], 7u);
  expectClassUnitMatches(dialogs_imp(), table);
}

TEST_F(DialogsTest, MessageDlgShowsTheButtonsOfTheSetAndReturnsTheModalResultOfTheOnePressed) {
  // The answer must be queued before the script runs, since the box takes it during the call. IDNO
  // is 7, the number the script prints.
  prompter->queueAnswer(ui::IDNO);
  EXPECT_EQ(run("begin Writeln(MessageDlg('Save changes?', mtConfirmation, mbYesNoCancel, 0)); end."), "7\n");
  ASSERT_EQ(prompter->dialogsShown().size(), 1u);
  const ui::MessageDialogRequest asked = prompter->dialogsShown()[0];
  EXPECT_EQ(asked.text, "Save changes?");
  EXPECT_EQ(asked.caption, "Confirm");
  EXPECT_EQ(asked.icon, ui::Icon::Question);
  // MessageDlg takes no coordinates, so the request carries no position at all, as opposed to one
  // at 0, 0.
  EXPECT_FALSE(asked.position.has_value());
  EXPECT_EQ(lastButtons(), "&Yes=6 &No=7 Cancel=2 enter:&Yes dismiss:2");

  // Buttons come out in a fixed order whatever the order in the set, and mbHelp adds none:
  // [mbHelp, mbYes] shows only &Yes. In these rows dismissing gives Cancel's 2 if there is one,
  // No's 7 or Abort's 3 without it, and 1 for a lone OK; sets with none of these give 2.
  const struct {
    const char* buttons;
    const char* shown;
  } sets[] = {
      {"[mbOK]", "OK=1 enter:OK dismiss:1"},
      {"mbOKCancel", "OK=1 Cancel=2 enter:OK dismiss:2"},
      {"[mbYes, mbNo]", "&Yes=6 &No=7 enter:&Yes dismiss:7"},
      {"mbAbortRetryIgnore", "&Abort=3 &Retry=4 &Ignore=5 enter:&Retry dismiss:3"},
      {"[mbAll, mbNoToAll, mbYesToAll]", "&All=8 N&o to All=9 Yes to &All=10 enter:none dismiss:2"},
      {"[mbHelp, mbYes]", "&Yes=6 enter:&Yes dismiss:2"},
  };
  for (const auto& c : sets) {
    SCOPED_TRACE(c.buttons);
    // No answer is queued in this loop, so each box is dismissed and the script prints the dismiss
    // answer.
    std::string answer = run(std::string("begin Writeln(MessageDlg('?', mtWarning, ") + c.buttons + ", 0)); end.");
    EXPECT_EQ(lastButtons(), c.shown);
    // For "&Yes=6 &No=7 enter:&Yes dismiss:7" the last colon stands before the 7, and the + 1
    // skips it, leaving "7" to compare with the printed line.
    EXPECT_EQ(answer, lastButtons().substr(lastButtons().rfind(':') + 1) + "\n") << "nothing queued: dismissed";
  }
}

TEST_F(DialogsTest, EachTypeHasItsTitleAndIconAndThePositionGoesWithTheBox) {
  // The order of these calls is the order of the rows in expected, which are matched by index. The
  // coordinates -1, -1 in the second call stand for no position, so that row expects nullopt and
  // not a pair.
  run("begin\n"
      "  MessageDlgPos('w', mtWarning, [mbOK], 0, 10, 20);\n"
      "  MessageDlgPosHelp('e', mtError, [mbOK], 5, -1, -1, 'help.hlp');\n"
      "  MessageDlg('i', mtInformation, [mbOK], 0);\n"
      "  MessageDlg('c', mtCustom, [mbOK], 0);\n"
      "  ShowMessage('plain');\n"
      "  ShowMessageFmt('%d of %s', [3, 'five']);\n"
      "  ShowMessagePos('placed', 1, 2);\n"
      "end.");
  // Custom boxes and the ShowMessage family have no title of their own and use the application's.
  // It is read here instead of being written out, so the rows hold for whatever title is set.
  const std::string title = vcl::Application()->Title();
  const struct {
    const char* text;
    std::string caption;
    ui::Icon icon;
    std::optional<std::pair<int32_t, int32_t>> position;
  } expected[] = {
      {"w", "Warning", ui::Icon::Warning, std::pair{10, 20}},
      {"e", "Error", ui::Icon::Error, std::nullopt},
      {"i", "Information", ui::Icon::Information, std::nullopt},
      {"c", title, ui::Icon::None, std::nullopt},
      {"plain", title, ui::Icon::None, std::nullopt},
      {"3 of five", title, ui::Icon::None, std::nullopt},
      {"placed", title, ui::Icon::None, std::pair{1, 2}},
  };
  std::vector<ui::MessageDialogRequest> shown = prompter->dialogsShown();
  // Has to stop the test on a mismatch, because the loop runs over shown and would read past the
  // end of expected if there were more boxes.
  ASSERT_EQ(shown.size(), std::size(expected));
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].caption, expected[i].caption);
    EXPECT_EQ(shown[i].icon, expected[i].icon);
    EXPECT_EQ(shown[i].position, expected[i].position);
    ASSERT_EQ(shown[i].buttons.size(), 1u);
    EXPECT_EQ(shown[i].buttons[0].caption, "OK");
  }
  // With an empty title the caption checks above would also pass for boxes that had no caption at
  // all.
  EXPECT_FALSE(title.empty());
}

TEST_F(DialogsTest, InputBoxAndInputQueryTakeTheConfirmedTextAndKeepTheirsOnCancel) {
  // One entry is used up by each input call, in this order; nullopt stands for Cancel.
  prompter->texts.queue("typed");
  prompter->texts.queue(std::nullopt);
  prompter->texts.queue("new");
  prompter->texts.queue(std::nullopt);
  // A cancelled InputBox returns its default, 'guest'. InputQuery returns whether the text was
  // confirmed and changes s only then. Writeln prints s after the call in the same list has run,
  // so the third line already shows 'new', and the cancelled fourth still does.
  EXPECT_EQ(run("var s: String;\n"
                "begin\n"
                "  Writeln(InputBox('Log in', 'Name', 'guest'));\n"
                "  Writeln(InputBox('Log in', 'Name', 'guest'));\n"
                "  s := 'old';\n"
                "  Writeln(InputQuery('Rename', 'To', s), ' ', s);\n"
                "  Writeln(InputQuery('Rename', 'To', s), ' ', s);\n"
                "end."),
            "typed\nguest\nTrue new\nFalse new\n");
  std::vector<ui::TextRequest> asked = prompter->texts.asked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].caption, "Log in");
  EXPECT_EQ(asked[0].prompt, "Name");
  EXPECT_EQ(asked[0].initial, "guest");
  // The third box opens with what s held before the call. The fourth opens with 'new', which shows
  // that the confirmed text really reached the variable.
  EXPECT_EQ(asked[2].initial, "old");
  EXPECT_EQ(asked[3].initial, "new");
}

// A console without a terminal cannot ask: every box is dismissed at once, never waited on.
TEST_F(DialogsTest, WithNobodyToAskTheBoxesGiveTheirDismissAnswer) {
  // The waiting "y" would answer Yes, which is 6, if it were read; the first box giving 2 shows
  // that input is left alone.
  std::istringstream in("y\n");
  std::ostringstream out;
  // Takes the place of the fixture's prompter until the end of the test, so nothing below is
  // recorded there.
  ui::ScopedPrompter console(std::make_shared<ui::ConsolePrompter>(in, out, false));
  EXPECT_EQ(run("begin\n"
                "  Writeln(MessageDlg('Delete?', mtConfirmation, mbYesNoCancel, 0));\n"
                "  Writeln(MessageDlg('Delete?', mtConfirmation, [mbYes, mbNo], 0));\n"
                "  Writeln(MessageDlg('Disk', mtError, mbAbortRetryIgnore, 0));\n"
                "  Writeln(InputBox('C', 'P', 'default'));\n"
                "end."),
            "2\n7\n3\ndefault\n");
  // Message boxes still print their caption and text though nobody can answer. The input box
  // prints neither 'C' nor 'P'.
  EXPECT_EQ(out.str(), "Confirm\nDelete?\nConfirm\nDelete?\nError\nDisk\n");
}

TEST_F(DialogsTest, CreateMessageDialogBuildsAFormOfALabelAndOneButtonPerKind) {
  // The set travels as a number with one bit for each element: 0b11 has bits 0 and 1, which
  // produce the Yes and No buttons. Type 0 gives the caption "Warning".
  VariantHolder made = callValue("CreateMessageDialog", {str("Line one\r\nand the second, longer"), num(0),
                                                           num(0b11)});
  // pdispVal may be read only once the variant is known to hold an object, so this check ends the
  // test if it fails.
  ASSERT_EQ(made->vt, automation::varDispatch);
  auto* form = dynamic_cast<vcl::TForm*>(sc::objectBehind(made->pdispVal));
  ASSERT_NE(form, nullptr);
  // Taken over before the remaining assertions, because a failed ASSERT returns from the test at
  // once and the form would then stay behind with its owner, the application.
  std::unique_ptr<vcl::TForm> owned(form);
  EXPECT_EQ(form->Owner(), vcl::Application());
  EXPECT_EQ(form->Caption(), "Warning");
  EXPECT_FALSE(form->Visible());
  auto* label = dynamic_cast<vcl::TLabel*>(form->FindComponent("Message"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "Line one\r\nand the second, longer");
  auto* yes = dynamic_cast<vcl::TButton*>(form->FindComponent("Yes"));
  auto* no = dynamic_cast<vcl::TButton*>(form->FindComponent("No"));
  ASSERT_NE(yes, nullptr);
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(form->FindComponent("OK"), nullptr);
  EXPECT_EQ(yes->Caption(), "&Yes");
  EXPECT_EQ(yes->ModalResult, 6);
  EXPECT_TRUE(yes->Default());
  EXPECT_EQ(no->ModalResult, 7);
  // With no Cancel button in the set, No is the one Escape presses, in line with the dismiss
  // answer 7 for Yes and No above.
  EXPECT_TRUE(no->Cancel());
  // The row of buttons sits under the text, inside the form.
  EXPECT_GT(yes->Top(), label->Top() + label->Height() - 1);
  EXPECT_LT(no->Left() + no->Width(), form->ClientWidth());
  // The longer line sets the width. It has 22 characters, so at no less than 5 units each the
  // label must be at least 110 wide; "Line one" alone would need only 40.
  EXPECT_GE(label->Width(), static_cast<int32_t>(std::string("and the second, longer").size()) * 5);
}

// A recorder of the dialogs' events.
class TListener : public vcl::TComponent {
  // The macro relies on the staticClass() defined below the class.
  VCL_CLASS
 public:
  using TComponent::TComponent;
  std::vector<std::string> seen;
  // Keeps the sender's class name, not its pointer, so the record stays readable after the dialog
  // is gone. The sender must not be null.
  void Heard(vcl::TObject* sender) { seen.push_back(sender->ClassName()); }
};
const vcl::TClass& TListener::staticClass() {
  // Built on the first call and shared by later ones, so the class has a single TClass object and
  // its address can identify it.
  static const vcl::TClass info("TListener", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

// The object stays the caller's. The tests declare it before the returned holder, so the holder is
// destroyed first.
template <class T>
VariantHolder wrapperOf(T& object) {
  VariantHolder v;
  sc::VarFromObject(v.get(), &object);
  return v;
}

TEST_F(DialogsTest, TheDialogsMembersCallTheirEventsAndReadTheirState) {
  TListener listener(nullptr);
  // Makes a fresh handler bound to the one listener, which is declared before the dialog and so
  // outlives it.
  auto heard = [&] { return vcl::MethodHandler<vcl::TNotifyEvent, &TListener::Heard>(&listener); };
  vcl::TOpenDialog open(nullptr);
  open.OnShow = heard();
  open.OnClose = heard();
  open.OnFolderChange = heard();
  open.OnSelectionChange = heard();
  open.OnTypeChange = heard();
  VariantHolder o = wrapperOf(open);
  VariantHolder result;
  for (const char* name : {"DoShow", "DoClose", "DoFolderChange", "DoSelectionChange", "DoTypeChange"})
    EXPECT_EQ(invoke(o->pdispVal, name, automation::DISPATCH_METHOD, {}, result), automation::S_OK) << name;
  // Each of the five methods must fire its own event once; one that fired nothing would still
  // return S_OK above and be noticed only here.
  EXPECT_EQ(listener.seen.size(), 5u);
  EXPECT_EQ(get(o->pdispVal, "MessageHook", {VariantHolder()}), "bool:false");
  EXPECT_EQ(get(o->pdispVal, "TaskModalDialog", {num(0), VariantHolder()}), "bool:false");
  EXPECT_EQ(get(o->pdispVal, "Handle"), "int64:0") << "a handle is as wide as an address, as a thread's";

  // Execute takes this queued choice, and its two files are the ones HistoryList counts further
  // down.
  prompter->files.queue(ui::FileChoice{{"/mail/a.eml", "/mail/b.eml"}, 0, false});
  EXPECT_EQ(get(o->pdispVal, "Execute"), "bool:true");
  VariantHolder files;
  ASSERT_EQ(invoke(o->pdispVal, "Files", automation::DISPATCH_PROPERTYGET, {}, files), automation::S_OK);
  // Comparing pointers shows that scripts get the dialog's own list and not a copy.
  EXPECT_EQ(sc::objectBehind(files->pdispVal), open.Files());
  EXPECT_NE(put(o->pdispVal, "Files", {files}), automation::S_OK) << "read-only";
  EXPECT_EQ(put(o->pdispVal, "FileEditStyle", {num(1)}), automation::S_OK);
  EXPECT_EQ(open.FileEditStyle, vcl::TFileEditStyle::fsComboBox);
  // Values 0 and 1 are the styles there are, so 2 is refused, and the style set before must
  // survive the failed put.
  EXPECT_NE(put(o->pdispVal, "FileEditStyle", {num(2)}), automation::S_OK) << "no such style";
  EXPECT_EQ(open.FileEditStyle, vcl::TFileEditStyle::fsComboBox);
  // A set constructor reaches a published set as its elements' bits.
  EXPECT_EQ(put(o->pdispVal, "Options", {array({num(0), num(9)})}), automation::S_OK);
  // Elements 0 and 9 become 1 + 512 = 513.
  EXPECT_EQ(open.Options.Bits, (1u << 0) | (1u << 9));
  EXPECT_EQ(put(o->pdispVal, "HistoryList", {files}), automation::S_OK);
  EXPECT_EQ(open.HistoryList()->Count(), 2);

  VariantHolder rect = VariantHolder();
  ASSERT_EQ(invoke(o->pdispVal, "GetStaticRect", automation::DISPATCH_METHOD, {}, rect), automation::S_OK);
  EXPECT_EQ(get(rect->pdispVal, "Right"), "int:0");
}

TEST_F(DialogsTest, AFindDialogsPositionIsItsLeftAndTopAsAPoint) {
  TListener listener(nullptr);
  vcl::TReplaceDialog dialog(nullptr);
  dialog.OnFind = vcl::MethodHandler<vcl::TNotifyEvent, &TListener::Heard>(&listener);
  dialog.OnReplace = vcl::MethodHandler<vcl::TNotifyEvent, &TListener::Heard>(&listener);
  VariantHolder d = wrapperOf(dialog);
  EXPECT_EQ(put(d->pdispVal, "Left", {num(30)}), automation::S_OK);
  EXPECT_EQ(put(d->pdispVal, "Top", {num(40)}), automation::S_OK);
  VariantHolder position;
  ASSERT_EQ(invoke(d->pdispVal, "Position", automation::DISPATCH_PROPERTYGET, {}, position), automation::S_OK);
  // The point is built from Left 30 and Top 40, set just before through the same wrapper.
  EXPECT_EQ(get(position->pdispVal, "x"), "int:30");
  EXPECT_EQ(get(position->pdispVal, "y"), "int:40");
  EXPECT_EQ(put(position->pdispVal, "x", {num(5)}), automation::S_OK);
  EXPECT_EQ(dialog.Left, 30) << "the point is a copy";
  // Assigning the changed point back is what moves the dialog: x is now 5 and y still 40, and both
  // are written.
  EXPECT_EQ(put(d->pdispVal, "Position", {position}), automation::S_OK);
  EXPECT_EQ(dialog.Left, 5);
  EXPECT_EQ(dialog.Top, 40);
  VariantHolder result;
  for (const char* name : {"Find", "Replace", "CloseDialog"})
    EXPECT_EQ(invoke(d->pdispVal, name, automation::DISPATCH_METHOD, {}, result), automation::S_OK) << name;
  // Three methods run but only two events are heard, as CloseDialog raises neither of them. Both
  // entries name the same class because the sender is the dialog itself.
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"TReplaceDialog", "TReplaceDialog"}));
}

}  // namespace
}  // namespace script_library::testing
