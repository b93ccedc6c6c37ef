// The opcode table, the image format, the stacks and the program's references.
#include <gtest/gtest.h>

#include <thread>

#include "script_vm/bin_prog.h"
#include "script_vm/opcodes.h"
#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// Images store these numbers, so renumbering an opcode would change what an existing image does.
// The valid values are sparse, and the invalid ones tested lie beside or between them: 76 follows
// opCallExternal, while 1021 and 1022 sit between opSkipIfLessEqImm and opSkipIfGreaterImm.
TEST(OpcodeTable, NamesValuesAndForms) {
  const std::pair<int32_t, std::string_view> cases[] = {
      {0, "opNop"},          {1, "opAdd"},           {48, "opJump"},
      {75, "opCallExternal"}, {1019, "opSkipIfLessEqImm"}, {1023, "opSkipIfGreaterImm"},
      {2001, "opAddK"},      {2003, "opMulK"},       {2008, "opNotK"},
      {2020, "opSkipIfGreaterEqK"}, {2022, "opSkipIfNotEqualK"}, {2024, "opSkipIfLessK"},
  };
  for (auto [value, name] : cases) EXPECT_EQ(opcodeInfo(value).name, name) << value;
  for (int32_t invalid : {-1, 76, 999, 1000, 1018, 1021, 1022, 1025, 2000, 2025, 2026})
    EXPECT_FALSE(isValidOpcode(invalid)) << invalid;
  // The same operand position has two meanings: an Imm form holds the number itself, a Const form
  // an index into the constants.
  EXPECT_EQ(opcodeInfo(opSkipIfLessImm).b, Operand::Imm);
  EXPECT_EQ(opcodeInfo(opAddK).b, Operand::Const);
}

TEST(OpcodeTable, OperandRecordsOfCallsAndArrays) {
  // A call with four arguments reads a name word and four offsets: two records.
  EXPECT_EQ(operandRecordCount({0, 4, opCallName, 0, 0}), 2);
  // A record holds three words, so the name and two offsets fill one exactly. Without arguments
  // the name word still takes a whole record.
  EXPECT_EQ(operandRecordCount({0, 2, opCallName, 0, 0}), 1);
  EXPECT_EQ(operandRecordCount({0, 0, opCallName, 0, 0}), 1);
  EXPECT_EQ(operandRecordCount({0, 3, opNewArrayDims, 0, 0}), 2);
  EXPECT_EQ(operandRecordCount({2, 0, opSetItems, 0, 0}), 1);
  EXPECT_EQ(operandRecordCount({0, 0, opSetItem, 0, 0}), 1);
  EXPECT_EQ(operandRecordCount({0, 0, opAdd, 0, 0}), 0);
}

// The range of a reference tells its kind: by-reference parameters lie above 0xFFFFF and globals
// start at 0x200000. The parameter offset 0xFFFFF lands on 0x1FFFFF, directly below global 0, so a
// larger one would run into the globals.
TEST(ReferenceEncoding, Boundaries) {
  EXPECT_EQ(globalRef(0), 0x200000);
  EXPECT_TRUE(isGlobalRef(0x200000));
  EXPECT_TRUE(isByRefParamRef(0x1FFFFF));
  EXPECT_FALSE(isByRefParamRef(0xFFFFF));
  EXPECT_EQ(byRefParamRef(0xFFFFF), 0x1FFFFF);
}

