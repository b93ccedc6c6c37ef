// Forms on the offscreen platform: showing, closing with the close actions, modal showing,
// timers, freeing a form from its own handler, the screen's list of forms.
#include <memory>

#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/tests/gui_test_support.h"

namespace vcl {
namespace {

using testing::GuiTest;
using testing::Recorder;
using testing::widgetOf;
namespace probe = gui::testing;

// The recorder belongs to the fixture, so it outlives the forms a test body holds. The handlers
// bound to it in makeForm and addButton therefore stay valid while such a form is closed or
// destroyed.
class FormsTest : public GuiTest {
 protected:
  // The form has no owner, so the returned pointer alone decides its lifetime. Tests in which the
  // form destroys itself call release() on it. The name doubles as the caption and is what the
  // recorder writes after "show" and "hide".
  std::unique_ptr<TForm> makeForm(const char* name) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName(name);
    form->SetCaption(name);
    form->OnCloseQuery = MethodHandler<TCloseQueryEvent, &Recorder::closeQuery>(&recorder);
    form->OnClose = MethodHandler<TCloseEvent, &Recorder::close>(&recorder);
    form->OnShow = MethodHandler<TNotifyEvent, &Recorder::show>(&recorder);
    form->OnHide = MethodHandler<TNotifyEvent, &Recorder::hide>(&recorder);
    return form;
  }
  // The form owns the button, so the returned pointer is only borrowed and dies with the form.
  // Pass mrNone for a button that should not end a modal form.
  TButton* addButton(TForm& form, const char* name, TModalResult result) {
    auto* button = new TButton(&form);
    button->SetName(name);
    button->SetCaption(name);
    button->SetParent(&form);
    button->ModalResult = result;
    button->OnClick = MethodHandler<TNotifyEvent, &Recorder::click>(&recorder);
    return button;
  }
  Recorder recorder;
};

TEST_F(FormsTest, AFormMakesItsWindowWhenFirstShownAndOnShowComesFirst) {
  auto form = makeForm("Main");
  form->SetBounds(40, 30, 300, 200);
  EXPECT_FALSE(form->HandleAllocated());  // reading and setting need no window
  form->Show();
  ASSERT_TRUE(form->HandleAllocated());
  void* window = widgetOf(*form);
  EXPECT_TRUE(probe::visible(window));
  EXPECT_EQ(probe::text(window), "Main");
  // The position must be that of SetBounds, but the size is compared with the client area, so the
  // test does not assume that 300 by 200 is what remains for the content.
  EXPECT_EQ(probe::geometry(window), (gui::Rect{40, 30, form->ClientWidth(), form->ClientHeight()}));
  form->Hide();
  EXPECT_FALSE(probe::visible(window));
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"show Main", "hide Main"}));
}

TEST_F(FormsTest, ShowingAndRaisingAFormAsksTheHeadlessPlatformNothingItCannotDo) {
  auto form = makeForm("Main");
  ::testing::internal::CaptureStderr();
  form->Show();
  form->BringToFront();
  // Events queued by showing and raising are handled while stderr is still captured, so a
  // complaint made late is caught as well.
  Application()->ProcessMessages();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("does not support"), std::string::npos) << said;
  EXPECT_TRUE(probe::visible(widgetOf(*form)));
}

TEST_F(FormsTest, VisibleCannotChangeFromOnShow) {
  auto form = makeForm("Main");
  // Tries to hide the form while its OnShow is running. The exception is caught inside the handler
  // and its message kept, so that Show itself can finish and the test can look at the outcome.
  struct Reshower : TObject {
    TForm* form;
    std::string error;
    void show(TObject*) {
      try {
        form->Hide();
      } catch (const EInvalidOperation& e) {
        error = e.message();
      }
    }
  } reshower;
  reshower.form = form.get();
  // Replaces the recorder's handler, so nothing is logged for this show.
  form->OnShow = MethodHandler<TNotifyEvent, &Reshower::show>(&reshower);
  form->Show();
  EXPECT_EQ(reshower.error, "Cannot change Visible in OnShow or OnHide");
  EXPECT_TRUE(form->Visible());
}

