// Calls by name against test dispatch objects: argument order, references, resolution
// order, ExceptionMessage and the reporting of failed calls.
#include <gtest/gtest.h>

#include <thread>

#include "platform/automation/variant_ops.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// Builds an item that knows a single name, so the number a script receives tells which item
// answered.
ComPtr<FakeObject> objectAnswering(const std::string& name, int32_t value) {
  ComPtr<FakeObject> object = FakeObject::create();
  object->addValue(name, value);
  return object;
}

// The five words after the call, the name and four argument references, fill two records. If the
// call did not step over both, they would be executed as instructions.
TEST(CallsByName, ArgumentsArriveLastFirstAndTheCallSkipsItsRecords) {
  Assembler as;
  as.code(R"(opEnterFrame 4 -1
    opLoadInt 1 1
    opLoadInt 2 2
    opLoadInt 3 3
    opCallName 0 4
    words #Sum 1 2 3 3
    opPopObject
    opMove g0 0
    opReturn)");
  Machine m(as);
  ComPtr<FakeObject> lib = FakeObject::create();
  uint32_t seen = 0;
  // Registered in lower case while the script asks for Sum, so the test also depends on lookup
  // ignoring case.
  lib->add("sum", [&](Variant* args, uint32_t n, uint16_t flags, Variant* result, EXCEPINFO*) {
    seen = n;
    // At the call site a method cannot be told from a property read, so both flags are expected
    // together.
    EXPECT_EQ(flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    *result = Variant::fromInt(args[3].lVal * 1000 + args[2].lVal * 100 + args[1].lVal * 10 + args[0].lVal);
    return S_OK;
  });
  m.runner.globalItems.push_back(ComPtr<IDispatch>(lib.get()));
  m.run();
  EXPECT_EQ(seen, 4u);
  // The script passes 1, 2, 3, 3, which arrive reversed: args[3] is 1 and args[0] is 3, giving
  // 1000 + 200 + 30 + 3. In source order the sum would be 3321.
  EXPECT_EQ(m.intGlobal(0), 1233);
}

// opMakeRef turns local 1 into a reference to g0, and that local is the argument. The callee's
// write must therefore show up in g0 without any instruction copying it back.
TEST(CallsByName, ReferencesAreWrittenThroughAndStringResultsBecomeWide) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opMakeRef 1 g0
    opCallName 0 1
    words #Fill 1
    opPopObject
    opMove g1 0
    opReturn)");
  Machine m(as);
  ComPtr<FakeObject> lib = FakeObject::create();
  lib->add("Fill", [](Variant* args, uint32_t, uint16_t, Variant* result, EXCEPINFO*) {
    EXPECT_EQ(args[0].vt, varValueRef);
    *args[0].pvarVal = Variant::fromInt(77);
    *result = Variant::fromString("done");
    return S_OK;
  });
  m.runner.globalItems.push_back(ComPtr<IDispatch>(lib.get()));
  m.run();
  EXPECT_EQ(m.intGlobal(0), 77);
  // An assertion, not an expectation, because asWide on the next line is meaningful only for a
  // wide string.
  ASSERT_EQ(m.global(1).vt, varOleStr);
  EXPECT_EQ(m.global(1).asWide(), u"done");
}

// The first call runs with no with object and picks 2, the later of the two global items. The same
// name between opPushWith and opPopWith then gives 3, though both global items still know it.
TEST(CallsByName, WithObjectsComeBeforeGlobalItemsLastAddedFirst) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opCallNameNoArgs 0 #Who
    opPopObject
    opMove g0 0
    opPushWith g3
    opCallNameNoArgs 0 #Who
    opPopObject
    opMove g1 0
    opPopWith
    opReturn)");
  Machine m(as);
  m.runner.globalItems.push_back(ComPtr<IDispatch>(objectAnswering("Who", 1).get()));
  m.runner.globalItems.push_back(ComPtr<IDispatch>(objectAnswering("Who", 2).get()));
  ComPtr<FakeObject> with = objectAnswering("Who", 3);
  // Set between loading and running: the script reads g3 only when it reaches opPushWith.
  m.prog.FGlobals[3] = Variant::fromDispatch(with.get());
  m.run();
  EXPECT_EQ(m.intGlobal(0), 2);
  EXPECT_EQ(m.intGlobal(1), 3);
}