TEST(ProgramImage, ConstantsRoundTripWithTheWritersEncodings) {
  ImageWriter writer;
  // The first four integers sit at the limits of the encodings: -128 and 127 fit one payload byte,
  // -32768 needs two, and 40000 needs four because it exceeds the signed 16-bit range.
  const Variant values[] = {Variant::fromInt(-128),   Variant::fromInt(127),
                            Variant::fromInt(-32768), Variant::fromInt(40000),
                            Variant::fromSmallint(-5), Variant::fromByte(200),
                            Variant::fromSingle(1.5f), Variant::fromDouble(2.25),
                            Variant::fromBool(true),  Variant::fromBool(false),
                            Variant::empty(),         Variant::null()};
  for (const Variant& v : values) ASSERT_TRUE(writer.addConst(v));
  VariantHolder text = VariantHolder::adopt(Variant::fromString("héllo"));
  ASSERT_TRUE(writer.addConst(text.get()));
  VariantHolder wide = VariantHolder::adopt(Variant::fromWide(u"w"));
  EXPECT_FALSE(writer.addConst(wide.get()));  // the image carries no wide strings
  writer.addName("Foo");
  const std::vector<uint8_t> bytes = writer.finish(3, 0);
  // Sizes of the integer encodings: 1, 1, 2, 4 payload bytes after the kind byte.
  EXPECT_EQ(bytes[4], 0);
  // Kind byte and payload take two bytes at offsets 4 and 6 and three at 8, which puts the fourth
  // kind byte at 11.
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(bytes[8], 1);
  EXPECT_EQ(bytes[11], 2);

  const ProgramImage image = readProgramImage(bytes);
  // Twelve values and the UTF-8 string; the refused wide string left no entry behind.
  ASSERT_EQ(image.consts.size(), 13u);
  EXPECT_EQ(image.consts[0].get().asInt(), -128);
  EXPECT_EQ(image.consts[3].get().asInt(), 40000);
  // The narrow integer types are not kept: the smallint comes back as varInteger. The byte 200
  // must be read as unsigned, or it would turn into -56.
  EXPECT_EQ(image.consts[4].get().vt, varInteger);
  EXPECT_EQ(image.consts[5].get().asInt(), 200);
  EXPECT_EQ(image.consts[6].get().vt, varDouble);  // single widened
  EXPECT_EQ(image.consts[6].get().dblVal, 1.5);
  // Automation represents true as -1, with all bits set, not as 1.
  EXPECT_EQ(image.consts[8].get().boolVal, -1);
  EXPECT_EQ(image.consts[9].get().boolVal, 0);
  EXPECT_TRUE(image.consts[10].get().isEmpty());
  EXPECT_TRUE(image.consts[11].get().isNull());
  EXPECT_EQ(image.consts[12].get().asString().view(), "héllo");
  EXPECT_EQ(image.names, std::vector<std::string>{"Foo"});
  EXPECT_EQ(image.globalCount, 3);
  EXPECT_EQ(image.bytesRead, bytes.size());
}

TEST(ProgramImage, BuildsTheProgramAndKeepsItsBytes) {
  Assembler as;
  as.name("Alpha");
  as.code("opEnterFrame 0 -1\nopReturn");
  std::vector<uint8_t> bytes = as.image(2);
  const size_t imageSize = bytes.size();
  bytes.push_back(0xEE);  // whatever follows the image is not part of it
  FakeRunner runner;
  TBinProg prog(bytes, &runner);
  EXPECT_TRUE(prog.FLoaded);
  EXPECT_EQ(prog.FCodeCount, 2);
  EXPECT_EQ(prog.FGlobalCount, 2);
  // The kept copy ends where the image ends, so the extra 0xEE byte is dropped without being a
  // load error.
  EXPECT_EQ(prog.FImage.size(), imageSize);
  EXPECT_EQ(prog.WideName(0), u"Alpha");
}

TEST(VariantStack, BlocksAndSlotContents) {
  TVariantStack stack;
  stack.Reserve(3);  // a block started by Reserve holds integer slots
  EXPECT_EQ(stack.Item(2)->vt, varInteger);
  EXPECT_EQ(stack.Item(3), nullptr);
  EXPECT_EQ(stack.Item(-1), nullptr);
  VariantHolder s = VariantHolder::adopt(Variant::fromString("x"));
  // The size goes from 3 to 4, 3, 2 and back to 4. Slot 2 held an integer and slot 3 the string,
  // so finding both empty shows that removal clears a slot and that Reserve does not make it an
  // integer again within a block.
  stack.Push(s.get());
  stack.Pop(nullptr);
  stack.Drop(1);
  stack.Reserve(2);  // slots reused within the block were cleared by Pop and Drop
  EXPECT_TRUE(stack.Item(2)->isEmpty());
  EXPECT_TRUE(stack.Item(3)->isEmpty());
  stack.Drop(4);

  stack.Push(Variant::fromInt(7));  // a block started by Push holds empty slots
  Variant* first = stack.Item(0);
  // This grows the stack well past its first block. Existing slots must not move, because Resolve
  // hands out their addresses.
  stack.Reserve(TVariantStack::kBlockSlots * 2);
  EXPECT_EQ(stack.Item(0), first);  // addresses stay while the slot lives
  EXPECT_EQ(first->asInt(), 7);
  EXPECT_TRUE(stack.Item(1)->isEmpty());
  EXPECT_EQ(stack.Item(TVariantStack::kBlockSlots)->vt, varInteger);
  stack.Drop(stack.Size());
  EXPECT_EQ(stack.Size(), 0);
}

TEST(VariantStack, UnderflowRaisesStackIsEmpty) {
  TVariantStack stack;
  try {
    stack.Pop(nullptr);
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.message(), "Stack is empty");
  }
  stack.Reserve(1);
  // One slot is present, so dropping two has to raise instead of leaving a negative size.
  EXPECT_THROW(stack.Drop(2), rtl::Exception);
  TIntStack ints;
  EXPECT_THROW(ints.Pop(), rtl::Exception);
  ints.Push(4);
  EXPECT_EQ(ints.Pop(), 4);
}