// Runs four outcomes along two paths, the window's close box and a call of Close, and expects the
// same log from both. A refusal in OnCloseQuery ends the matter before OnClose, so the action
// caHide in the "refused" row has no effect. Only caHide leads to OnHide: a form freed by caFree
// goes without a "hide" entry.
TEST_F(FormsTest, CloseAsksOnCloseQueryThenFollowsTheCloseAction) {
  struct Case {
    const char* name;
    bool canClose;
    TCloseAction action;
    bool staysVisible;
    bool freed;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"refused", false, TCloseAction::caHide, true, false, {"show Main", "query"}},
      {"hidden", true, TCloseAction::caHide, false, false, {"show Main", "query", "close", "hide Main"}},
      {"kept", true, TCloseAction::caNone, true, false, {"show Main", "query", "close"}},
      {"freed", true, TCloseAction::caFree, false, true, {"show Main", "query", "close"}},
  };
  for (const Case& c : cases) {
    for (bool byCloseBox : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byCloseBox ? " by the close box" : " by Close"));
      recorder.log.clear();
      recorder.canClose = c.canClose;
      recorder.action = c.action;
      // Ownership is given up because with caFree the form destroys itself. For the other actions
      // the test deletes it at the end of the round.
      TForm* form = makeForm("Main").release();
      form->Show();
      // Counted with the new form already included, so a freed form leaves one fewer and any other
      // outcome leaves the number unchanged.
      const int formsBefore = Screen()->FormCount();
      if (byCloseBox) probe::closeWindow(widgetOf(*form));
      else form->Close();
      // A freed form goes once the events queued before it are handled.
      Application()->ProcessMessages();
      EXPECT_EQ(recorder.log, c.log);
      EXPECT_EQ(Screen()->FormCount(), formsBefore - (c.freed ? 1 : 0));
      // After caFree the pointer dangles, so the form may be touched only in the other cases.
      if (!c.freed) {
        EXPECT_EQ(form->Visible(), c.staysVisible);
        EXPECT_EQ(probe::visible(widgetOf(*form)), c.staysVisible);
        delete form;
      }
    }
  }
}

TEST_F(FormsTest, CloseWithMinimizeMinimizesTheWindow) {
  recorder.action = TCloseAction::caMinimize;
  auto form = makeForm("Main");
  form->Show();
  form->Close();
  EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
  // Minimizing is not hiding: Visible stays true.
  EXPECT_TRUE(form->Visible());
}

// ShowModal does not return until the form closes, so the click has to come from inside its loop,
// and a timer delivers it. The click hands mrOk to the form, which then goes through the same
// query and close handlers as Close before it is hidden.
TEST_F(FormsTest, ShowModalRunsUntilAButtonGivesTheModalResult) {
  auto form = makeForm("Dialog");
  TButton* ok = addButton(*form, "OK", mrOk);
  TTimer timer(nullptr);
  struct Clicker : TObject {
    TButton* button;
    bool sawModal = false;
    void tick(TObject*) {
      // The button's parent is the form, so this asks whether the form's window is modal while the
      // loop is running. It must be read before the click, which ends the modal state.
      sawModal = gui::testing::modal(button->Parent()->Peer()->nativeHandle());
      gui::testing::click(button->Peer()->nativeHandle());
    }
  } clicker;
  clicker.button = ok;
  timer.SetInterval(5);
  timer.SetOnTimer(MethodHandler<TNotifyEvent, &Clicker::tick>(&clicker));
  EXPECT_EQ(form->ShowModal(), mrOk);
  timer.SetEnabled(false);
  EXPECT_TRUE(clicker.sawModal);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(probe::modal(widgetOf(*form)));
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"show Dialog", "click OK", "query", "close", "hide Dialog"}));
}

