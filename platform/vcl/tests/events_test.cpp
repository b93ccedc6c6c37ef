/*
 * Exercises events as pairs of code and data: a handler is made from a member function and an
 * object, assigned to an event field, then fired like a function. TDoor holds the events and
 * TKeeper supplies members to handle them, so a call goes from the door through the pair to the
 * keeper, and reference arguments bring answers back. The later tests fire events that have no
 * usable routine and reach the same fields through published property information.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/events.h"

namespace vcl {
namespace {

class TDoor : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  TNotifyEvent OnOpen;
  TCloseQueryEvent OnCloseQuery;
  THelpEvent OnHelp;

  // Consent is the starting value, so an event without a usable handler lets the door close; a
  // handler objects by clearing the reference.
  bool CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
  }
};

const TClass& TDoor::staticClass() {
  static const TClass info("TDoor", &TComponent::staticClass(), []() -> TObject* { return new TDoor(nullptr); },
                           {publishedProperty<&TDoor::OnOpen, &TDoor::OnOpen>("OnOpen"),
                            publishedProperty<&TDoor::OnCloseQuery, &TDoor::OnCloseQuery>("OnCloseQuery")});
  return info;
}

class TKeeper : public TComponent {
  VCL_CLASS
 public:
  using TComponent::TComponent;
  std::vector<std::string> seen;
  void DoorOpened(TObject* sender) { seen.push_back(std::string("open:") + sender->ClassName()); }
  void MayClose(TObject*, bool& canClose) {
    seen.push_back("query");
    canClose = false;
  }
  // Answers twice, through the result and through callHelp, so the test can tell that both come
  // back: 7 and 7 are equal, which sets callHelp.
  bool Help(uint16_t command, int32_t data, bool& callHelp) {
    callHelp = command == data;
    return true;
  }
};

const TClass& TKeeper::staticClass() {
  static const TClass info("TKeeper", &TComponent::staticClass(), []() -> TObject* { return new TKeeper(nullptr); });
  return info;
}

TEST(Events, AMethodHandlerCallsItsMemberOnItsObjectWithTheEventsArguments) {
  TDoor door(nullptr);
  TKeeper keeper(nullptr);
  door.OnOpen = MethodHandler<TNotifyEvent, &TKeeper::DoorOpened>(&keeper);
  door.OnCloseQuery = MethodHandler<TCloseQueryEvent, &TKeeper::MayClose>(&keeper);
  EXPECT_EQ(door.OnOpen.Data, static_cast<TObject*>(&keeper));
  door.OnOpen(&door);
  EXPECT_FALSE(door.CloseQuery());  // the var argument came back changed
  EXPECT_EQ(keeper.seen, (std::vector<std::string>{"open:TDoor", "query"}));

  door.OnHelp = MethodHandler<THelpEvent, &TKeeper::Help>(&keeper);
  bool callHelp = false;
  EXPECT_TRUE(door.OnHelp(7, 7, callHelp));
  EXPECT_TRUE(callHelp);
}

TEST(Events, FiringWithoutARoutineDoesNothingAndGivesTheDefaultResult) {
  TDoor door(nullptr);
  bool callHelp = true;
  EXPECT_FALSE(door.OnHelp.Assigned());
  EXPECT_FALSE(door.OnHelp(1, 2, callHelp));
  // A handler number a form file gave to a name it could not resolve is no routine.
  door.OnCloseQuery = TMethod{reinterpret_cast<void*>(uintptr_t{3}), &door};
  EXPECT_TRUE(door.OnCloseQuery.Assigned());
  EXPECT_TRUE(door.CloseQuery());
}

// A handler record with state of its own, as event stubs are.
struct CountingHandler : THandlerCode {
  int calls = 0;
  // A stub receives its own record first, then the data pointer, then the event's arguments. The
  // record pointer leads back to the counter; casting const away is allowed because the handler in
  // the test is not a const object.
  static void entry(const THandlerCode* code, void* data, TObject* sender) {
    auto* self = const_cast<CountingHandler*>(static_cast<const CountingHandler*>(code));
    ++self->calls;
    EXPECT_EQ(data, sender);
  }
  // Entry holds a function pointer with its signature erased, so entry must have exactly the
  // parameters with which a TNotifyEvent calls it.
  CountingHandler() { Entry = reinterpret_cast<void (*)()>(&entry); }
};

TEST(Events, EventPropertiesNameTheirEventTypeAndCarryTheMethodPointer) {
  TDoor door(nullptr);
  // Property names are found without regard to case.
  const TPropInfo* open = GetPropInfo(&door, "onopen");
  const TPropInfo* query = GetPropInfo(&door, "OnCloseQuery");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(open->Access, TPropAccess::Method);
  EXPECT_EQ(open->PropType, typeInfoOf<TNotifyEvent>());
  EXPECT_EQ(open->PropType->Kind, TTypeKind::tkMethod);
  EXPECT_STREQ(open->PropType->Name, "TNotifyEvent");
  EXPECT_STREQ(query->PropType->Name, "TCloseQueryEvent");
  EXPECT_NE(open->PropType, query->PropType);

  CountingHandler handler;
  // Data and sender are both the door, which is what the check inside entry compares.
  open->SetMethod(&door, TMethod{&handler, &door});
  door.OnOpen(&door);
  door.OnOpen(&door);
  EXPECT_EQ(handler.calls, 2);
  EXPECT_EQ(open->GetMethod(&door), (TMethod{&handler, &door}));
}

}  // namespace
}  // namespace vcl
