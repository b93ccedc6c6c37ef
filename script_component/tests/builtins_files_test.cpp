/*
 * Tests the file built-ins on real files in a temporary folder. A script's file variable is a
 * Variant that holds a file object; AssignFile binds it to a name, and Reset, Rewrite or Append
 * then opens it, in text mode or, with a record size, in untyped mode. The tests follow that
 * order, look at the file's content from outside, and check which mode ignores which routines and
 * which error code each failure gives.
 */
#include <sys/stat.h>

#include "script_component/file_variant.h"
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;
using automation::Variant;

// The message that an EInOutError shows for a code, so that tests can name the bare code.
std::string ioError(int code) { return "EInOutError: Ошибка ввода/вывода " + std::to_string(code); }

class FileRoutinesTest : public BuiltinsTest {
 protected:
  // A file variable holding a new file object bound to name in the temporary directory.
  VariantHolder assigned(std::string_view name) {
    VariantHolder f;
    // Passed by reference, because AssignFile stores the new object in the variable.
    call("AssignFile", {ref(f), str(dir.file(name))});
    return f;
  }
  // The variable must hold a file object, since the pointer is used without a test.
  bool isText(VariantHolder& f) { return fileObjectOf(f.get())->GetIsText(); }

  TempDir dir;
};

TEST_F(FileRoutinesTest, AssignFileStoresAFileObjectOfItsOwnInterface) {
  VariantHolder f = assigned("a.txt");
  ASSERT_EQ(f->vt, automation::varUnknown);
  ComPtr<IFileVariant> file = fileObjectOf(f.get());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FileName(), dir.file("a.txt"));
  EXPECT_TRUE(file->GetIsText());
  // A dispatch-kind value holding the object is accepted too; other values are not file objects.
  Variant asDispatch = Variant::empty();
  asDispatch.vt = automation::varDispatch;
  // Only the pointer is copied and no reference is taken; f keeps the object alive meanwhile.
  asDispatch.punkVal = f->punkVal;
  EXPECT_TRUE(fileObjectOf(asDispatch));
  EXPECT_FALSE(fileObjectOf(num(5).get()));
  EXPECT_FALSE(fileObjectOf(VariantHolder().get()));
}

TEST_F(FileRoutinesTest, AssignFileReleasesTheOldObjectWhichClosesItsFile) {
  VariantHolder f = assigned("a.txt");
  call("Rewrite", {ref(f)});
  call("Write", {f, str("kept")});
  VariantHolder other = assigned("b.txt");
  // The variable held the old object, so replacing it closes a.txt and writes "kept" out without a
  // CloseFile.
  call("AssignFile", {ref(f), str(dir.file("b.txt"))});
  EXPECT_EQ(fileText(dir.file("a.txt")), "kept");
}

TEST_F(FileRoutinesTest, TextRoundTripWithWriteWritelnAndReadln) {
  VariantHolder f = assigned("t.txt");
  call("Rewrite", {ref(f)});
  call("Writeln", {f, str("first "), num(42)});
  // No line break follows here, and the Writeln with only a file adds none, so the break after
  // "True" comes from the first Writeln with an empty string and the blank line from the second.
  call("Write", {f, real(2.5), str(";"), boolean(true)});
  call("Writeln", {f});  // only a file: nothing written
  call("Writeln", {f, str("")});
  call("Writeln", {f, str("")});
  call("Writeln", {f, str("last")});
  call("CloseFile", {ref(f)});
  EXPECT_EQ(fileText(dir.file("t.txt")), "first 42\n2.5;True\n\nlast\n");

  call("Reset", {ref(f)});
  VariantHolder a, b, c;
  call("Readln", {f, ref(a)});
  // One call reads a line for each variable: "2.5;True" and then the blank line.
  call("Readln", {f, ref(b), ref(c)});
  EXPECT_EQ(show(a.get()), "str:first 42");
  EXPECT_EQ(show(b.get()), "str:2.5;True");
  EXPECT_EQ(show(c.get()), "null");  // the empty line
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:false");
  call("Readln", {f, ref(a)});
  EXPECT_EQ(show(a.get()), "str:last");
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:true");
  // Reading past the end gives null instead of an error.
  call("Readln", {f, ref(a)});
  EXPECT_EQ(show(a.get()), "null");
  call("CloseFile", {ref(f)});
}