// A call site keeps what it found while the runner's names stay as they were: a name
// comes to mean something else when the global items change, when the names' version
// moves, or at once when an item that may change its answers comes before the one found.
TEST(CallsByName, ACallSiteFindsItsNameAgainWhenTheNamesChange) {
  struct Case {
    const char* what;
    bool addItem;        // a new global item (consulted first) that knows the name
    bool newVersion;     // the runner's names version moves
    bool frontUnstable;  // the item consulted first may change its answers
    int32_t expected;
  };
  // The expected number names the item that answers the second run: 1 is the library, 2 the module
  // and 3 the item added in between. The last case fixes the price of keeping a lookup: a changed
  // answer goes unnoticed while the version stays.
  const Case cases[] = {
      {"unchanged", false, false, false, 1},
      {"a global item added", true, false, false, 3},
      {"an answer that appears with a new version", false, true, false, 2},
      {"an answer that appears in an item that may change", false, false, true, 2},
      {"an answer that appears without a new version", false, false, false, 1},
  };
  for (const Case& c : cases) {
    Assembler as;
    as.code(R"(opEnterFrame 1 -1
      opLoadInt g1 0
      again: opCallNameNoArgs 0 #Who
      opPopObject
      opMove g0 0
      opInc g1
      opSkipIfGreaterImm g1 1
      opExitToHost)");
    Machine m(as);
    ComPtr<FakeObject> library = objectAnswering("Who", 1);
    ComPtr<FakeObject> module = FakeObject::create();
    m.runner.globalItems.push_back(ComPtr<IDispatch>(library.get()));
    m.runner.globalItems.push_back(ComPtr<IDispatch>(module.get()));
    if (c.frontUnstable) m.runner.unstableBelow = 2;
    m.run();
    // The module is consulted first but does not know Who yet, so the library answers. This run
    // gives the call site something to keep.
    EXPECT_EQ(m.intGlobal(0), 1) << c.what;
    // Every case makes the module able to answer, so the cases differ only in whether the call
    // site gets a reason to look again.
    module->addValue("Who", 2);
    if (c.addItem) m.runner.globalItems.push_back(ComPtr<IDispatch>(objectAnswering("Who", 3).get()));
    if (c.newVersion) ++m.runner.namesVersion;
    // The same machine runs again, since a new one would have no earlier lookup to keep or drop.
    m.run();
    EXPECT_EQ(m.intGlobal(0), c.expected) << c.what;
  }
}

// The script passes an argument to Form, yet the item itself is the result. The member call then
// acts on the object which that call left on the object stack, and its answer goes to local 1.
TEST(CallsByName, ItemsAnswerByNameEvenWithArgumentsAndMembersActOnTheResult) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opCallName 0 1
    words #Form 1
    opCallMemberNoArgs 1 #Width
    opPopObject
    opMove g0 1
    opMove g1 0
    opReturn)");
  Machine m(as);
  ComPtr<FakeObject> form = objectAnswering("Width", 640);
  m.runner.items["form"] = ComPtr<IDispatch>(form.get());
  m.run();
  EXPECT_EQ(m.intGlobal(0), 640);
  EXPECT_EQ(m.global(1).vt, varDispatch);
  EXPECT_EQ(m.global(1).pdispVal, form.get());
  // Only Width was invoked on the object; finding the item by its name made no call on it.
  EXPECT_EQ(form->calls, std::vector<std::string>{"Width"});
}

