/*
 * Checks the tagged binary format by comparing written bytes with exact expectations and by
 * reading them back. Each value is a type byte followed by its payload. TFilerWriter and
 * TFilerReader both work through a buffer, so a stream or a position is up to date only once the
 * object has been destroyed, and the helpers and tests use inner blocks to force that. Damaged
 * input must end in EReadError.
 */
#include "script_compiler/filer_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace compiler {
namespace {

using Bytes = std::vector<uint8_t>;

// The inner block destroys the writer before the return, because the last buffered bytes reach the
// stream only then.
Bytes written(const std::function<void(TFilerWriter&)>& write) {
  Bytes stream;
  {
    TFilerWriter writer(stream);
    write(writer);
  }
  return stream;
}

// Runs the read and returns the message of the EReadError it must raise.
std::string readError(const Bytes& stream, const std::function<void(TFilerReader&)>& read) {
  size_t position = 0;
  try {
    TFilerReader reader(stream, position);
    read(reader);
  } catch (const EReadError& e) {
    return e.message();
  }
  // Reached when nothing was raised; the marker then fails the caller's comparison.
  return "(no error)";
}

struct IntegerCase {
  int32_t value;
  Bytes bytes;
};

TEST(FilerValues, IntegersTakeTheShortestEncoding) {
  // Type 2, 3 or 4 is followed by one, two or four bytes, lowest byte first and in two's
  // complement. The cases sit on both sides of each limit: -128 still fits one byte, while -129 is
  // 0xFF7F and becomes 7F FF.
  const IntegerCase cases[] = {
      {0, {2, 0x00}},
      {127, {2, 0x7F}},
      {-128, {2, 0x80}},
      {128, {3, 0x80, 0x00}},
      {-129, {3, 0x7F, 0xFF}},
      {32767, {3, 0xFF, 0x7F}},
      {-32768, {3, 0x00, 0x80}},
      {32768, {4, 0x00, 0x80, 0x00, 0x00}},
      {-32769, {4, 0xFF, 0x7F, 0xFF, 0xFF}},
      {INT32_MIN, {4, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const IntegerCase& c : cases) {
    const Bytes stream = written([&](TFilerWriter& w) { w.WriteInteger(c.value); });
    EXPECT_EQ(stream, c.bytes) << c.value;
    size_t position = 0;
    TFilerReader reader(stream, position);
    EXPECT_EQ(reader.ReadInteger(), c.value);
  }
}

TEST(FilerValues, TypesWithoutPayload) {
  EXPECT_EQ(written([](TFilerWriter& w) {
              w.WriteBoolean(true);
              w.WriteBoolean(false);
              w.WriteNull();
              w.WriteNil();
            }),
            (Bytes{9, 8, 0, 13}));
}

// The type byte tells the two forms apart: 6 has a one-byte length, 12 a four-byte length.
TEST(FilerValues, StringsUpTo255BytesAreShortAndLongerOnesLong) {
  EXPECT_EQ(written([](TFilerWriter& w) { w.WriteString(""); }), (Bytes{6, 0}));
  EXPECT_EQ(written([](TFilerWriter& w) { w.WriteString("ab"); }), (Bytes{6, 2, 'a', 'b'}));
  for (size_t length : {255u, 256u, 70000u}) {
    const std::string text(length, 'x');
    const Bytes stream = written([&](TFilerWriter& w) { w.WriteString(text); });
    // The header is the type byte plus one or four length bytes, so 255 characters take 257 bytes
    // and 256 take 261.
    const size_t header = length <= 255 ? 2 : 5;
    ASSERT_EQ(stream.size(), header + length);
    EXPECT_EQ(stream[0], length <= 255 ? 6 : 12);
    size_t position = 0;
    TFilerReader reader(stream, position);
    EXPECT_EQ(reader.ReadString(), text);
  }
}

TEST(FilerValues, FloatsAreEightyBitExtended) {
  const Bytes stream = written([](TFilerWriter& w) { w.WriteFloat(1.5L); });
  // After the type byte come ten bytes, lowest first. 1.5 has the mantissa C000000000000000 and
  // the biased exponent 3FFF, hence seven zeros, C0, then FF 3F.
  EXPECT_EQ(stream, (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));
  // The last literal has more digits than a double can hold, so a detour through double would
  // break the exact comparison.
  for (long double value : {0.0L, -2.25L, 1e300L, 4.9e-324L, 3.1415926535897932385L}) {
    const Bytes s = written([&](TFilerWriter& w) { w.WriteFloat(value); });
    size_t position = 0;
    TFilerReader reader(s, position);
    // ReadExtended expects the type byte to be consumed already, whereas ReadInteger and
    // ReadString read their own.
    ASSERT_EQ(reader.ReadValue(), TValueType::vaExtended);
    EXPECT_EQ(reader.ReadExtended(), value);
  }
}

TEST(FilerValues, WriterKeepsBytesUntilFlushedOrReleased) {
  Bytes stream;
  {
    TFilerWriter writer(stream);
    writer.WriteInteger(5);
    EXPECT_TRUE(stream.empty());
    // More than a buffer's worth reaches the stream in whole buffers.
    writer.WriteString(std::string(5000, 'y'));
    EXPECT_EQ(stream.size(), kFilerBufferSize);
  }
  // Two bytes for the integer, five for the long string's header and 5000 of text. The part beyond
  // the first whole buffer arrives when the writer is destroyed.
  EXPECT_EQ(stream.size(), 2u + 5u + 5000u);
}

TEST(FilerValues, ReleasedReaderLeavesThePositionAfterWhatItConsumed) {
  for (size_t filler : {0u, 5000u}) {
    Bytes stream = written([&](TFilerWriter& w) {
      w.WriteString(std::string(filler, 'z'));
      w.WriteInteger(300);
    });
    const size_t consumed = stream.size();
    // Bytes that belong to whatever follows; the reader may buffer them but must not count them as
    // consumed.
    stream.insert(stream.end(), {0xAA, 0xBB, 0xCC});
    size_t position = 0;
    {
      TFilerReader reader(stream, position);
      EXPECT_EQ(reader.ReadString().size(), filler);
      // NextValue only looks: ReadInteger afterwards still finds the type byte. 300 does not fit
      // one byte, so it was written as a 16-bit value.
      EXPECT_EQ(reader.NextValue(), TValueType::vaInt16);
      EXPECT_EQ(reader.ReadInteger(), 300);
    }
    EXPECT_EQ(position, consumed) << filler;
  }
}

TEST(FilerValues, TruncatedStreamsAreReadErrors) {
  const Bytes whole = written([](TFilerWriter& w) {
    w.WriteInteger(-40000);
    w.WriteString("abc");
    w.WriteFloat(2.5L);
  });
  // The whole stream has 5 + 5 + 11 = 21 bytes, and each shorter prefix, the empty one included,
  // must fail in one of the four reads.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const Bytes part(whole.begin(), whole.begin() + ptrdiff_t(cut));
    EXPECT_EQ(readError(part,
                        [](TFilerReader& r) {
                          r.ReadInteger();
                          r.ReadString();
                          r.ReadValue();
                          r.ReadExtended();
                        }),
              kStreamReadError)
        << cut;
  }
}

TEST(FilerValues, UnexpectedTypesAreReadErrors) {
  // The bytes are well formed but of another type: an empty string, an integer and a null.
  EXPECT_EQ(readError({6, 0}, [](TFilerReader& r) { r.ReadInteger(); }), kStreamReadError);
  EXPECT_EQ(readError({2, 1}, [](TFilerReader& r) { r.ReadString(); }), kStreamReadError);
  EXPECT_EQ(readError({0}, [](TFilerReader& r) { r.ReadBoolean(); }), kStreamReadError);
  // A long string whose length is negative or beyond the stream allocates nothing.
  EXPECT_EQ(readError({12, 0xFF, 0xFF, 0xFF, 0xFF}, [](TFilerReader& r) { r.ReadString(); }),
            kStreamReadError);
  // The length reads as 2147483647 although no bytes follow it.
  EXPECT_EQ(readError({12, 0xFF, 0xFF, 0xFF, 0x7F}, [](TFilerReader& r) { r.ReadString(); }),
            kStreamReadError);
}

TEST(FilerValues, ReadErrorIsAFilerAndStreamError) {
  try {
    raiseStreamReadError();
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.className(), "EReadError");
    EXPECT_TRUE(e.inheritsFrom("EFilerError"));
    // Class names match without regard to case.
    EXPECT_TRUE(e.inheritsFrom("estreamerror"));
    EXPECT_TRUE(e.inheritsFrom("Exception"));
    EXPECT_FALSE(e.inheritsFrom("EConvertError"));
  }
}

}  // namespace
}  // namespace compiler