TEST_F(FileRoutinesTest, ReadLeavesTheLineEndSoASecondVariableGetsAnEmptyString) {
  writeFileText(dir.file("r.txt"), "xy\r\nz");
  VariantHolder f = assigned("r.txt");
  call("Reset", {ref(f)});
  VariantHolder a = num(1), b = num(2), notARef = str("untouched");
  // Read stops before the "\r\n", so the second variable gets an empty string in place of its 2.
  // The last argument is no reference and is left as it is.
  call("Read", {f, ref(a), ref(b), notARef});
  EXPECT_EQ(show(a.get()), "str:xy");
  EXPECT_EQ(show(b.get()), "str:");
  EXPECT_EQ(show(notARef.get()), "str:untouched");
  EXPECT_EQ(shown("SeekEoln", {ref(f)}), "bool:true");
  call("Readln", {f, ref(a)});  // reads the empty rest of the line
  EXPECT_EQ(show(a.get()), "null");
  call("Read", {f, ref(a)});
  EXPECT_EQ(show(a.get()), "str:z");
  // The end of the file counts as the end of a line too.
  EXPECT_EQ(shown("SeekEoln", {ref(f)}), "bool:true");
  EXPECT_EQ(shown("SeekEof", {ref(f)}), "bool:true");
  call("CloseFile", {ref(f)});
}

TEST_F(FileRoutinesTest, SeekEofAndSeekEolnSkipBlanks) {
  writeFileText(dir.file("s.txt"), "  \t x\n \n\t\n  ");
  VariantHolder f = assigned("s.txt");
  call("Reset", {ref(f)});
  // The blanks before "x" are skipped and stay skipped, which is why the Readln below gives "x"
  // without them.
  EXPECT_EQ(shown("SeekEoln", {ref(f)}), "bool:false");
  VariantHolder a;
  call("Readln", {f, ref(a)});
  EXPECT_EQ(show(a.get()), "str:x");
  EXPECT_EQ(shown("SeekEoln", {ref(f)}), "bool:true");
  // SeekEof passes over line breaks as well as blanks, so it runs through the remaining lines to
  // the end; Eof then agrees.
  EXPECT_EQ(shown("SeekEof", {ref(f)}), "bool:true");
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:true");
}

TEST_F(FileRoutinesTest, AppendAddsToTheEndAndFlushWritesTheBufferOut) {
  writeFileText(dir.file("a.txt"), "one\n");
  VariantHolder f = assigned("a.txt");
  call("Append", {ref(f)});
  call("Writeln", {f, str("two")});
  call("Flush", {ref(f)});
  // The file is still open here, so the new line can only be seen because Flush wrote it out.
  EXPECT_EQ(fileText(dir.file("a.txt")), "one\ntwo\n");
  // The position counts bytes in text mode: four for "one\n" and four for "two\n".
  EXPECT_EQ(shown("FilePos", {ref(f)}), "int:8");
  call("CloseFile", {ref(f)});
  VariantHolder missing = assigned("missing.txt");
  // Append does not create a missing file.
  EXPECT_EQ(raised("Append", {ref(missing)}), ioError(2));
}

TEST_F(FileRoutinesTest, TextModeLeavesFileSizeSeekAndTruncateAlone) {
  writeFileText(dir.file("t.txt"), "abcdef");
  VariantHolder f = assigned("t.txt");
  call("Reset", {ref(f)});
  VariantHolder line;
  call("Read", {f, ref(line)});
  EXPECT_EQ(shown("FileSize", {ref(f)}), "empty");
  call("Seek", {ref(f), num(0)});
  call("Truncate", {ref(f)});
  // Read left the position at 6, the end of "abcdef". Seek to 0 would have moved it and Truncate
  // could have cut the file, but in text mode neither has an effect.
  EXPECT_EQ(shown("FilePos", {ref(f)}), "int:6");
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:true");
  call("CloseFile", {ref(f)});
  EXPECT_EQ(fileText(dir.file("t.txt")), "abcdef");
}

TEST_F(FileRoutinesTest, UntypedModeLeavesTextRoutinesAlone) {
  VariantHolder f = assigned("u.bin");
  // The record size, even 1, is what selects untyped mode.
  call("Rewrite", {ref(f), num(1)});
  call("Write", {f, str("ignored")});
  call("Writeln", {f, str("ignored")});
  VariantHolder a = str("kept");
  call("Read", {f, ref(a)});
  call("Flush", {ref(f)});
  EXPECT_EQ(shown("SeekEof", {ref(f)}), "empty");
  // Read did not touch the variable, not even to clear it.
  EXPECT_EQ(show(a.get()), "str:kept");
  call("CloseFile", {ref(f)});
  EXPECT_EQ(fileText(dir.file("u.bin")), "");
}