// The first tick clicks OK while closing is refused, and the second allows closing and calls
// Close. The result must be mrCancel, which shows that the refused mrOk did not linger.
TEST_F(FormsTest, AModalFormThatRefusesToCloseKeepsRunningAndCloseGivesCancel) {
  auto form = makeForm("Dialog");
  TButton* ok = addButton(*form, "OK", mrOk);
  recorder.canClose = false;
  struct Driver : TObject {
    TForm* form;
    TButton* ok;
    Recorder* recorder;
    int ticks = 0;
    void tick(TObject*) {
      ++ticks;
      if (ticks == 1) ok->Click();  // refused: the form stays
      if (ticks == 2) {
        recorder->canClose = true;
        form->Close();  // on a modal form: Cancel
      }
    }
  } driver;
  driver.form = form.get();
  driver.ok = ok;
  driver.recorder = &recorder;
  TTimer timer(nullptr);
  timer.SetInterval(5);
  timer.SetOnTimer(MethodHandler<TNotifyEvent, &Driver::tick>(&driver));
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // Exactly two ticks: with one, the refusal would not have kept the loop running, and with more,
  // Close would not have ended it.
  EXPECT_EQ(driver.ticks, 2);
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(FormsTest, AVisibleFormCannotBeShownModally) {
  auto form = makeForm("Main");
  form->Show();
  try {
    form->ShowModal();
    // Reached only when ShowModal returns without throwing.
    ADD_FAILURE() << "a visible form was shown modally";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.message(), "Cannot make a visible window modal");
  }
}

TEST_F(FormsTest, ATimerFiresFromTheEventLoopWhileEnabled) {
  struct Counter : TObject {
    int ticks = 0;
    void tick(TObject*) { ++ticks; }
  } counter;
  TTimer timer(nullptr);
  timer.SetInterval(2);
  timer.SetOnTimer(MethodHandler<TNotifyEvent, &Counter::tick>(&counter));
  // With an interval of 2 ms, three ticks need only a few milliseconds, well within the second
  // that loopUntil allows.
  EXPECT_TRUE(loopUntil([&] { return counter.ticks >= 3; }));
  timer.SetEnabled(false);
  // The count is taken after the timer is disabled. Another turn of the event loop must leave it
  // as it is.
  const int stopped = counter.ticks;
  Application()->ProcessMessages();
  EXPECT_EQ(counter.ticks, stopped);
}

// The button's click is still being handled when its form, and the button with it, is destroyed by
// delete or told to go by Release. Both ways must end with one form fewer on the screen.
TEST_F(FormsTest, AFormFreedOrReleasedFromItsOwnButtonsHandlerGoesSafely) {
  for (bool release : {false, true}) {
    SCOPED_TRACE(release ? "Release" : "Free");
    // The click handler disposes of the form, so no unique_ptr may keep it.
    TForm* form = makeForm("Main").release();
    TButton* button = addButton(*form, "Quit", mrNone);
    recorder.onClickDo = [form, release] {
      if (release) form->Release();
      else delete form;
    };
    form->Show();
    const int before = Screen()->FormCount();
    probe::click(widgetOf(*button));
    // Release may leave the form alive until the loop turns, so the events are run before the
    // forms are counted.
    Application()->ProcessMessages();
    probe::settle();
    EXPECT_EQ(Screen()->FormCount(), before - 1);
  }
  // The last lambda still holds the pointer of a form that is gone.
  recorder.onClickDo = nullptr;
}

TEST_F(FormsTest, TheScreenListsTheFormsAndKnowsTheActiveOne) {
  // Counts are compared with this starting number, so forms that exist before the test do not
  // matter.
  const int before = Screen()->FormCount();
  auto first = makeForm("First");
  auto second = makeForm("Second");
  EXPECT_EQ(Screen()->FormCount(), before + 2);
  second->Show();
  // Lets the activation of the window arrive before the screen is asked for its active form.
  probe::settle();
  EXPECT_EQ(Screen()->ActiveForm(), second.get());
  EXPECT_EQ(Screen()->Forms(0), second.get());
  // Kept only to compare addresses. It must not be dereferenced once the form is reset.
  const TForm* gone = second.get();
  second.reset();
  EXPECT_EQ(Screen()->FormCount(), before + 1);
  EXPECT_NE(Screen()->ActiveForm(), gone);
  EXPECT_GT(Screen()->Width(), 0);
}

