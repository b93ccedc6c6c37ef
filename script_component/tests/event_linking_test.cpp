// Event linking: stubs that call script routines from component events, with arguments,
// var arguments written back and the previous handler called on; form-file bindings of a
// module's component tree; the Events items and the scripter's slots for them.
#include <gmock/gmock.h>

#include <functional>

#include "platform/rtl/scope_guard.h"
#include "platform/vcl/events.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/string_stream.h"
#include "script_component/event_binding.h"
#include "script_component/event_link_state.h"
#include "script_component/native_adapters.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {
namespace {

using ::testing::ElementsAre;

// An event type nothing registers: its events are never bound.
VCL_EVENT_TYPE(TUnregisteredEvent, void(vcl::TObject* Sender));
VCL_EVENT_TYPE_INFO(TUnregisteredEvent)

class TClicker : public vcl::TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  // The four events differ in what linking has to cope with: a sender alone, a var Boolean, two
  // integers with a var Boolean and a result, and a type without registration.
  vcl::TNotifyEvent OnClick;
  vcl::TCloseQueryEvent OnCloseQuery;
  vcl::THelpEvent OnHelp;
  TUnregisteredEvent OnOther;

  void Click() { OnClick(this); }
  // Starts from true, so a false result can only have been written back by a handler through the
  // var argument.
  bool CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
  }
};

const vcl::TClass& TClicker::staticClass() {
  using Self = TClicker;
  // The published names are the strings by which items and form files find the events, as in
  // AddEvent(button, "OnClick", ...). The factory lets a reader create the component from its
  // class; the other two classes here pass nullptr because the tests construct them directly.
  static const vcl::TClass info("TClicker", &vcl::TComponent::staticClass(),
                                []() -> vcl::TObject* { return new TClicker(nullptr); },
                                {vcl::publishedProperty<&Self::OnClick, &Self::OnClick>("OnClick"),
                                 vcl::publishedProperty<&Self::OnCloseQuery, &Self::OnCloseQuery>("OnCloseQuery"),
                                 vcl::publishedProperty<&Self::OnHelp, &Self::OnHelp>("OnHelp"),
                                 vcl::publishedProperty<&Self::OnOther, &Self::OnOther>("OnOther")});
  return info;
}

// A form as its file leaves it: the handler names it could not resolve are numbers in the
// events, listed in the root class's method table.
constexpr uintptr_t kButton1Click = 1, kFormCloseQuery = 2;
class TSketchForm : public TClicker {
  VCL_CLASS
 public:
  using TClicker::TClicker;
};

const vcl::TClass& TSketchForm::staticClass() {
  // The table maps a handler name to a number stored where a code address would be: Button1Click
  // is 1 and FormCloseQuery is 2. Neither is callable, so binding has to go from the number back
  // to the name to find the script routine.
  static const vcl::TClass info("TSketchForm", &TClicker::staticClass(), nullptr, {},
                                {{"Button1Click", reinterpret_cast<void*>(kButton1Click)},
                                 {"FormCloseQuery", reinterpret_cast<void*>(kFormCloseQuery)}});
  return info;
}

// Builds the same value for setting up an event and for comparing it later. The root is cast to
// TObject first, so Data holds the address of that base, as in the other comparisons of Data here.
vcl::TMethod formHandler(uintptr_t number, vcl::TComponent* root) {
  return vcl::TMethod{reinterpret_cast<void*>(number), static_cast<vcl::TObject*>(root)};
}

// A native handler that notes each call.
class TListener : public vcl::TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  std::vector<std::string> calls;
  std::function<void()> onClicked;
  // The call is noted before onClicked runs, so it stays on record even if the callback unbinds
  // the event that led here.
  void Clicked(vcl::TObject* sender) {
    calls.push_back(std::string("native ") + sender->ClassName());
    if (onClicked) onClicked();
  }
  // Leaves canClose as it came and notes its value. "native sees false" therefore proves that the
  // script's Refuse had run and its var argument had already been passed on.
  void Query(vcl::TObject*, bool& canClose) { calls.push_back(canClose ? "native sees true" : "native sees false"); }
};

