// The standard controls on the offscreen platform: settings made before the window exists
// reach it when it is made, the widget follows later changes, and what the user does comes
// back as the control's state and events.
#include <memory>

#include "platform/vcl/buttons.h"
#include "platform/vcl/com_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/tests/gui_test_support.h"

namespace vcl {
namespace {

using testing::GuiTest;
using testing::Recorder;
using testing::widgetOf;
namespace probe = gui::testing;

// The form is made anew for each test and shown only where the test calls Show, so a test can act
// on either side of the moment the windows come to exist.
class ControlsTest : public GuiTest {
 protected:
  template <class C>
  C* add(const char* name, TWinControl* parent = nullptr) {
    // The form owns the control wherever it is placed, so the pointer holds as long as the form
    // unless a test deletes the control itself. The parent decides only where it sits, as for
    // sheets in a page control.
    auto* control = new C(form.get());
    control->SetName(name);
    control->SetParent(parent ? parent : form.get());
    return control;
  }
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  Recorder recorder;
};

// Published properties as a form file and scripts set them: by name, through class info.
void setString(TObject& o, const char* name, const std::string& value) { GetPropInfo(&o, name)->SetStr(&o, value); }
// Ordinals carry booleans too: 0 and 1 stand for Enabled, Visible and Checked.
void setOrdinal(TObject& o, const char* name, int64_t value) { GetPropInfo(&o, name)->SetOrd(&o, value); }
std::string getString(TObject& o, const char* name) { return GetPropInfo(&o, name)->GetStr(&o); }
int64_t getOrdinal(TObject& o, const char* name) { return GetPropInfo(&o, name)->GetOrd(&o); }

TEST_F(ControlsTest, PropertiesSetBeforeTheWindowExistsReachItAndLaterOnesFollow) {
  auto* edit = add<TEdit>("Edit1");
  auto* button = add<TButton>("Button1");
  auto* label = add<TLabel>("Label1");
  auto* check = add<TCheckBox>("Check1");
  struct Case {
    TControl* control;
    const char* property;
    std::string before, after;
  };
  const Case texts[] = {
      {edit, "Text", "typed", "changed"},
      {button, "Caption", "&OK", "&Go"},
      {label, "Caption", "Name:", "Address:"},
      {check, "Caption", "Bold", "Italic"},
  };
  for (const Case& c : texts) setString(*c.control, c.property, c.before);
  setOrdinal(*edit, "Left", 8);
  setOrdinal(*edit, "Top", 16);
  setOrdinal(*edit, "Width", 150);
  setOrdinal(*button, "Enabled", 0);
  setOrdinal(*check, "Checked", 1);
  setOrdinal(*label, "Visible", 0);
  for (const Case& c : texts) EXPECT_EQ(getString(*c.control, c.property), c.before) << c.property;
  // Setting and reading the properties so far must be answered by the control alone, without
  // making the window.
  EXPECT_FALSE(edit->HandleAllocated());

  form->Show();
  for (const Case& c : texts) EXPECT_EQ(probe::text(widgetOf(*c.control)), c.before) << c.property;
  // The height was never set: 21 is the edit's own.
  EXPECT_EQ(probe::geometry(widgetOf(*edit)), (gui::Rect{8, 16, 150, 21}));
  EXPECT_FALSE(probe::enabled(widgetOf(*button)));
  EXPECT_TRUE(probe::checked(widgetOf(*check)));
  EXPECT_FALSE(probe::visible(widgetOf(*label)));

  for (const Case& c : texts) setString(*c.control, c.property, c.after);
  setOrdinal(*button, "Enabled", 1);
  setOrdinal(*label, "Visible", 1);
  setOrdinal(*edit, "Left", 20);
  for (const Case& c : texts) {
    EXPECT_EQ(probe::text(widgetOf(*c.control)), c.after) << c.property;
    EXPECT_EQ(getString(*c.control, c.property), c.after) << c.property;
  }
  EXPECT_TRUE(probe::enabled(widgetOf(*button)));
  EXPECT_TRUE(probe::visible(widgetOf(*label)));
  EXPECT_EQ(probe::geometry(widgetOf(*edit)).Left, 20);
  EXPECT_EQ(getOrdinal(*edit, "Left"), 20);
}

TEST_F(ControlsTest, ColoursAndFontsReachTheWidget) {
  auto* panel = add<TPanel>("Panel1");
  // A TColor has red in its low byte, so clRed is 0000FF, while the probe gives red in the high
  // byte. The later 00FF00 is green either way round.
  panel->SetColor(clRed);
  // A negative font height gives the character height in pixels, without the inner leading, so -20
  // has to arrive as 20.
  panel->Font()->SetHeight(-20);
  form->Show();
  EXPECT_EQ(probe::background(widgetOf(*panel)), 0xFF0000u);
  EXPECT_EQ(probe::fontPixelSize(widgetOf(*panel)), 20);
  panel->SetColor(TColor(0x00FF00));
  EXPECT_EQ(probe::background(widgetOf(*panel)), 0x00FF00u);
}

TEST_F(ControlsTest, ClickFiresOnClickWhetherTheProgramOrTheUserClicks) {
  auto* button = add<TButton>("Button1");
  button->ModalResult = mrYes;
  button->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  // No window exists yet, so this click runs through the control alone; the one after Show comes
  // in from the widget. One log entry for each shows that neither path fires OnClick twice.
  button->Click();
  EXPECT_EQ(form->ModalResult(), mrYes);  // a button gives its form its result
  form->Show();
  probe::click(widgetOf(*button));
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"click Button1", "click Button1"}));
}