TEST_F(FormsTest, TheWindowsSizeFromTheUserRealignsTheForm) {
  auto form = makeForm("Main");
  form->SetClientWidth(200);
  form->SetClientHeight(100);
  auto* top = new TPanel(form.get());
  top->SetParent(form.get());
  top->SetHeight(20);
  top->SetAlign(TAlign::alTop);
  auto* memo = new TMemo(form.get());
  memo->SetParent(form.get());
  memo->SetAlign(TAlign::alClient);
  auto* corner = new TButton(form.get());
  corner->SetParent(form.get());
  // The button ends at 195 of 200 across and 95 of 100 down, so it lies 5 from the right and
  // bottom edges. Those gaps are what the anchors hold.
  corner->SetBounds(120, 70, 75, 25);
  corner->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
  form->Show();
  EXPECT_EQ(probe::geometry(widgetOf(*memo)), (gui::Rect{0, 20, 200, 80}));
  probe::resizeWindow(widgetOf(*form), 300, 150);
  probe::settle();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 150);
  EXPECT_EQ(probe::geometry(widgetOf(*top)), (gui::Rect{0, 0, 300, 20}));
  EXPECT_EQ(probe::geometry(widgetOf(*memo)), (gui::Rect{0, 20, 300, 130}));
  // The gaps of 5 are kept and the size is unchanged: 300 - 5 - 75 = 220 and 150 - 5 - 25 = 120.
  // The memo above fills what the panel leaves, 150 - 20 = 130.
  EXPECT_EQ(probe::geometry(widgetOf(*corner)), (gui::Rect{220, 120, 75, 25}));
}

TEST_F(FormsTest, PositionPutsTheFormInTheMiddleOfTheScreenWhenFirstShown) {
  auto form = makeForm("Main");
  form->SetBounds(0, 0, 200, 100);
  form->SetPosition(TPosition::poScreenCenter);
  form->Show();
  // The bounds were set at 0, 0, so the position can only come from the centering. On a screen 800
  // wide, Left would be (800 - 200) / 2 = 300.
  EXPECT_EQ(form->Left(), (Screen()->Width() - 200) / 2);
  EXPECT_EQ(form->Top(), (Screen()->Height() - 100) / 2);
}

// A plain TEST, because the SetUp of the fixture calls gui::application() before the body could
// change the environment. The variables are set in the child process only, so the other tests keep
// their platform.
TEST(FormsWithoutDisplay, ShowingAFormFailsWithTheReasonInsteadOfAborting) {
  // In this style the child runs the test program afresh instead of continuing from a fork of a
  // process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("QT_QPA_PLATFORM", "", 1);
        ::setenv("DISPLAY", "", 1);
        ::setenv("WAYLAND_DISPLAY", "", 1);
        TForm form(nullptr);
        form.SetCaption("kept");
        try {
          form.Show();
        } catch (const rtl::EWin32Error& e) {
          std::fprintf(stderr, "%s", e.message().c_str());
          // Exit code 0 demands more than the exception: the form must have kept its caption and
          // must not count as visible. A Show that does not throw falls through to exit code 1.
          std::exit(form.Caption() == "kept" && !form.Visible() ? 0 : 1);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "Cannot open a window: no display is available");
}

TEST(FormsWithoutDisplay, AFormsTimerThatWouldRunFailsWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("QT_QPA_PLATFORM", "", 1);
        ::setenv("DISPLAY", "", 1);
        ::setenv("WAYLAND_DISPLAY", "", 1);
        struct Listener : TObject {
          // The body is empty because only the presence of a handler matters here.
          void tick(TObject*) {}
        } listener;
        TForm form(nullptr);
        auto* timer = new TTimer(&form);
        timer->SetInterval(100);
        try {
          timer->SetOnTimer(MethodHandler<TNotifyEvent, &Listener::tick>(&listener));
        } catch (const rtl::Exception& e) {
          // The catch takes the base class, so the class name is printed too, and the expected
          // text then checks the exact type.
          std::fprintf(stderr, "%s: %s", e.className(), e.message().c_str());
          std::exit(0);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "EWin32Error: Cannot open a window: no display is available");
}

}  // namespace
}  // namespace vcl