// In opSetMember the name is in A and the count in B, and the words record lists the value, here
// local 1. The target is the object pushed just before.
TEST(CallsByName, PropertyWritePassesTheValueAsNamedArgument) {
  Assembler as;
  as.code(R"(opEnterFrame 2 -1
    opPushObject g3
    opLoadInt 1 9
    opSetMember #Caption 1
    words 1
    opPopObject
    opReturn)");
  Machine m(as);
  ComPtr<FakeObject> form = FakeObject::create();
  int32_t written = 0;
  form->add("Caption", [&](Variant* args, uint32_t n, uint16_t flags, Variant*, EXCEPINFO*) {
    EXPECT_EQ(flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(n, 1u);
    written = args[0].lVal;
    return S_OK;
  });
  m.prog.FGlobals[3] = Variant::fromDispatch(form.get());
  m.run();
  EXPECT_EQ(written, 9);
  // Automation marks the new value of a property write as a named argument, so the count must be 1
  // although the script names nothing.
  EXPECT_EQ(form->namedArgCounts, std::vector<uint32_t>{1});
}

// The first three flags set up the fake runner and the last two give the outcome. Both outcomes
// are false when OnError declines the error: the run then ends quietly, without an exception.
struct UnknownNameCase {
  const char* what;
  bool hasOnError;
  bool handled;
  bool useExceptions;
  bool continues;   // the instruction after the call ran
  bool throws;      // Run left with "Undeclared identifier: Foo"
};

TEST(CallsByName, UnknownNamesOutsideAnyTry) {
  // With neither OnError nor UseExceptions the error does not stop the script. UseExceptions is
  // the one setting here that lets it leave Run as an exception.
  const UnknownNameCase cases[] = {
      {"handled by OnError", true, true, false, true, false},
      {"no OnError", false, false, false, true, false},
      {"OnError stops", true, false, false, false, false},
      {"UseExceptions", false, false, true, false, true},
  };
  for (const UnknownNameCase& c : cases) {
    Assembler as;
    as.code("opEnterFrame 1 -1\nopCallNameNoArgs 0 #Foo\nopPopObject\nopLoadInt g0 1\nopReturn");
    Machine m(as);
    m.runner.hasOnError = c.hasOnError;
    m.runner.handleErrors = c.handled;
    m.runner.useExceptions = c.useExceptions;
    try {
      m.run();
      // Reached only when Run returned normally, so a case that should have thrown fails here
      // instead of passing unnoticed.
      EXPECT_FALSE(c.throws) << c.what;
    } catch (const rtl::Exception& e) {
      EXPECT_TRUE(c.throws) << c.what;
      EXPECT_EQ(e.message(), "Undeclared identifier: Foo");
    }
    // g0 is empty until the opLoadInt after the call stores 1, so its tag shows whether execution
    // went on.
    EXPECT_EQ(m.global(0).vt == varInteger, c.continues) << c.what;
    if (c.hasOnError) {
      ASSERT_EQ(m.runner.onErrorCalls.size(), 1u) << c.what;
      EXPECT_EQ(m.runner.onErrorCalls[0].description, "Undeclared identifier: Foo");
      EXPECT_EQ(m.runner.onErrorCalls[0].source, "");
      // Lines count from 0: the frame is 0, the call 1 and opPopObject 2. The position has already
      // moved past the call when the error is reported.
      EXPECT_EQ(m.runner.onErrorCalls[0].line, 2);  // the record after the call
    }
    // Checked for each outcome, because the frame must be gone from the stack also when an
    // exception cut the run short.
    EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0) << c.what;
  }
}

// An open try region takes the error before OnError is asked, even though one is set. Inside the
// handler, ExceptionMessage is read like any other name and gives the text.
TEST(CallsByName, UnknownNameInsideTryIsCaught) {
  Assembler as;
  as.code(R"(opEnterFrame 1 -1
    opTry @except 1
    opCallNameNoArgs 0 #Foo
    opLoadInt g1 1
    opEndTry
    except: opCallNameNoArgs 0 #ExceptionMessage
    opPopObject
    opMove g0 0
    opReturn)");
  Machine m(as);
  m.runner.hasOnError = true;
  m.run();
  // Still empty, so the instruction after the failed call was skipped and control went straight to
  // the handler.
  EXPECT_TRUE(m.global(1).isEmpty());
  EXPECT_EQ(m.global(0).asWide(), u"Undeclared identifier: Foo");
  EXPECT_TRUE(m.runner.onErrorCalls.empty());
}