TEST(BinProg, NextWordConsumesWholeRecords) {
  Assembler as;
  as.code("opNop\nwords 1 2 3\nwords 4 5 6\nopNop");
  FakeRunner runner;
  TBinProg prog(as.image(), &runner);
  TBinProgThreadVars& tv = prog.ThreadVars();
  // The position is set by hand because no Run is under way. The third word moves FPC from 1 to 2
  // and FWordIndex back to 0; words 4 and 5 then bring the index to 2.
  tv.FPC = 1;
  tv.FWordIndex = 0;
  std::vector<int32_t> words;
  for (int i = 0; i < 5; ++i) words.push_back(prog.NextWord());
  EXPECT_EQ(words, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(tv.FPC, 2);
  EXPECT_EQ(tv.FWordIndex, 2);  // the consumer then steps over the partly used record
  tv.FPC = 1;
  tv.FWordIndex = 0;
  for (int i = 0; i < 3; ++i) prog.NextWord();
  EXPECT_EQ(tv.FPC, 2);
  EXPECT_EQ(tv.FWordIndex, 0);
}

TEST(BinProg, ResolveFollowsTheEncodings) {
  Assembler as;
  as.code("opNop");
  FakeRunner runner;
  TBinProg prog(as.image(2), &runner);
  TBinProgThreadVars& tv = prog.ThreadVars();
  EXPECT_EQ(prog.Resolve(0x200000), &prog.FGlobals[0]);
  EXPECT_EQ(prog.Resolve(0x200002), nullptr);  // beyond the globals
  Variant target = Variant::fromInt(9);
  tv.FStack.PushRef(&target);             // slot 0: an address
  tv.FStack.Push(Variant::fromInt(1));    // slot 1: below Base
  tv.FBase = 2;
  tv.FStack.Reserve(1);                   // slot 2: Base + 0
  // With Base at 2, offset n means slot 2 + n: 1 is past the top and -3 is below the bottom.
  // By-reference parameter n means slot 2 - n, whose stored address is followed, so n = 2 reads
  // slot 0 and yields target.
  EXPECT_EQ(prog.Resolve(-1), tv.FStack.Item(1));
  EXPECT_EQ(prog.Resolve(0), tv.FStack.Item(2));
  EXPECT_EQ(prog.Resolve(1), nullptr);
  EXPECT_EQ(prog.Resolve(byRefParamRef(2)), &target);
  EXPECT_EQ(prog.Resolve(byRefParamRef(1)), nullptr);  // slot 1 holds no address
  EXPECT_EQ(prog.Resolve(0x1FFFFF), nullptr);          // below the stack
  EXPECT_EQ(prog.Resolve(-3), nullptr);
  // The stack still holds the address of target, a local that is destroyed before prog, so the
  // slots are dropped first.
  tv.FStack.Drop(3);
  tv.FBase = 0;
}

TEST(BinProg, StatesPerThreadAndSavedState) {
  Assembler as;
  as.code("opNop");
  FakeRunner runner;
  TBinProg prog(as.image(), &runner);
  TBinProgThreadVars* main = &prog.ThreadVars();
  std::thread([&] {
    EXPECT_EQ(&prog.ThreadVars(), main);  // without a state of its own: the main one
    prog.AttachThread();
    prog.AttachThread();
    TBinProgThreadVars* own = &prog.ThreadVars();
    EXPECT_NE(own, main);
    prog.DetachThread();  // nested attachments keep the state until the outermost ends
    EXPECT_EQ(&prog.ThreadVars(), own);
    prog.DetachThread();
    EXPECT_EQ(&prog.ThreadVars(), main);
  }).join();

  main->FPC = 5;
  main->FTrys.Push(3);
  main->FReturns.Push(4);
  main->FFinals.Push(TFinalInfo{});
  main->FPendingMode = 2;
  // SaveState empties the try, return and finally stacks, so code run in between starts without
  // the outer entries. RestoreState replaces whatever has gathered since: the pushed 8 disappears
  // and FPC goes from 9 back to 5.
  auto state = prog.SaveState();
  EXPECT_TRUE(main->FTrys.IsEmpty());
  EXPECT_TRUE(main->FReturns.IsEmpty());
  EXPECT_TRUE(main->FFinals.IsEmpty());
  main->FPC = 9;
  main->FTrys.Push(8);
  prog.RestoreState(std::move(state));
  EXPECT_EQ(main->FPC, 5);
  EXPECT_EQ(main->FTrys.Count(), 1);
  EXPECT_EQ(main->FTrys.Peek(), 3);
  EXPECT_EQ(main->FReturns.Peek(), 4);
  EXPECT_EQ(main->FPendingMode, 2);
}

}  // namespace
}  // namespace script_vm::testing