const vcl::TClass& TListener::staticClass() {
  static const vcl::TClass info("TListener", &vcl::TComponent::staticClass(), nullptr);
  return info;
}

class EventLinkingTest : public ScripterTest {
 protected:
  // An event can be linked once its type is registered. TUnregisteredEvent is left out on purpose,
  // which keeps OnOther unbindable.
  void SetUp() override {
    ScripterTest::SetUp();
    RegisterEventTypeOf<vcl::TNotifyEvent>();
    RegisterEventTypeOf<vcl::TCloseQueryEvent>();
    RegisterEventTypeOf<vcl::THelpEvent>();
    button = new TClicker(nullptr);
    button->SetName("Button1");
  }
  // The button has no owner, so it is freed here. A test that deletes it must put a new one in its
  // place, or this would delete it twice.
  void TearDown() override {
    delete button;
    ScripterTest::TearDown();
  }
  // Counts the stubs of all components together, while stubCount looks at one. After a component
  // is destroyed this is the way to see that no stub stayed behind.
  static size_t totalStubs() { return eventLinkState().StubList.size(); }

  TClicker* button = nullptr;
};

// Clicked shows the sender, Refuse changes a var argument, and Helped sets CallHelp to whether its
// two numbers are equal, so 7 and 7 give True and 3 and 4 give False. The main block is empty, so
// all output comes from the routines.
constexpr const char* kHandlers =
    "procedure Clicked(Sender: TObject); begin Writeln('script ', Sender.Name); end;\n"
    "procedure Refuse(Sender: TObject; var CanClose: Boolean); begin CanClose := False; end;\n"
    "function Helped(Command, Data: Integer; var CallHelp: Boolean): Boolean;\n"
    "begin CallHelp := Command = Data; Writeln('help ', Command, ' ', Data); Result := False; end;\n"
    "begin end.";

TEST_F(EventLinkingTest, AnItemsRoutineRunsWhenItsEventFiresWithTheSenderAsArgument) {
  ScripterRef s(scripterFor(kHandlers));
  s->AddEvent(button, "OnClick", true, "Clicked");
  ASSERT_EQ(s->Events()->Count(), 1);
  EXPECT_TRUE(s->Events()->Items(0)->Linked());
  // The script is prepared when the event first fires, so items can be linked before there is a
  // usable script.
  EXPECT_EQ(s->Runner(), nullptr) << "linking prepares nothing";
  button->Click();
  button->Click();
  EXPECT_EQ(output(), "script Button1\nscript Button1\n");
}

TEST_F(EventLinkingTest, VarArgumentsComeBackToTheComponentAndArgumentsArriveInOrder) {
  ScripterRef s(scripterFor(kHandlers));
  s->AddEvent(button, "OnCloseQuery", true, "Refuse");
  s->AddEvent(button, "OnHelp", true, "Helped");
  EXPECT_FALSE(button->CloseQuery());
  // The flag goes both ways: the first call turns false into true, and the second starts from that
  // true and turns it into false. A var argument that was not written back would show in either
  // step.
  bool callHelp = false;
  EXPECT_FALSE(button->OnHelp(7, 7, callHelp));  // the routine's result is dropped
  EXPECT_TRUE(callHelp);
  button->OnHelp(3, 4, callHelp);
  EXPECT_FALSE(callHelp);
  EXPECT_EQ(output(), "help 7 7\nhelp 3 4\n");
}

TEST_F(EventLinkingTest, WithCallExistingTheScriptRunsFirstThenTheNativeHandler) {
  TListener listener(nullptr);
  const struct {
    bool callExisting;
    std::vector<std::string> calls;
  } cases[] = {{true, {"native sees false"}}, {false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callExisting);
    listener.calls.clear();
    // The native handler has to be in place before AddEvent, because the stub keeps the handler it
    // finds there as the previous one.
    button->OnCloseQuery = vcl::MethodHandler<vcl::TCloseQueryEvent, &TListener::Query>(&listener);
    ScripterRef s(scripterFor(kHandlers));
    s->AddEvent(button, "OnCloseQuery", c.callExisting, "Refuse");
    EXPECT_FALSE(button->CloseQuery());
    EXPECT_EQ(listener.calls, c.calls);
    // Clearing the items unlinks them, which puts the previous handler back. CloseQuery then gives
    // true, since Query does not change its argument and the script no longer runs.
    s->Events()->Clear();
    EXPECT_EQ(button->OnCloseQuery.Data, static_cast<vcl::TObject*>(&listener)) << "the native handler is back";
    EXPECT_TRUE(button->CloseQuery());
  }
}