// Local 0 is empty after opEnterFrame, so the pushed entry holds no object. Using a member of it
// must give the same catchable error as an unknown name, with the member's name in the text.
TEST(CallsByName, MemberCallOnAnEmptyObjectEntryIsUndeclared) {
  Assembler as;
  as.code(R"(opEnterFrame 1 -1
    opTry @except 1
    opPushObject 0
    opCallMemberNoArgs 0 #Width
    opEndTry
    except: opCallNameNoArgs 0 #ExceptionMessage
    opPopObject
    opMove g0 0
    opReturn)");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.global(0).asWide(), u"Undeclared identifier: Width");
}

// The name can be read in a handler but has no write form, so the assignment is reported like one
// to an unknown name. UseExceptions is on to bring the text out of Run.
TEST(CallsByName, ExceptionMessageIsNoPropertyToWrite) {
  Assembler as;
  as.code("opEnterFrame 1 -1\nopSetMember #ExceptionMessage 1\nwords 0\nopPopObject\nopReturn");
  Machine m(as);
  m.runner.useExceptions = true;
  try {
    m.run();
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Undeclared identifier: ExceptionMessage");
  }
}

TEST(CallsByName, FailedCallsReportTheirStatus) {
  struct Case {
    HRESULT status;
    const char* source;
    const char* description;
    bool insideTry;
    std::string expectSource, expectDescription;  // OnError's record, or the message
  };
  // Inside a try, source and description are joined by a line break, or the description stands
  // alone when there is no source. Outside, DISP_E_EXCEPTION keeps the object's own texts; the
  // other statuses with a description put a fixed text in the source and the member's name in the
  // description, dropping the "x". Texts are compared exactly, spaces included.
  const Case cases[] = {
      {DISP_E_EXCEPTION, "Src", "Bad", true, "", "Src\r\nBad"},
      {DISP_E_EXCEPTION, "", "Bad", true, "", "Bad"},
      {DISP_E_EXCEPTION, "Src", "Bad", false, "Src", "Bad"},
      {DISP_E_TYPEMISMATCH, "", "x", false, "Parameter type mismatch", "Go"},
      {DISP_E_BADPARAMCOUNT, "", "x", false, " Wrong  number of params", "Go"},
      {DISP_E_PARAMNOTFOUND, "", "x", false, "Parameter not fond", "Go"},
      {E_OUTOFMEMORY, "", "x", false, "Not enough storage is available to complete this operation.", "Go"},
      {static_cast<HRESULT>(0x80001234u), "", "x", false, "Unknown error", "Go"},
      {1001, "", "x", false, "Unknown identifier: ", "Go"},
      {DISP_E_UNKNOWNINTERFACE, "", "x", false, "Unknown interface", "Go"},
      {DISP_E_MEMBERNOTFOUND, "", "x", false, "Property does not exist or is readonly", "Go"},
      {DISP_E_NONAMEDARGS, "", "x", false, "Named arguments are not supported", "Go"},
      {DISP_E_BADVARTYPE, "", "x", false, "One of the params is not a valid variant type", "Go"},
      {DISP_E_OVERFLOW, "", "x", false, " Wrong  number of params", "Go"},
      {DISP_E_PARAMNOTOPTIONAL, "", "x", false, "A required parameter was omitted", "Go"},
      {DISP_E_MEMBERNOTFOUND, "", "", false, "", "Undeclared identifier: Go"},
  };
  for (const Case& c : cases) {
    Assembler as;
    as.code(c.insideTry ? "opEnterFrame 1 -1\nopTry @except 1\nopCallNameNoArgs 0 #Go\nopEndTry\n"
                          "except: opCallNameNoArgs 0 #ExceptionMessage\nopMove g0 0\nopReturn"
                        : "opEnterFrame 1 -1\nopCallNameNoArgs 0 #Go\nopReturn");
    Machine m(as);
    m.runner.hasOnError = true;
    m.runner.handleErrors = true;
    ComPtr<FakeObject> lib = FakeObject::create();
    lib->add("Go", [&c](Variant*, uint32_t, uint16_t, Variant*, EXCEPINFO* info) {
      // By the automation convention these strings pass to the caller of Invoke, which has to free
      // them.
      info->bstrSource = bstrFromUtf8(c.source);
      info->bstrDescription = bstrFromUtf8(c.description);
      return c.status;
    });
    m.runner.globalItems.push_back(ComPtr<IDispatch>(lib.get()));
    m.run();
    if (c.insideTry) {
      // The handler stored its message in g0; the OnError checks below are for errors outside a
      // try only.
      EXPECT_EQ(bstrToUtf8(m.global(0).bstrVal), c.expectDescription);
      continue;
    }
    ASSERT_EQ(m.runner.onErrorCalls.size(), 1u) << c.status;
    EXPECT_EQ(m.runner.onErrorCalls[0].source, c.expectSource) << c.status;
    EXPECT_EQ(m.runner.onErrorCalls[0].description, c.expectDescription) << c.status;
  }
}

