// Damaged images: every one gives a clear error at load or at run time, never a crash.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "script_vm/tests/fakes.h"

namespace script_vm::testing {
namespace {

using namespace automation;

// The undamaged program that the truncation and byte-flip tests start from. Its loop ends by
// itself: constant 1 is 100000, so g0 is 100001, 200002 and then 300003 at the test, and the third
// value exceeds 300000 and skips the jump back.
Assembler sampleProgram() {
  Assembler as;
  as.constant(Variant::fromString("text"));
  as.constant(Variant::fromInt(100000));
  as.constant(Variant::fromDouble(0.5));
  as.code(R"(opEnterFrame 3 -1
    opLoadInt g0 0
    opTry @except 1
    loop: opInc g0
    opAddK g0 1
    opSkipIfGreaterImm g0 300000
    opJump @loop
    opCallName 0 2
    words #Foo 1 2
    opPopObject
    opCall @routine
    opEndTry
    except: opGetConst 1 0
    opGetItem 2 1
    opReturn
    routine: opEnterFrame 1 -1
    opMove 0 g0
    opReturn)");
  return as;
}

// The message a construction from bytes raises, or "" when it loads.
std::string loadError(const std::vector<uint8_t>& bytes, FakeRunner& runner) {
  // Only ECompilerError is turned into text. Another exception, such as the EAbort raised once the
  // runner has taken over the error, leaves this function and fails a caller that expects a
  // message.
  try {
    TBinProg prog(bytes, &runner);
    return {};
  } catch (const ECompilerError& e) {
    return e.message();
  }
}

TEST(MalformedImage, EveryTruncationIsReportedAtLineZero) {
  Assembler as = sampleProgram();
  const std::vector<uint8_t> bytes = as.image();
  // The length stops one short of the full size, because the whole image loads. A fresh runner per
  // length keeps the count of reported errors at one.
  for (size_t length = 0; length < bytes.size(); ++length) {
    FakeRunner runner;
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
    EXPECT_EQ(loadError(cut, runner),
              "Syntax error at Line: 0  Char: 0\r\nProgram image is truncated") << length;
    ASSERT_EQ(runner.handleErrorCalls.size(), 1u);
    EXPECT_EQ(runner.handleErrorCalls[0].line, 0);
  }
}

TEST(MalformedImage, UnknownConstantKind) {
  ImageWriter writer;
  writer.addConst(Variant::fromInt(1));
  std::vector<uint8_t> bytes = writer.finish(0, 0);
  bytes[4] = 10;  // the constant's kind byte
  FakeRunner runner;
  EXPECT_EQ(loadError(bytes, runner), "Syntax error at Line: 0  Char: 0\r\nUnknown reader type");
  ASSERT_EQ(runner.handleErrorCalls.size(), 1u);
  EXPECT_EQ(runner.handleErrorCalls[0].description, "Unknown reader type");
  // Once the runner says that it has handled the error, the constructor raises EAbort in place of
  // the message.
  runner.handleErrors = true;
  EXPECT_THROW(TBinProg(bytes, &runner), rtl::EAbort);
}

TEST(MalformedImage, BadCodeIsRejectedAtLoad) {
  const std::pair<std::string, std::string> cases[] = {
      {"opEnterFrame 0 -1\nopJump 7\nopReturn", "jump target out of range at code index 1"},
      {"opJumpIfFalse 0 -1", "jump target out of range at code index 0"},
      {"opGetConst 0 3", "constant index out of range at code index 0"},
      {"opPushConst -1", "constant index out of range at code index 0"},
      {"opCallNameNoArgs 0 4", "name index out of range at code index 0"},
      {"opCallName 0 1\nwords 9 0", "name index out of range at code index 0"},
      {"opCallName 0 4\nwords 0 0 0", "operand records run past the code at code index 0"},
      {"opNewArrayDims 0 -1", "negative operand count at code index 0"},
      {"opLoadInt g4 0", "global variable out of range at code index 0"},
      {"opNop\n1021 0 0", "invalid operation code at code index 1"},
      {"opNop\nopNop\n-1", "invalid operation code at code index 2"},
  };
  for (const auto& [code, fault] : cases) {
    Assembler as;
    // The image holds one name, no constants and four globals, so g4 is the first global out of
    // range. In the case with four arguments, the name and the offsets need five words, but the
    // single record present holds three.
    as.name("Foo");
    as.code(code);
    FakeRunner runner;
    EXPECT_EQ(loadError(as.image(4), runner),
              "Syntax error at Line: 0  Char: 0\r\nInvalid program image: " + fault) << code;
  }
}

TEST(MalformedImage, InvalidInitialisationEntryAndCounts) {
  Assembler as;
  as.code("opReturn");
  std::vector<uint8_t> bytes = as.image(0);
  // The image ends with the global count and then the initialisation entry, four bytes each, low
  // byte first.
  bytes[bytes.size() - 4] = 5;  // init entry beyond the code
  FakeRunner runner;
  EXPECT_NE(loadError(bytes, runner).find("initialisation entry out of range"), std::string::npos);
  bytes = as.image(0);
  bytes[bytes.size() - 8] = 0xFF;  // global count becomes negative
  // With its lowest and highest bytes set, the count reads 0xFF0000FF, which is negative as a
  // signed number.
  bytes[bytes.size() - 5] = 0xFF;
  EXPECT_NE(loadError(bytes, runner).find("negative global count"), std::string::npos);
  // Both counts are positive, so the upper bound has to reject them, not the check for negative
  // values.
  for (int32_t count : {kMaxGlobalCount + 1, INT32_MAX}) {
    bytes = as.image(count);
    EXPECT_NE(loadError(bytes, runner).find("Invalid program image: global count out of range"),
              std::string::npos)
        << count;
  }
}

// Flips single bytes all over a valid image; whatever loads must run to a clean end or a
// clean error. A watchdog stops programs that the damage turned into endless loops.
TEST(MalformedImage, ByteFlipsNeverCrash) {
  Assembler as = sampleProgram();
  const std::vector<uint8_t> good = as.image();
  for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x01}, uint8_t{0x80}}) {
    for (size_t at = 0; at < good.size(); ++at) {
      std::vector<uint8_t> bytes = good;
      bytes[at] ^= mask;
      FakeRunner runner;
      runner.globalItems.push_back(ComPtr<IDispatch>(FakeObject::create().get()));
      std::unique_ptr<TBinProg> prog;
      try {
        prog = std::make_unique<TBinProg>(bytes, &runner);
      } catch (const rtl::Exception&) {
        continue;
      }
      prog->FInitialized = true;
      std::atomic<bool> done{false};
      std::thread watchdog([&] {
        // A run gets about 200 ms to end by itself. After that the stop is requested again each
        // millisecond until done is set, so the end does not hang on a single request.
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!done) {
          prog->FStopRequested = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
      // Exceptions must not leave this scope: destroying the watchdog while it is still joinable
      // would end the process, and its loop runs until done is set below.
      try {
        prog->Run(0, nullptr, 0, nullptr, nullptr);
      } catch (const std::exception&) {
      }
      done = true;
      watchdog.join();
      // Whether the run ended or threw, nothing may remain on its stack.
      EXPECT_EQ(prog->ThreadVars().FStack.Size(), 0) << at;
    }
  }
}

}  // namespace
}  // namespace script_vm::testing