TEST_F(EventLinkingTest, AHandlerMayUnbindTheEventWhileItsStubIsRunning) {
  TListener listener(nullptr);
  button->OnClick = vcl::MethodHandler<vcl::TNotifyEvent, &TListener::Clicked>(&listener);
  ScripterRef s(scripterFor(kHandlers));
  s->AddEvent(button, "OnClick", true, "Clicked");
  // The native handler is called by the stub as its previous handler, so the stub is freed while
  // its own call is still on the stack. It must not touch its own data after that call returns.
  listener.onClicked = [&] { s->Events()->Clear(); };  // frees the item, and its stub
  button->Click();
  EXPECT_EQ(listener.calls, std::vector<std::string>{"native TClicker"});
  EXPECT_EQ(totalStubs(), 0u);
  EXPECT_EQ(button->OnClick.Data, static_cast<vcl::TObject*>(&listener));
  // The second click reaches the native handler directly, so the output still holds one script
  // line. Its callback clears an item list that is already empty.
  button->Click();
  EXPECT_EQ(output(), "script Button1\n");
}

// The cases are an empty routine name, an empty event name, a property that does not exist, a
// property that is not an event, and an event of an unregistered type.
TEST_F(EventLinkingTest, ItemsThatCannotBindStayUnlinkedAndLeaveTheEventAlone) {
  ScripterRef s(scripterFor(kHandlers));
  const struct {
    const char* event;
    const char* method;
  } cases[] = {{"OnClick", ""}, {"", "Clicked"}, {"OnMissing", "Clicked"}, {"Tag", "Clicked"}, {"OnOther", "Clicked"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + "/" + c.method);
    s->AddEvent(button, c.event, true, c.method);
    // AddEvent keeps an item that could not be linked, so the one just added is the last in the
    // list.
    EXPECT_FALSE(s->Events()->Items(s->Events()->Count() - 1)->Linked());
  }
  EXPECT_EQ(stubCount(button), 0u);
  EXPECT_FALSE(button->OnOther.Assigned());
}

TEST_F(EventLinkingTest, DestroyingAnItemsComponentClearsTheItemAndItsStub) {
  ScripterRef s(scripterFor(kHandlers));
  s->AddEvent(button, "OnClick", true, "Clicked");
  // The item must drop its pointer when the component goes, or a later unlink would write into
  // freed memory.
  delete button;
  TEventItem* item = s->Events()->Items(0);
  EXPECT_EQ(item->Component(), nullptr);
  EXPECT_FALSE(item->Linked());
  EXPECT_EQ(totalStubs(), 0u);
  // The new button also gives TearDown something valid to delete.
  button = new TClicker(nullptr);
  item->SetComponent(button);  // a new component links again
  // The name is set after linking and still shows in the output, because the script reads it from
  // the sender when the event fires.
  button->SetName("Again");
  button->Click();
  EXPECT_EQ(output(), "script Again\n");
}

