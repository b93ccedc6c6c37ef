// The exceptions a run raises or meets: what the library's ExceptObject sees, and when a
// raised object is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

IDispatch* gFreed = nullptr;
int gFrees = 0;
void countFree(IDispatch* object) noexcept {
  gFreed = object;
  ++gFrees;
}

// A machine whose global item answers Thing with an object whose Message is "thing", and
// Probe by noting how many exceptions are being handled and whether one is current.
struct ExceptionMachine {
  explicit ExceptionMachine(Assembler& as) : m(as) {
    thing->add("Message", [](Variant*, uint32_t, uint16_t, Variant* result, EXCEPINFO*) {
      *result = Variant::fromString("thing");
      return S_OK;
    });
    auto item = FakeObject::create();
    item->add("Thing", [this](Variant*, uint32_t, uint16_t, Variant* result, EXCEPINFO*) {
      *result = Variant::fromDispatch(thing.get());
      return S_OK;
    });
    item->add("Probe", [this](Variant*, uint32_t, uint16_t, Variant*, EXCEPINFO*) {
      handled.push_back(static_cast<int>(m.prog.ThreadVars().FHandled.size()));
      current.push_back(CurrentException() != nullptr);
      return S_OK;
    });
    m.runner.globalItems.push_back(ComPtr<IDispatch>(item.get()));
    m.runner.raisedObjectFreer = &countFree;
    gFreed = nullptr;
    gFrees = 0;
  }

  ComPtr<FakeObject> thing = FakeObject::create();
  Machine m;
  std::vector<int> handled;
  std::vector<bool> current;
};

// The except part as the compiler writes it: its statements in a guard region.
TEST(ExceptionLifetime, AGuardedHandlerFreesTheRaisedObjectWhenItEnds) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opCallNameNoArgs 0 #Thing
    opPopObject
    opTry @except 1
    opRaise 0
    opEndTry
    opJumpOut @after
    except: opTry @guard 0
    opCallNameNoArgs 1 #ExceptionMessage
    opPopObject
    opMove g0 1
    opCallNameNoArgs 1 #Probe
    opPopObject
    opClearPending
    guard: opEndTry
    opEndFinally
    after: opCallNameNoArgs 1 #Probe
    opPopObject
    opReturn)");
  ExceptionMachine em(as);
  em.m.run();
  EXPECT_EQ(em.m.global(0).asWide(), u"thing");
  EXPECT_EQ(em.handled, (std::vector<int>{1, 0}));
  EXPECT_EQ(em.current, (std::vector<bool>{true, false}));
  EXPECT_EQ(gFrees, 1);
  EXPECT_EQ(gFreed, em.thing.get());
}

// A program written before the guard: each catch at the same depth ends the previous
// handler, so a loop keeps one exception at a time; the last goes when the run ends.
TEST(ExceptionLifetime, UnguardedHandlersInALoopKeepOneExceptionAtATime) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opLoadInt g0 0
    opCallNameNoArgs 0 #Thing
    opPopObject
    loop: opTry @except 1
    opRaise 0
    opEndTry
    opJump @next
    except: opCallNameNoArgs 1 #Probe
    opPopObject
    next: opInc g0
    opSkipIfGreaterEqImm g0 50
    opJump @loop
    opReturn)");
  ExceptionMachine em(as);
  em.m.run();
  ASSERT_EQ(em.handled.size(), 50u);
  EXPECT_EQ(*std::max_element(em.handled.begin(), em.handled.end()), 1);
  EXPECT_EQ(gFrees, 50);
  EXPECT_TRUE(em.m.prog.ThreadVars().FHandled.empty());
}

// An exception that leaves the run frees its object; the host gets the message.
TEST(ExceptionLifetime, AnExceptionThatLeavesTheRunFreesItsObject) {
  Assembler as;
  as.code(R"(opEnterFrame 1 -1
    opCallNameNoArgs 0 #Thing
    opPopObject
    opRaise 0
    opReturn)");
  ExceptionMachine em(as);
  try {
    em.m.run();
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "thing");
  }
  EXPECT_EQ(gFrees, 1);
  EXPECT_EQ(em.m.prog.ThreadVars().FRaising, nullptr);
}

}  // namespace
}  // namespace script_vm::testing
