/*
 * Tests the console built-ins against temporary files that stand in for the script's input and
 * output, then the directory built-ins against a temporary folder. The fixture swaps the streams
 * in SetUp and puts the old ones back in TearDown, so a test gives its input first, calls the
 * routines and then reads what was written.
 */
#include <cstdio>

#include "script_component/builtins_console.h"
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;

// Replaces the script's standard streams with temporary files for one test.
class ConsoleTest : public BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    out_ = std::tmpfile();
    in_ = std::tmpfile();
    ASSERT_TRUE(out_ && in_);
    oldOut_ = setScriptOutput(out_);
    oldIn_ = setScriptInput(in_);
  }
  // The old streams go back before the files are closed, so the script's streams do not point at a
  // closed file in between.
  void TearDown() override {
    setScriptOutput(oldOut_);
    setScriptInput(oldIn_);
    std::fclose(out_);
    std::fclose(in_);
    BuiltinsTest::TearDown();
  }
  // What reached the output; Write and Writeln must have flushed it already.
  std::string written() {
    std::string text;
    // Opening the descriptor's path gives a reader with a position of its own, so out_ keeps its
    // place for the next write. Text still in the buffer of out_ would not show up here.
    std::FILE* reader = std::fopen(("/proc/self/fd/" + std::to_string(fileno(out_))).c_str(), "rb");
    for (int c; reader && (c = std::fgetc(reader)) != EOF;) text.push_back(static_cast<char>(c));
    if (reader) std::fclose(reader);
    return text;
  }
  // Call it before the script reads: the rewind writes the text out and sets the position back to
  // the start.
  void giveInput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), in_);
    std::rewind(in_);
  }

  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* oldOut_ = nullptr;
  std::FILE* oldIn_ = nullptr;
};

TEST_F(ConsoleTest, WriteAndWritelnGoToStandardOutputAtOnce) {
  call("Write", {str("a"), num(1), real(0.5)});
  // The values follow each other without a separator: "a", "1" and "0.5".
  EXPECT_EQ(written(), "a10.5");
  // A null adds no text, so only "b" and the line break are new.
  call("Writeln", {str("b"), VariantHolder::adopt(automation::Variant::null())});
  EXPECT_EQ(written(), "a10.5b\n");
  call("Writeln");
  call("Write");
  EXPECT_EQ(written(), "a10.5b\n\n");
  call("Writeln", {wide(u"привет")});
  EXPECT_EQ(written(), "a10.5b\n\nпривет\n");
}

TEST_F(ConsoleTest, ReadAndReadlnTakeStandardInput) {
  giveInput("first line\nsecond\n\nlast");
  VariantHolder a, b;
  // The first variable takes the line up to its break and the second finds nothing left, hence the
  // empty string.
  call("Read", {ref(a), ref(b)});
  EXPECT_EQ(show(a.get()), "str:first line");
  EXPECT_EQ(show(b.get()), "str:");
  call("Readln");  // the rest of the first line
  call("Readln", {ref(a)});
  EXPECT_EQ(show(a.get()), "str:second");
  // Each variable takes a line: the empty third line gives null, and "last" is read although no
  // line break follows it.
  call("Readln", {ref(a), ref(b)});
  EXPECT_EQ(show(a.get()), "null");
  EXPECT_EQ(show(b.get()), "str:last");
  call("Readln", {ref(a)});  // at the end of input
  EXPECT_EQ(show(a.get()), "null");
}

TEST_F(BuiltinsTest, DirectoryRoutinesChangeMakeAndRemoveDirectories) {
  TempDir dir;
  std::string start = std::filesystem::current_path().string();
  std::string made = dir.file("sub");
  call("MkDir", {str(made)});
  EXPECT_TRUE(std::filesystem::is_directory(made));
  EXPECT_EQ(raised("MkDir", {str(made)}), "EInOutError: Ошибка ввода/вывода " + std::to_string(EEXIST));
  call("ChDir", {str(made)});
  VariantHolder current;
  call("GetDir", {num(0), ref(current)});
  std::string now = automation::varToUtf8(current.get());
  // The test leaves the folder before removing it, and goes back to where the process started.
  call("ChDir", {str(start)});
  // Both paths are resolved first, since the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(std::filesystem::canonical(now), std::filesystem::canonical(made));
  call("RmDir", {str(made)});
  EXPECT_FALSE(std::filesystem::exists(made));
  // Code 2 is ENOENT: the folder is gone.
  EXPECT_EQ(raised("RmDir", {str(made)}), "EInOutError: Ошибка ввода/вывода 2");
  EXPECT_EQ(raised("ChDir", {str(made)}), "EInOutError: Ошибка ввода/вывода 2");
  EXPECT_EQ(std::filesystem::current_path().string(), start);
}

}  // namespace
}  // namespace script_component