TEST_F(EventLinkingTest, TheScripterSlotsEditTheItemsAndTheirLinks) {
  ScripterRef s(scripterFor("procedure Other(Sender: TObject); begin Writeln('other'); end;\n" + std::string(kHandlers)));
  TClicker second(nullptr);
  s->AddEvent(button, "OnClick", true, "Clicked");
  s->AddEvent(button, "onclick", false, "CLICKED");  // the same binding, compared without case
  s->AddEvent(&second, "OnClick", true, "Clicked");
  s->AddEvent(&second, "OnHelp", true, "Missing");
  // Four calls leave three items: the second repeats the first apart from case, and its different
  // call-existing flag does not make it a new binding.
  ASSERT_EQ(s->Events()->Count(), 3);

  // Disabling is counted, so two calls need two EnableEvents before the stubs return. The click in
  // between must write nothing, which the check for exactly "other" further down confirms.
  s->DisableEvents();
  s->DisableEvents();
  button->Click();
  s->EnableEvents();
  EXPECT_FALSE(s->Events()->Items(0)->Linked()) << "still disabled once";
  s->EnableEvents();
  EXPECT_TRUE(s->Events()->Items(0)->Linked());

  // The old name is matched without case, and both items that call Clicked now call Other.
  s->RenameScriptMethod("clicked", "Other");
  button->Click();
  EXPECT_EQ(output(), "other\n");
  // Turning linking off takes the stubs out of the events but keeps the items, so turning it on
  // can link them again.
  s->SetLinkEvents(false);
  EXPECT_FALSE(button->OnClick.Assigned());
  s->SetLinkEvents(true);
  EXPECT_TRUE(button->OnClick.Assigned());

  // Deleting by renaming to nothing, then the items whose event holds no handler.
  s->RenameScriptMethod("Other", "");
  // Both items that called Other are gone, and the one for OnHelp remains. Its routine Missing is
  // not in the script, yet it is linked, since linking does not look the routine up.
  ASSERT_EQ(s->Events()->Count(), 1);
  EXPECT_FALSE(second.OnClick.Assigned());
  s->RemoveDeadEvents();
  EXPECT_EQ(s->Events()->Count(), 1) << "its event holds the stub";
  s->Events()->Items(0)->Unlink();
  s->RemoveDeadEvents();
  EXPECT_EQ(s->Events()->Count(), 0);
}

TEST_F(EventLinkingTest, AScripterReadFromAFormFileLinksItsItemsOnceLoaded) {
  // The reader finds classes by their registered names, so every class named in the text is
  // registered first. They are removed again at the end because the registrations outlast the
  // test.
  vcl::RegisterClass(TClicker::staticClass());
  vcl::RegisterClass(TQzScripter::staticClass());
  vcl::RegisterClass(vcl::TComponent::staticClass());
  // The item refers to Clicker1 before that object appears in the text, so the reference can be
  // resolved and the item linked only after the rest has been read.
  vcl::TStringStream text(
      "object Holder: TComponent\n"
      "  object Scripter1: TQzScripter\n"
      "    Events = <\n"
      "      item\n        Component = Clicker1\n        Event = 'OnClick'\n        ScriptMethod = 'Clicked'\n      end>\n"
      "    Language = 'DelphiScript'\n"
      "  end\n"
      "  object Clicker1: TClicker\n  end\n"
      "end\n");
  vcl::TStringStream binary;
  vcl::ObjectTextToBinary(text, binary);
  // The conversion leaves the position at the end of what it wrote; the reader has to start at the
  // beginning.
  binary.SetPosition(0);
  vcl::TReader reader(binary);
  std::unique_ptr<vcl::TComponent> holder(reader.ReadRootComponent(nullptr));
  auto* scripter = static_cast<TQzScripter*>(holder->FindComponent("Scripter1"));
  auto* clicker = static_cast<TClicker*>(holder->FindComponent("Clicker1"));
  ASSERT_EQ(scripter->Events()->Count(), 1);
  EXPECT_EQ(scripter->Events()->Items(0)->Component(), clicker) << "the reference is resolved";
  EXPECT_TRUE(scripter->Events()->Items(0)->Linked());
  scripter->SetScriptText(kHandlers);
  clicker->Click();
  EXPECT_EQ(output(), "script Clicker1\n");
  holder.reset();
  EXPECT_EQ(totalStubs(), 0u);
  vcl::UnRegisterClass(TClicker::staticClass());
  vcl::UnRegisterClass(TQzScripter::staticClass());
  vcl::UnRegisterClass(vcl::TComponent::staticClass());
}