TEST_F(ControlsTest, ACheckBoxsStateChangeIsAClickAndRadioButtonsTakeTurns) {
  auto* check = add<TCheckBox>("Check1");
  check->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  auto* one = add<TRadioButton>("One");
  auto* two = add<TRadioButton>("Two");
  one->SetChecked(true);
  form->Show();
  probe::click(widgetOf(*check));
  EXPECT_TRUE(check->Checked());
  check->SetChecked(false);  // the program's change counts as a click too
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"click Check1", "click Check1"}));
  EXPECT_FALSE(probe::checked(widgetOf(*check)));
  // Choosing Two has to clear One in the control and in its widget, as both buttons have the same
  // parent.
  probe::click(widgetOf(*two));
  EXPECT_TRUE(two->Checked());
  EXPECT_FALSE(one->Checked());
  EXPECT_FALSE(probe::checked(widgetOf(*one)));
}

TEST_F(ControlsTest, AMemosLinesAreItsTextBothWays) {
  auto* memo = add<TMemo>("Memo1");
  memo->OnChange = MethodHandler<TNotifyEvent, &Recorder::change>(&recorder);
  memo->Lines()->Add("first");
  memo->Lines()->Add("second");
  // Text joins the lines with a CR LF between them, the widget holds a bare LF, and
  // Lines()->Text() further down also ends the last line with CR LF.
  EXPECT_EQ(memo->Text(), "first\r\nsecond");
  form->Show();
  EXPECT_EQ(probe::text(widgetOf(*memo)), "first\nsecond");
  memo->Lines()->Insert(1, "middle");
  EXPECT_EQ(probe::text(widgetOf(*memo)), "first\nmiddle\nsecond");

  // Changes logged while the program filled the memo do not matter here; the user's edit that
  // follows must count as one change, though it brings four lines.
  recorder.log.clear();
  probe::replaceMemoText(widgetOf(*memo), "a\nb\nc\nd");
  EXPECT_EQ(memo->Lines()->Count(), 4);
  EXPECT_EQ(memo->Lines()->Strings(3), "d");
  EXPECT_EQ(memo->Lines()->Text(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(memo->Text(), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"change Memo1"}));

  // The CR LF at the end closes the second line and does not open an empty third.
  memo->SetText("one\r\ntwo\r\n");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  {
    TStringsUpdate update(*memo->Lines());  // one change for many lines
    for (int i = 0; i < 3; ++i) memo->Lines()->Add("more");
  }
  EXPECT_EQ(probe::text(widgetOf(*memo)), "one\ntwo\nmore\nmore\nmore");
}