// Reenter calls Run while the outer run is still inside its own call. The inner run must use
// frames above the outer one and leave the position, so that the main block goes on with its next
// instruction.
TEST(CallsByName, NestedRunOnASecondaryThreadKeepsItsState) {
  // The main block calls Reenter, which runs the routine at "set" on the same thread.
  Assembler as;
  as.code(R"(opEnterFrame 1 -1
    opLoadInt 0 4
    opCallNameNoArgs 0 #Reenter
    opPopObject
    opLoadInt g2 6
    opMove g3 0
    opReturn
    set: opEnterFrame 2 -1
    opLoadInt g1 5
    opReturn)");
  Machine m(as);
  // The label's code index serves as the entry of the routine; it is known as soon as code() has
  // parsed the text.
  TIdentListItem routine{"Set", TIdentListItem::kProcedure, as.label("set"), {}, {}};
  ComPtr<FakeObject> lib = FakeObject::create();
  lib->add("Reenter", [&](Variant*, uint32_t, uint16_t, Variant* result, EXCEPINFO*) {
    // The routine sets g1 to 5 before this returns; the 8 then becomes the result of the outer
    // call.
    m.prog.Run(routine.Value, nullptr, 0, &routine, nullptr);
    *result = Variant::fromInt(8);
    return S_OK;
  });
  m.runner.globalItems.push_back(ComPtr<IDispatch>(lib.get()));
  std::thread worker([&] { m.run(); });
  // Joining first makes the worker's writes visible here and keeps m alive while the worker uses
  // it.
  worker.join();
  EXPECT_EQ(m.intGlobal(1), 5);
  EXPECT_EQ(m.intGlobal(2), 6);
  // Local 0 held 4 before the call, so 8 shows that the result reached the outer frame after the
  // nested run.
  EXPECT_EQ(m.intGlobal(3), 8);
  EXPECT_EQ(m.prog.FThreadVars.Find(worker.get_id()), nullptr);
  EXPECT_EQ(m.prog.ThreadVars().FStack.Size(), 0);  // the main state was not touched
}

// Constants are added before the text, as their indices are written into it. Local 0 holds first
// the expression and then the unit name; opEvaluate replaces its operand with the result, which
// opMove copies out.
TEST(RunnerServices, EvaluateUnitsAndExternalCalls) {
  Assembler as;
  const int32_t expr = as.constant(Variant::fromString("1+2+3"));
  const int32_t unit = as.constant(Variant::fromString("Tools"));
  as.code("opEnterFrame 2 -1\nopGetConst 0 " + std::to_string(expr) + "\nopEvaluate 0\nopMove g0 0\n"
          "opGetConst 0 " + std::to_string(unit) + "\nopUseUnit 0\nopUnloadUnit 0\n"
          "opCallExternal 1 2\nwords 0 0\nopReturn");
  Machine m(as);
  m.run();
  EXPECT_EQ(m.intGlobal(0), 5);  // the fake evaluates to the text's length
  EXPECT_EQ(m.runner.units, (std::vector<std::string>{"+Tools", "-Tools"}));
  // opCallExternal names the procedure in A and the argument count in B, with the argument
  // references in the words record. The fake notes the count, 2, though both references are local
  // 0.
  EXPECT_EQ(m.runner.externalCalls, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace script_vm::testing