class ModuleEventsTest : public EventLinkingTest {
 protected:
  // A sketch form with the button, as read from a file naming Button1Click and FormCloseQuery.
  TSketchForm* makeForm(const std::string& name) {
    auto* form = new TSketchForm(nullptr);
    form->SetName(name);
    // The form owns the button, so FindComponent finds it and deleting the form frees it.
    auto* b = new TClicker(form);
    b->SetName("Button1");
    // Data is the form for the button's event too, because the numbers belong to the method table
    // of the root's class.
    b->OnClick = formHandler(kButton1Click, form);
    form->OnCloseQuery = formHandler(kFormCloseQuery, form);
    return form;
  }
};

// CanClose follows the Tag of self, so a new form with Tag 0 refuses to close and one with Tag 1
// agrees. Button1Click names both sender and self, which shows the instance a call acted on.
constexpr const char* kFormScript =
    "procedure Button1Click(Sender: TObject); begin Writeln(Sender.Name, ' of ', self.Name); end;\n"
    "procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean); begin CanClose := self.Tag = 1; end;\n"
    "begin end.";

TEST_F(ModuleEventsTest, FormFileHandlersAreBoundThroughTheModulesTreeToTheRunner) {
  TSketchForm* form = makeForm("Form1");
  ScripterRef s(scripterFor(kFormScript));
  s->SetModule(form);
  // Binding needs a runner, and the preparation creates it.
  ASSERT_TRUE(s->Prepare());
  BindModuleEvents(form, s->Runner(), true);
  auto* b = static_cast<TClicker*>(form->FindComponent("Button1"));
  b->Click();
  EXPECT_FALSE(form->CloseQuery());
  form->Tag = 1;
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_EQ(output(), "Button1 of Form1\n");
  EXPECT_EQ(stubCount(form) + stubCount(b), 2u);

  UnbindModuleEvents(form, s->Runner());
  EXPECT_EQ(b->OnClick, formHandler(kButton1Click, form)) << "the handler number is back";
  b->Click();
  EXPECT_EQ(output(), "");
  s->SetModule(nullptr);
  delete form;
}

TEST_F(ModuleEventsTest, TwoInstancesOfOneModuleClassEachActOnTheirOwnSelf) {
  TSketchForm* first = makeForm("First");
  TSketchForm* second = makeForm("Second");
  ScripterRef s(scripterFor(kFormScript));
  s->SetModule(first);
  ASSERT_TRUE(s->Prepare());
  BindModuleEvents(first, s->Runner(), true);
  BindModuleEvents(second, s->Runner(), true);
  // Second is not the scripter's module and is clicked first, so a self taken from the module, or
  // left over from an earlier call, would print the wrong form name.
  static_cast<TClicker*>(second->FindComponent("Button1"))->Click();
  static_cast<TClicker*>(first->FindComponent("Button1"))->Click();
  EXPECT_EQ(output(), "Button1 of Second\nButton1 of First\n");
  EXPECT_EQ(CurrentInstance(), nullptr) << "only while the event is handled";
  second->Tag = 1;
  EXPECT_TRUE(second->CloseQuery());
  EXPECT_FALSE(first->CloseQuery());
  s->SetModule(nullptr);
  delete first;
  delete second;
}

TEST_F(ModuleEventsTest, ADestroyedComponentLeavesNoStub) {
  TSketchForm* form = makeForm("Form1");
  auto* b = static_cast<TClicker*>(form->FindComponent("Button1"));
  ScripterRef s(scripterFor(kFormScript));
  s->SetModule(form);
  ASSERT_TRUE(s->Prepare());
  BindModuleEvents(form, s->Runner(), true);
  delete b;
  EXPECT_EQ(stubCount(form), 1u);
  EXPECT_EQ(totalStubs(), 1u) << "the button's stub went with it";
  EXPECT_FALSE(EventRestorer().Contains(b));
  delete form;
  EXPECT_EQ(totalStubs(), 0u);
  EXPECT_EQ(s->Module(), nullptr);
}