TEST_F(ControlsTest, TypingIntoAnEditIsItsTextAndOnChange) {
  auto* edit = add<TEdit>("Edit1");
  edit->OnChange = MethodHandler<TNotifyEvent, &Recorder::change>(&recorder);
  edit->SetCharCase(TEditCharCase::ecUpperCase);
  form->Show();
  probe::type(widgetOf(*edit), "ab");
  EXPECT_EQ(edit->Text(), "AB");
  EXPECT_EQ(probe::text(widgetOf(*edit)), "AB");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"change Edit1", "change Edit1"}));
  edit->SelectAll();
  EXPECT_EQ(edit->SelText(), "AB");
  // Moving the start drops the selection, so x goes in between A and B instead of replacing
  // anything, and it is put in capitals too.
  edit->SetSelStart(1);
  edit->SetSelText("x");
  EXPECT_EQ(edit->Text(), "AXB");
}

TEST_F(ControlsTest, AListsItemsAreTheWidgetsAndTheUsersChoiceIsItsIndex) {
  auto* list = add<TListBox>("List1");
  list->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  list->Items()->Add("pear");
  list->Items()->Add("apple");
  form->Show();
  list->Items()->Add("fig");
  EXPECT_EQ(probe::itemCount(widgetOf(*list)), 3);
  EXPECT_EQ(probe::itemText(widgetOf(*list), 2), "fig");
  probe::chooseRow(widgetOf(*list), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"click List1"}));
  list->Items()->Delete(0);
  EXPECT_EQ(probe::itemCount(widgetOf(*list)), 2);
  EXPECT_EQ(probe::itemText(widgetOf(*list), 0), "apple");

  list->SetSorted(true);
  // In a sorted list the place comes from the text: banana belongs between apple and fig, so Add
  // returns 1 and not 2, the end.
  EXPECT_EQ(list->Items()->Add("banana"), 1);
  EXPECT_EQ(list->Items()->Text(), "apple\r\nbanana\r\nfig\r\n");
  EXPECT_EQ(probe::itemText(widgetOf(*list), 1), "banana");
  EXPECT_THROW(list->Items()->Delete(5), EStringListError);
}

TEST_F(ControlsTest, AComboBoxsChoiceBecomesItsText) {
  auto* combo = add<TComboBox>("Combo1");
  combo->OnChange = MethodHandler<TNotifyEvent, &Recorder::change>(&recorder);
  combo->Items()->Add("red");
  combo->Items()->Add("green");
  // A choice made by the program sets the text but is not reported as a change: the log below
  // holds the user's choice alone.
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "green");
  form->Show();
  EXPECT_EQ(probe::currentRow(widgetOf(*combo)), 1);
  probe::chooseRow(widgetOf(*combo), 0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "red");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"change Combo1"}));
  combo->SetText("green");  // a text that names an item selects it
  EXPECT_EQ(combo->ItemIndex(), 1);
  // With an OnSelect, a choice from the list goes there instead.
  recorder.log.clear();
  // The click recorder is used so that the log tells which event came: a change Combo1 here would
  // mean that OnChange still ran.
  combo->OnSelect = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  probe::chooseRow(widgetOf(*combo), 0);
  EXPECT_EQ(combo->Text(), "red");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"click Combo1"}));
}

TEST_F(ControlsTest, TheFormPreviewsKeysAndEnterAndEscapeClickItsButtons) {
  auto* edit = add<TEdit>("Edit1");
  auto* ok = add<TButton>("OK");
  auto* cancel = add<TButton>("Cancel");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  ok->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  cancel->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
  form->SetName("Form1");
  form->SetKeyPreview(true);
  form->OnKeyPress = MethodHandler<TKeyPressEvent, &Recorder::keyPress>(&recorder);
  edit->OnKeyPress = MethodHandler<TKeyPressEvent, &Recorder::keyPress>(&recorder);
  form->Show();
  // The form's handler is called first and what it leaves of the key goes on, so Edit1 is given b
  // and b is typed. For x nothing is left to hand on, and the log has no entry from Edit1.
  probe::pressKey(widgetOf(*edit), 'A', 'a');  // the form turns it into b
  probe::pressKey(widgetOf(*edit), 'X', 'x');  // and swallows x
  // A button that takes Enter or Escape takes the key: no character is typed.
  probe::pressKey(widgetOf(*edit), 0x0D, '\r');
  probe::pressKey(widgetOf(*edit), 0x1B, 0x1B);
  EXPECT_EQ(edit->Text(), "b");
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"key Form1 a", "key Edit1 b", "key Form1 x", "click OK", "click Cancel"}));
}