TEST_F(FileRoutinesTest, ResetWithARecordSizeAfterResetWithoutOneSwitchesToUntypedMode) {
  writeFileText(dir.file("m.bin"), "0123456789");
  VariantHolder f = assigned("m.bin");
  call("Reset", {ref(f)});
  EXPECT_TRUE(isText(f));
  call("Reset", {ref(f), num(4)});
  EXPECT_FALSE(isText(f));
  // Only whole records count: 10 bytes make two records of 4, and the last 2 bytes are left out.
  EXPECT_EQ(shown("FileSize", {ref(f)}), "int:2");
  call("Rewrite", {ref(f)});
  EXPECT_TRUE(isText(f));
  call("CloseFile", {ref(f)});  // the text state; the untyped state stays open
  call("Append", {ref(f)});
  EXPECT_TRUE(isText(f));
}

TEST_F(FileRoutinesTest, BlockWriteAndBlockReadMoveRecordsThroughAnAddress) {
  VariantHolder buffer;
  call("GetMem", {ref(buffer), num(12)});
  // GetMem hands out the address as a 64-bit integer; the 12 bytes are three records of 4.
  std::memcpy(reinterpret_cast<void*>(buffer->llVal), "abcdefghijkl", 12);
  VariantHolder f = assigned("b.bin");
  call("Rewrite", {ref(f), num(4)});
  VariantHolder done;
  call("BlockWrite", {f, buffer, num(3), ref(done)});
  EXPECT_EQ(show(done.get()), "int:3");
  EXPECT_EQ(shown("FilePos", {ref(f)}), "int:3");
  EXPECT_EQ(shown("FileSize", {ref(f)}), "int:3");
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:true");

  call("Seek", {ref(f), num(1)});
  // Truncate cuts at the position, after record 1, so "abcd" remains. The next write adds
  // "abcdefgh" behind it.
  call("Truncate", {ref(f)});
  EXPECT_EQ(shown("FileSize", {ref(f)}), "int:1");
  call("BlockWrite", {f, buffer, num(2)});
  call("Seek", {ref(f), num(0)});
  // The buffer is cleared so that what is compared below must come from the file.
  std::memset(reinterpret_cast<void*>(buffer->llVal), 0, 12);
  call("BlockRead", {f, buffer, num(3), ref(done)});
  EXPECT_EQ(show(done.get()), "int:3");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->llVal), 12), "abcdabcdefgh");
  call("CloseFile", {ref(f)});
  EXPECT_EQ(fileText(dir.file("b.bin")), "abcdabcdefgh");

  // Reading beyond the end: Done counts the records; without Done it is an error.
  call("Reset", {ref(f), num(5)});
  // The 12 bytes hold two records of 5 with 2 bytes over, so the first read gives 2 and the next
  // one 0.
  call("BlockRead", {f, buffer, num(2), ref(done)});
  EXPECT_EQ(show(done.get()), "int:2");
  call("BlockRead", {f, buffer, num(2), ref(done)});
  EXPECT_EQ(show(done.get()), "int:0");
  // From byte 5 on there are 7 bytes, one whole record, so a request for two falls short.
  call("Seek", {ref(f), num(1)});
  EXPECT_EQ(raised("BlockRead", {f, buffer, num(2)}), ioError(100));
  // The buffer's block is too small for 3 records of 5 bytes.
  call("Seek", {ref(f), num(0)});
  // Three records need 15 bytes and the block has 12; the size is checked although Done is given.
  EXPECT_EQ(raised("BlockRead", {f, buffer, num(3), ref(done)}), "ERangeError: Ошибка проверки границ");
  call("CloseFile", {ref(f)});
  call("FreeMem", {ref(buffer)});
}

