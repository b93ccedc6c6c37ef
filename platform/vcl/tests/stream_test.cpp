/*
 * Checks the memory, string, file, handle and resource streams and the text loading of string
 * lists through one shared contract: a position that reads and writes advance, a plain Read or
 * Write that reports a short count, and ReadBuffer or WriteBuffer that raise instead. The helpers
 * look at results from outside the stream, either in its memory or in the file on disk. File
 * streams live in inner scopes, so that each one is closed before the file is opened again or read
 * back.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/vcl/classes_errors.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/resource_stream.h"
#include "platform/vcl/string_list.h"
#include "platform/vcl/string_stream.h"
#include "platform/win32/tests/test_support.h"

namespace vcl {
namespace {

using win32::testing::TempDir;

// Takes Size() bytes from the start whatever the position is; the explicit length keeps zero bytes
// inside the data.
std::string contents(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Binary mode keeps CR LF pairs and a byte order mark as they are on disk.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// caller goes on.
void writeText(const std::filesystem::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(TMemoryStream, WritesReadsAndSeeksAsTheClassLibraryDoes) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Position(), 5);
  // Two back from the end of 5 is 3, so the read of 8 below gets the 2 bytes left.
  EXPECT_EQ(s.Seek(-2, soFromEnd), 3);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Seek(1, soFromBeginning), 1);
  // Writing inside the data overwrites: positions 1 and 2 change and the size stays 5.
  s.WriteBuffer("EL", 2);
  EXPECT_EQ(contents(s), "hELlo");
  // Five bytes already give a capacity of 0x2000: memory grows in blocks, not to the exact size.
  EXPECT_EQ(s.Capacity(), 0x2000);

  // Beyond the end: reading gives nothing, writing fills the gap with zeros.
  EXPECT_EQ(s.Seek(8, soFromBeginning), 8);
  EXPECT_EQ(s.Read(buf, 1), 0);
  s.WriteBuffer("!", 1);
  // Five old bytes, three zeros for positions 5 to 7 and the new one make 9; the length is given
  // because the literal contains zeros.
  EXPECT_EQ(contents(s), std::string("hELlo\0\0\0!", 9));
  // Before the start: neither.
  s.Seek(-3, soFromBeginning);
  EXPECT_EQ(s.Read(buf, 1), 0);
  EXPECT_EQ(s.Write("x", 1), 0);

  s.SetSize(12);
  EXPECT_EQ(contents(s), std::string("hELlo\0\0\0!\0\0\0", 12));
  // Position 10 lies inside the 12 bytes but outside the 2 that remain.
  s.SetPosition(10);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);  // pulled back to the new end
  EXPECT_EQ(contents(s), "hE");
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Memory(), nullptr);
}

TEST(TMemoryStream, ReadingPastTheEndAndImpossibleSizesAreStreamErrors) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(1);
  char buf[4];
  try {
    // From position 1 there are 2 bytes left; Read would return 2, while ReadBuffer raises because
    // 3 were asked for.
    s.ReadBuffer(buf, 3);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.message(), "Stream read error");
    EXPECT_TRUE(e.inheritsFrom("EStreamError"));
  }
  // A negative size and one of 2^40 bytes end in the same error, and a refused size must leave the
  // old contents in place.
  for (int64_t size : {int64_t{-1}, int64_t{1} << 40}) {
    try {
      s.SetSize(size);
      ADD_FAILURE() << size;
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.message(), "Out of memory while expanding memory stream");
    }
    EXPECT_EQ(contents(s), "abc");
  }
  s.SetCapacity(0);  // never below the contents
  EXPECT_EQ(contents(s), "abc");
}

TEST(TStream, CopyFromCopiesCountBytesOrTheWholeSource) {
  TStringStream source("0123456789");
  TMemoryStream target;
  source.SetPosition(3);
  // A count above zero copies from the source's current position: 3 to 6, leaving the source at 7.
  EXPECT_EQ(target.CopyFrom(source, 4), 4);
  EXPECT_EQ(contents(target), "3456");
  // A count of zero means the whole source: it is rewound from 7 and all 10 bytes follow the 4
  // already written.
  EXPECT_EQ(target.CopyFrom(source, 0), 10);
  EXPECT_EQ(contents(target), "34560123456789");
  source.SetPosition(8);
  // Only 2 of the 5 bytes exist after position 8, and a short copy is an error, not a smaller
  // result.
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);

  TMemoryStream loaded;
  // The target stands behind its data here, so loading has to start from its beginning, not from
  // its position.
  loaded.LoadFromStream(target);
  EXPECT_EQ(contents(loaded), contents(target));
}

TEST(TStringStream, WritesOverwriteWithoutCuttingAndPositionsStayInside) {
  TStringStream s("abcdef");
  s.SetPosition(2);
  // Overwrites "cd" and leaves the position at 4, so the read below gets "ef" and the next write
  // appends.
  s.WriteString("XY");
  EXPECT_EQ(s.DataString(), "abXYef");
  EXPECT_EQ(s.ReadString(10), "ef");
  s.WriteString("gh");
  EXPECT_EQ(s.DataString(), "abXYefgh");
  // Unlike the memory stream, this one clamps: 100 becomes the size, 8, and going back past the
  // start becomes 0.
  EXPECT_EQ(s.Seek(100, soFromBeginning), 8);
  EXPECT_EQ(s.Seek(-100, soFromCurrent), 0);
  EXPECT_EQ(s.ReadString(3), "abX");
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.DataString(), "ab");
}

TEST(TFileStream, CreatesReadsWritesAndResizesFiles) {
  TempDir dir;
  const std::string name = (dir / "data.bin").string();
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello world", 11);
    // Cuts the 11 bytes to 5 and brings the position back from 11 to the new end.
    f.SetSize(5);
    EXPECT_EQ(f.Position(), 5);
  }
  EXPECT_EQ(fileText(name), "hello");
  {
    TFileStream f(name, fmOpenReadWrite);
    EXPECT_EQ(f.Size(), 5);
    // Opening starts at position 0, so an append has to seek first or it would overwrite the "h".
    f.Seek(0, soFromEnd);
    f.WriteBuffer("!", 1);
    f.SetPosition(0);
    char buf[6];
    f.ReadBuffer(buf, 6);
    EXPECT_EQ(std::string(buf, 6), "hello!");
    EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
  }
  {
    TFileStream f(name, fmOpenRead);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  EXPECT_EQ(fileText(name), "hello!");
}

TEST(TFileStream, FilesThatCannotBeHadGiveTheOpenAndCreateErrors) {
  TempDir dir;
  const std::string held = (dir / "held.txt").string();
  writeText(held, "keep");
  // Stays open to the end of the test, so the two cases on this file meet a sharing conflict
  // rather than a missing file.
  TFileStream holder(held, fmOpenRead | fmShareDenyWrite);
  const std::string sharing = "The process cannot access the file because it is being used by another process.";
  struct Case {
    std::string name;
    uint16_t mode;
    std::string message;
    bool creating;
  };
  const Case cases[] = {
      {(dir / "missing.txt").string(), fmOpenRead, "Cannot open file \"" + (dir / "missing.txt").string() + "\". No such file or directory", false},
      {(dir / "no" / "x.txt").string(), fmCreate, "Cannot create file \"" + (dir / "no" / "x.txt").string() + "\". No such file or directory", true},
      {dir.path().string(), fmOpenRead, "Cannot open file \"" + dir.path().string() + "\". Is a directory", false},
      {held, fmOpenReadWrite | fmShareExclusive, "Cannot open file \"" + held + "\". " + sharing, false},
      {held, fmCreate, "Cannot create file \"" + held + "\". " + sharing, true},
  };
  for (const Case& c : cases) {
    try {
      TFileStream f(c.name, c.mode);
      ADD_FAILURE() << "opened " << c.name;
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.message(), c.message);
      // Both errors are caught as EStreamError, so the exact class is compared by name.
      EXPECT_STREQ(e.className(), c.creating ? "EFCreateError" : "EFOpenError");
    }
  }
  EXPECT_EQ(fileText(held), "keep");  // a refused create empties nothing
  TFileStream reader(held, fmOpenRead | fmShareDenyWrite);  // the same sharing goes together
  TFileStream free(held, fmOpenRead | fmShareDenyNone);
}

TEST(THandleStream, ReadsAndWritesADescriptorItDoesNotOwn) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    THandleStream writer(fds[1]), reader(fds[0]);
    writer.WriteBuffer("ping", 4);
    char buf[4];
    // Four bytes fit in the pipe's buffer, so one thread can write and then read without blocking.
    reader.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    EXPECT_EQ(reader.Seek(0, soFromCurrent), -1);  // a pipe cannot seek
    EXPECT_EQ(reader.Handle(), fds[0]);
  }
  EXPECT_EQ(::write(fds[1], "x", 1), 1);  // still open
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TResourceStream, ReadsAModulesResourceByNameOrNumber) {
  // Static storage keeps the bytes valid for as long as they are registered.
  static const uint8_t data[] = {'f', 'o', 'r', 'm'};
  const HINSTANCE module = ModuleInstance();
  ASSERT_NE(module, 0u);
  RegisterResource(module, "TFORM1", RT_RCDATA, data);
  // A numbered resource is registered under "#" and its number; CreateFromID finds this one with
  // 7.
  RegisterResource(module, "#7", RT_RCDATA, data);
  {
    // The lower-case name finds "TFORM1": lookup ignores case.
    TResourceStream s(module, "tform1", RT_RCDATA);
    char buf[4];
    s.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "form");
    EXPECT_THROW(s.Write("x", 1), EStreamError);
    // The factory returns a bare pointer that the caller must free.
    std::unique_ptr<TResourceStream> byNumber(TResourceStream::CreateFromID(module, 7, RT_RCDATA));
    EXPECT_EQ(byNumber->Size(), 4);
  }
  try {
    TResourceStream s(module, "TFORM2", RT_RCDATA);
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.message(), "Resource TFORM2 not found");
  }
  // Leaves the module as it was found; the streams over the data are gone by now.
  UnregisterResources(module);
  EXPECT_THROW(TResourceStream(module, "TFORM1", RT_RCDATA), EResNotFound);
}

TEST(TStrings, FilesAndStreamsCarryUtf8TextWithCrLfLines) {
  TempDir dir;
  const auto name = dir / "words.txt";
  // A byte order mark and both kinds of line break; the mark must not become part of the first
  // string.
  writeText(name, "\xEF\xBB\xBFжук\nbee\r\nant");
  TStringList list;
  list.LoadFromFile(name.string());
  EXPECT_THAT(list.Strings(0), "жук");
  EXPECT_EQ(list.Count(), 3);
  list.Sort();
  list.SaveToFile(name.string());
  // Saving ends every line, the last included, with CR LF and writes no byte order mark.
  EXPECT_EQ(fileText(name), "ant\r\nbee\r\nжук\r\n");

  TStringStream stream("prefix|a\nb");
  // Skips the 7 bytes of "prefix|": lists load from the current position to the end, and saving
  // then appends there.
  stream.SetPosition(7);
  list.LoadFromStream(stream);
  EXPECT_EQ(list.CommaText(), "a,b");
  list.SaveToStream(stream);
  EXPECT_EQ(stream.DataString(), "prefix|a\nba\r\nb\r\n");
  EXPECT_THROW(list.LoadFromFile((dir / "none").string()), EFOpenError);
}

}  // namespace
}  // namespace vcl