TEST_F(ControlsTest, SetFocusNeedsAVisibleEnabledControlOnAShownForm) {
  auto* edit = add<TEdit>("Edit1");
  auto* hidden = add<TEdit>("Edit2");
  hidden->SetVisible(false);
  edit->SetFocus();  // before showing: remembered as the active control
  EXPECT_EQ(form->ActiveControl(), edit);
  form->Show();
  probe::settle();
  EXPECT_TRUE(edit->Focused());
  try {
    hidden->SetFocus();
    ADD_FAILURE() << "an invisible control took the focus";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.message(), "Cannot focus a disabled or invisible window");
  }
}

TEST_F(ControlsTest, TabGoesThroughTheControlsInTheirTabOrder) {
  auto* a = add<TEdit>("A");
  auto* b = add<TEdit>("B");
  auto* c = add<TEdit>("C");
  // C takes place 0 and moves A to 1 and B to 2; D, added later, comes after them. Losing its tab
  // stop does not cost B its place, which is still 2 at the end.
  c->SetTabOrder(0);  // C, A, B
  b->SetTabStop(false);
  auto* d = add<TEdit>("D");  // after them
  form->Show();
  c->SetFocus();
  probe::settle();
  // Asserted, since the keys below are pressed in the control that should have the focus and would
  // prove nothing otherwise.
  ASSERT_TRUE(c->Focused());
  probe::pressKey(widgetOf(*c), 0x09, '\t');
  EXPECT_TRUE(a->Focused());
  probe::pressKey(widgetOf(*a), 0x09, '\t');  // B is passed over
  EXPECT_TRUE(d->Focused());
  EXPECT_EQ(b->TabOrder(), 2);
}

TEST_F(ControlsTest, PageControlsShowTheActiveSheetOnly) {
  auto* pages = add<TPageControl>("Pages");
  auto* first = add<TTabSheet>("First", pages);
  auto* second = add<TTabSheet>("Second", pages);
  first->SetCaption("One");
  second->SetCaption("Two");
  EXPECT_EQ(pages->PageCount(), 2);
  // The first sheet given to the page control becomes its active page without being asked for.
  EXPECT_EQ(pages->ActivePage(), first);
  auto* onSecond = add<TEdit>("OnSecond", second);
  form->Show();
  EXPECT_TRUE(probe::visible(widgetOf(*first)));
  EXPECT_FALSE(probe::visible(widgetOf(*second)));
  onSecond->Show();  // showing a control turns to its page
  EXPECT_EQ(pages->ActivePage(), second);
  EXPECT_FALSE(probe::visible(widgetOf(*first)));
  // The sheet fills the page control but for 4 pixels at the left, right and bottom and 28 at the
  // top, which leaves room for the tabs.
  EXPECT_EQ(first->BoundsRect(), (TRect{4, 28, pages->Width() - 4, pages->Height() - 4}));
  // Deleting the active sheet must take it out of the page control and make the one left the
  // active page.
  delete second;
  EXPECT_EQ(pages->ActivePage(), first);
  EXPECT_EQ(pages->PageCount(), 1);
}