TEST_F(ModuleEventsTest, FreeingTheRunnerTakesOutItsStubsEvenUnderAnItemsStub) {
  TSketchForm* form = makeForm("Form1");
  ScripterRef s(scripterFor(kFormScript));
  s->SetModule(form);
  // With this set, Prepare binds the module's form-file handlers itself, without a call to
  // BindModuleEvents.
  s->SetBindEvents(true);
  ASSERT_TRUE(s->Prepare());
  // The item's stub goes over the form-file stub the preparation made.
  s->AddEvent(form, "OnCloseQuery", true, "FormCloseQuery");
  EXPECT_EQ(stubCount(form), 2u);
  s->SetScriptText(kFormScript);  // changed: the next call releases the runner first
  VariantHolder result;
  s->CallFunctionByName("FormCloseQuery", result.get());
  // The old runner's stub lay beneath the item's and had to be taken out from under it. The new
  // preparation finds a stub in the event instead of a handler number, so it adds none of its own.
  EXPECT_EQ(stubCount(form), 1u) << "only the item's: the event's handler is its stub now";
  EXPECT_FALSE(form->CloseQuery());
  s->Reset();
  EXPECT_EQ(stubCount(form), 0u);
  // The number was replaced by the lower stub, which went first, so it must have been handed on to
  // the item's stub to be restored here.
  EXPECT_EQ(form->OnCloseQuery, formHandler(kFormCloseQuery, form));
  delete form;
}

constexpr const char* kAssigningScript =
    "procedure Button1Click(Sender: TObject); begin Writeln('form file'); end;\n"
    "procedure Other(Sender: TObject); begin Writeln('other ', Sender.Name, ' of ', self.Name); end;\n"
    "procedure Assign(Target: TObject; Name: Variant); begin Target.OnClick := Name; end;\n"
    "begin end.";

TEST_F(ModuleEventsTest, AnEventAssignedARoutinesNameFromTheScriptCallsThatRoutineInstead) {
  TSketchForm* form = makeForm("Form1");
  auto* b = static_cast<TClicker*>(form->FindComponent("Button1"));
  // Has no owner and so lies outside the module's tree, yet a routine assigned to it still runs
  // with Form1 as self.
  auto* loose = new TClicker(nullptr);
  loose->SetName("Loose");
  ScripterRef s(scripterFor(kAssigningScript));
  s->SetModule(form);
  s->SetBindEvents(true);
  s->SetUseExceptions(true);
  ASSERT_TRUE(s->Prepare());
  // The arguments are stored last parameter first: Name at index 0 and Target at index 1. The
  // guard is set before the object is stored and clears both values even when the call throws,
  // including a string made for name.
  auto assign = [&](vcl::TObject* target, Variant name) {
    VariantHolder result;
    Variant args[] = {name, Variant::empty()};
    rtl::ScopeGuard cleared([&] {
      for (Variant& a : args) variantClear(a);
    });
    VarFromObject(args[1], target);
    s->CallFunction("Assign", 2, args, result.get());
  };
  assign(b, Variant::fromString("Other"));
  assign(loose, Variant::fromString("Other"));
  b->Click();
  loose->Click();
  EXPECT_EQ(output(), "other Button1 of Form1\nother Loose of Form1\n") << "the form file's handler is replaced";
  EXPECT_EQ(stubCount(b), 1u);

  // Assigning nil leaves the event empty; the handler number from the form file does not come
  // back.
  assign(b, Variant::fromInt(0));  // nil
  b->Click();
  EXPECT_FALSE(b->OnClick.Assigned());
  EXPECT_EQ(output(), "");
  EXPECT_THROW(assign(b, Variant::fromString("Missing")), rtl::Exception);
  EXPECT_FALSE(b->OnClick.Assigned()) << "an unknown routine leaves the event as it was";

  delete loose;  // its stub goes with it
  // The button has no stub since the nil assignment, so this is the one for the form's
  // OnCloseQuery. The script has no FormCloseQuery routine, which shows that the stub is made from
  // the handler number alone.
  EXPECT_EQ(totalStubs(), 1u) << "the form's own";
  assign(b, Variant::fromString("Other"));
  s->Reset();  // the runner goes, and every stub bound to it
  EXPECT_EQ(totalStubs(), 0u);
  EXPECT_FALSE(b->OnClick.Assigned());
  s->SetModule(nullptr);
  delete form;
}

}  // namespace
}  // namespace script_component::testing