TEST_F(FileRoutinesTest, FailuresRaiseTheInputOutputErrorWithTheSystemCode) {
  VariantHolder missing = assigned("missing.txt");
  EXPECT_EQ(raised("Reset", {ref(missing)}), ioError(2));
  // The failed Reset left the file closed, and a routine that needs an open file gives 103.
  EXPECT_EQ(raised("Writeln", {missing, str("x")}), ioError(103));
  EXPECT_EQ(raised("Reset", {ref(missing), num(1)}), ioError(2));
  EXPECT_EQ(raised("Erase", {ref(missing)}), ioError(2));
  EXPECT_EQ(raised("CloseFile", {ref(missing)}), ioError(103));
  EXPECT_EQ(raised("Eof", {ref(missing)}), ioError(103));

  VariantHolder f = assigned("w.txt");
  call("Rewrite", {ref(f)});
  // Rewrite opens for writing only, so reading, and even asking for the end, gives 104.
  EXPECT_EQ(raised("Eof", {ref(f)}), ioError(104));
  VariantHolder a;
  EXPECT_EQ(raised("Read", {f, ref(a)}), ioError(104));
  call("CloseFile", {ref(f)});
  call("Reset", {ref(f)});
  // The opposite case: after Reset the file is open for reading only, and writing gives 105.
  EXPECT_EQ(raised("Write", {f, str("x")}), ioError(105));
  EXPECT_EQ(raised("Flush", {ref(f)}), ioError(105));
  call("CloseFile", {ref(f)});
  // A second CloseFile is an error, because the first one closed the file.
  EXPECT_EQ(raised("CloseFile", {ref(f)}), ioError(103));

  // A record size of zero is refused with EINVAL, as is the negative position below.
  EXPECT_EQ(raised("Rewrite", {ref(f), num(0)}), ioError(EINVAL));
  call("Rewrite", {ref(f), num(1)});
  EXPECT_EQ(raised("Seek", {ref(f), num(-1)}), ioError(EINVAL));
  call("CloseFile", {ref(f)});
  EXPECT_EQ(raised("FilePos", {ref(f)}), ioError(103));

  VariantHolder inDir;
  call("AssignFile", {ref(inDir), str(dir.file("no/such/dir.txt"))});
  // Rewrite creates a file but not the folders on its path.
  EXPECT_EQ(raised("Rewrite", {ref(inDir)}), ioError(2));
}

TEST_F(FileRoutinesTest, EraseAndRenameActOnTheNamedFile) {
  writeFileText(dir.file("old.txt"), "text");
  VariantHolder f = assigned("old.txt");
  call("Rename", {ref(f), str(dir.file("new.txt"))});
  EXPECT_FALSE(std::filesystem::exists(dir.file("old.txt")));
  // The object takes the new name, so later calls reach the renamed file.
  EXPECT_EQ(fileObjectOf(f.get())->FileName(), dir.file("new.txt"));
  // Both states follow the new name.
  call("Reset", {ref(f), num(1)});
  EXPECT_EQ(shown("FileSize", {ref(f)}), "int:4");
  call("CloseFile", {ref(f)});
  call("Reset", {ref(f)});
  EXPECT_EQ(shown("Eof", {ref(f)}), "bool:false");
  call("CloseFile", {ref(f)});
  // Renaming onto an existing file keeps both.
  writeFileText(dir.file("other.txt"), "other");
  EXPECT_EQ(raised("Rename", {ref(f), str(dir.file("other.txt"))}), ioError(EEXIST));
  EXPECT_EQ(fileText(dir.file("other.txt")), "other");
  // After a refused rename the object still has its old name, and the Erase below depends on that.
  EXPECT_EQ(fileObjectOf(f.get())->FileName(), dir.file("new.txt"));
  call("Erase", {ref(f)});
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.txt")));
  // The file is gone by now, so there is nothing to rename.
  EXPECT_EQ(raised("Rename", {ref(f), str(dir.file("x.txt"))}), ioError(2));
  VariantHolder directory;
  call("AssignFile", {ref(directory), str(dir.path().string())});
  // A folder is refused with EISDIR by Erase and by Reset in both modes; the last check shows that
  // it is still there.
  EXPECT_EQ(raised("Erase", {ref(directory)}), ioError(EISDIR));
  EXPECT_EQ(raised("Reset", {ref(directory)}), ioError(EISDIR));
  EXPECT_EQ(raised("Reset", {ref(directory), num(1)}), ioError(EISDIR));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST_F(FileRoutinesTest, RoutinesGivenNoFileObjectDoNothing) {
  VariantHolder notFile = num(3);
  const char* routines[] = {"Reset", "Rewrite", "Append", "CloseFile", "Eof", "Erase", "FilePos",
                            "FileSize", "Flush", "SeekEof", "SeekEoln", "Truncate"};
  // A variable that holds a number makes the routines return an empty value without raising.
  for (const char* routine : routines) EXPECT_EQ(shown(routine, {ref(notFile)}), "empty") << routine;
  EXPECT_EQ(shown("Seek", {ref(notFile), num(1)}), "empty");
  EXPECT_EQ(shown("Rename", {ref(notFile), str("x")}), "empty");
  // The buffer address is 0, so this also shows that nothing is read into it.
  EXPECT_EQ(shown("BlockRead", {notFile, num(0), num(1)}), "empty");
  EXPECT_EQ(shown("Reset", {}), "empty");
  // The variable was passed by reference each time and still holds its number.
  EXPECT_EQ(show(notFile.get()), "int:3");
}

}  // namespace
}  // namespace script_component