TEST_F(ControlsTest, AStatusBarShowsItsPanelsOrItsSimpleText) {
  auto* bar = add<TStatusBar>("StatusBar1");
  bar->Panels()->Add()->SetText("Ready.");
  bar->Panels()->Add()->SetText("Line 1");
  form->Show();
  // The widget is fetched once and used to the end, so changes of the panels have to reach this
  // same widget and not replace it.
  void* widget = widgetOf(*bar);
  ASSERT_EQ(probe::itemCount(widget), 2);
  EXPECT_EQ(probe::itemText(widget, 0), "Ready.");
  bar->Panels()->Items(1)->SetText("Line 2");
  bar->Panels()->Add()->SetText("INS");
  ASSERT_EQ(probe::itemCount(widget), 3);
  EXPECT_EQ(probe::itemText(widget, 1), "Line 2");
  EXPECT_EQ(probe::itemText(widget, 2), "INS");
  bar->Panels()->Delete(0);
  EXPECT_EQ(probe::itemText(widget, 0), "Line 2");
  bar->SetSimpleText("Saving...");
  // From here on the bar shows one item, the simple text, in place of the two panels left.
  bar->SetSimplePanel(true);
  ASSERT_EQ(probe::itemCount(widget), 1);
  EXPECT_EQ(probe::itemText(widget, 0), "Saving...");
}

TEST_F(ControlsTest, SpeedButtonsOfAGroupStayDownOneAtATime) {
  auto* bold = new TSpeedButton(form.get());
  bold->SetParent(form.get());
  auto* italic = new TSpeedButton(form.get());
  italic->SetParent(form.get());
  // The shared group index ties the two buttons together; it must not be 0, which means no group,
  // and then a click would not leave a button down.
  bold->SetGroupIndex(1);
  italic->SetGroupIndex(1);
  form->Show();
  probe::click(widgetOf(*bold));
  EXPECT_TRUE(bold->Down());
  probe::click(widgetOf(*italic));
  EXPECT_TRUE(italic->Down());
  EXPECT_FALSE(bold->Down());
  EXPECT_FALSE(probe::checked(widgetOf(*bold)));
  probe::click(widgetOf(*italic));  // the last one down stays down
  EXPECT_TRUE(italic->Down());
  EXPECT_TRUE(probe::checked(widgetOf(*italic)));
}

TEST_F(ControlsTest, TheMainMenuIsTheWindowsMenuBarAndItsItemsClick) {
  // The menu is a local that the form owns. It is destroyed at the end of the test, before the
  // fixture's form, and has to leave the form's list of components by then, or it would be deleted
  // twice.
  TMainMenu menu(form.get());
  auto item = [&](TMenuItem* parent, const char* name, const char* caption) {
    auto* i = new TMenuItem(form.get());
    i->SetName(name);
    i->SetCaption(caption);
    i->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
    parent->Add(i);
    return i;
  };
  TMenuItem* file = item(menu.Items(), "File1", "&File");
  TMenuItem* open = item(file, "Open1", "&Open");
  // 4000 in hex is the Ctrl flag and the low byte is the key, so this is Ctrl+O; 78 in hex below
  // is the F9 key. The (F9) in that caption is plain text and sets no shortcut.
  open->SetShortCut(0x4000 | 'O');
  item(file, "N1", "-");
  item(menu.Items(), "Script1", "Run File(F9)")->SetShortCut(0x78);
  form->SetMenu(&menu);
  form->Show();
  void* bar = menu.Peer()->nativeHandle();
  EXPECT_EQ(probe::menuCaptions(bar), (std::vector<std::string>{"&File", "Run File(F9)"}));
  EXPECT_EQ(probe::submenuCaptions(file->Peer()->nativeHandle()), (std::vector<std::string>{"&Open", "-"}));
  EXPECT_EQ(probe::shortcutText(open->Peer()->nativeHandle()), "Ctrl+O");
  EXPECT_EQ(probe::shortcutText(menu.Items()->Items(1)->Peer()->nativeHandle()), "F9");
  probe::trigger(open->Peer()->nativeHandle());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"click Open1"}));
  // Items added while the bar is up appear in it.
  item(file, "Exit1", "E&xit");
  EXPECT_EQ(probe::submenuCaptions(file->Peer()->nativeHandle()), (std::vector<std::string>{"&Open", "-", "E&xit"}));
  // Find ignores the case and the ampersand, so file matches &File.
  EXPECT_EQ(menu.Items()->Find("file"), file);
}

}  // namespace
}  // namespace vcl
