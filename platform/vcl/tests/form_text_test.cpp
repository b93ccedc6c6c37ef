/*
 * Checks the conversions between the text, binary and resource forms of a form file, against one
 * another and against bytes fixed in advance. One sample and its known binary anchor both
 * directions and the resource wrapper, while small one-property objects probe single values. Round
 * trips are judged by their bytes, since several spellings in text can stand for the same binary.
 * Damaged input has to end in a parser or read error, and the routines that only peek at a stream
 * must leave its position where it was.
 */
#include "platform/vcl/form_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/string_stream.h"

namespace vcl {
namespace {

std::string toBinary(std::string_view text) {
  TStringStream in(text), out;
  ObjectTextToBinary(in, out);
  return out.DataString();
}

std::string toText(std::string_view binary) {
  TStringStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.DataString();
}

std::string hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  return out;
}

// The integers need different widths: 10 and -5 fit one byte (02 0A, 02 FB), 300 takes two (03 2C
// 01), -2147483648 takes four and 3000000000, beyond a signed 32-bit integer, takes eight. A
// change here needs the matching change in kSampleBinary and in the text expected back from it.
const char kSample[] =
    "object Form1: TForm1\r\n"
    "  Left = 10\r\n  Big = 3000000000\r\n  Neg = -5\r\n  W = 300\r\n  Min = -2147483648\r\n"
    "  F = 1.5\r\n  F2 = 1E308\r\n  F3 = -0.1\r\n"
    "  S = 'it''s'\r\n  Cr = 'a'#13#10'b'\r\n  Joined = 'ab' +\r\n    'cd'\r\n"
    "  Id = clBtnFace\r\n  D = a.b\r\n  Set = [a, b]\r\n  E = []\r\n"
    "  L = (\r\n    'x'\r\n    1\r\n    'y')\r\n  Bin = {00FF10}\r\n"
    "  C = <\r\n    item\r\n      A = 1\r\n    end\r\n    item\r\n    end>\r\n"
    "  Nl = nil\r\n  T = True\r\n  Fa = false\r\n  H = $FF\r\n  Font.Name = 'x'\r\n"
    "  object B: TButton [2]\r\n  end\r\n  inherited C1: TX\r\n  end\r\n  inline D1: TY\r\n  end\r\n"
    "  object TZ\r\n  end\r\nend\r\n";

// The binary form the Free Pascal compiler's class library makes of kSample.
const char kSampleBinary[] =
    "545046300654466F726D3105466F726D31044C656674020A0342696713005ED0B200000000034E656702FB0157032C01034D696E04"
    "0000008001460500000000000000C0FF3F024632058FFF445E2F9C678EFE4302463305CDCCCCCCCCCCCCCCFBBF0153060469742773"
    "0243720604610D0A62064A6F696E65640604616263640249640709636C42746E4661636501440703612E62035365740B0161016200"
    "01450B00014C010601780201060179000342696E0A0300000000FF1001430E010141020100010000024E6C0D01540902466108014803"
    "FF0009466F6E742E4E616D6506017800F202020754427574746F6E01420000F10254580243310000F4025459024431000002545A0000"
    "0000";

TEST(ObjectTextToBinary, WritesEveryValueKindAsTheClassLibraryDoes) {
  EXPECT_EQ(hex(toBinary(kSample)), kSampleBinary);
}

TEST(ObjectBinaryToText, WritesTheTextFormThatReadsBackToTheSameBinary) {
  const std::string binary = unhex(kSampleBinary);
  const std::string text = toText(binary);
  // The text is not kSample again: the quote comes back as #39, the joined string in one piece,
  // false with a capital and $FF as 255, because the binary keeps the value and not its spelling.
  EXPECT_EQ(text,
            "object Form1: TForm1\r\n"
            "  Left = 10\r\n  Big = 3000000000\r\n  Neg = -5\r\n  W = 300\r\n  Min = -2147483648\r\n"
            "  F = 1.5\r\n  F2 = 1E308\r\n  F3 = -0.1\r\n"
            "  S = 'it'#39's'\r\n  Cr = 'a'#13#10'b'\r\n  Joined = 'abcd'\r\n"
            "  Id = clBtnFace\r\n  D = a.b\r\n  Set = [a, b]\r\n  E = []\r\n"
            "  L = (\r\n    'x'\r\n    1\r\n    'y')\r\n  Bin = {00FF10}\r\n"
            "  C = <\r\n    item\r\n      A = 1\r\n    end\r\n    item\r\n    end>\r\n"
            "  Nl = nil\r\n  T = True\r\n  Fa = False\r\n  H = 255\r\n  Font.Name = 'x'\r\n"
            "  object B: TButton [2]\r\n  end\r\n  inherited C1: TX\r\n  end\r\n  inline D1: TY\r\n  end\r\n"
            "  object TZ\r\n  end\r\nend\r\n");
  EXPECT_EQ(toBinary(text), binary);
}

// The value of the one property of "object A: T P = <value> end", in the binary form.
std::string valueBytes(std::string_view value) {
  std::string binary = toBinary("object A: T\n  P = " + std::string(value) + "\nend\n");
  // Ten bytes: the four of the signature, then T, A and P, each behind a length byte of 1. The
  // literal is split before A because \x01A would be read as one hex escape.
  const std::string head = std::string("TPF0\x01T\x01" "A\x01P", 10);
  EXPECT_EQ(binary.substr(0, head.size()), head);
  // The last two bytes are the zeros that end the property list and the list of children. For P =
  // 1 the object takes 14 bytes, and the two from offset 10, 02 01, are the value.
  return binary.substr(head.size(), binary.size() - head.size() - 2);
}

TEST(ObjectTextToBinary, ChoosesTheKindOfRealsAndStringsByTheirText) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  // The first byte is the kind, the rest the value, low byte first. A currency keeps the digits of
  // the text as they stand, 22500 being 57E4 in hex. For strings the character codes decide:
  // #$41#66 stays an 8-bit string, #9207 turns the whole string into UTF-8 with a four-byte
  // length, and a surrogate without its partner has no valid UTF-8 form.
  const Case cases[] = {
      {"1.5s", std::string("\x0F\x00\x00\xC0\x3F", 5)},
      {"22500c", std::string("\x10\xE4\x57\x00\x00\x00\x00\x00\x00", 9)},  // 2.25 as a currency
      {"2d", std::string("\x11\x00\x00\x00\x00\x00\x00\x00\x40", 9)},
      {"'plain'", std::string("\x06\x05plain", 7)},
      {"'й'", std::string("\x14\x02\x00\x00\x00\xD0\xB9", 7)},            // UTF-8 text
      {"#9207'x'", std::string("\x14\x04\x00\x00\x00\xE2\x8F\xB7x", 9)},  // a code above 255
      {"#$41#66", std::string("\x06\x02" "AB", 4)},
      {"#55357#56832", std::string("\x14\x04\x00\x00\x00\xF0\x9F\x98\x80", 9)},  // a surrogate pair
      {"#55357", std::string("\x12\x01\x00\x00\x00\x3D\xD8", 7)},                 // a lone one stays UTF-16
      {"Null", std::string("\x00", 1)},
      {"-$10", ""},
  };
  for (const Case& c : cases) {
    // No expected bytes means the text has to be refused. Null is not such a case: its expected
    // value is one zero byte, so its length is 1.
    if (c.bytes.empty()) {
      EXPECT_THROW(valueBytes(c.text), EParserError) << c.text;
      continue;
    }
    EXPECT_EQ(hex(valueBytes(c.text)), hex(c.bytes)) << c.text;
    // And back: the text form of the binary reads to the same bytes.
    std::string binary = toBinary(std::string("object A: T\n  P = ") + c.text + "\nend\n");
    EXPECT_EQ(toBinary(toText(binary)), binary) << c.text;
  }
  std::string longText(300, 'z');
  EXPECT_EQ(valueBytes("'" + longText + "'"), std::string("\x0C\x2C\x01\x00\x00", 5) + longText);
}

TEST(ObjectBinaryToText, RealsReadBackToTheSameBits) {
  // Values at the edges of an 80-bit real: a zero with a sign, fractions with no exact binary
  // form, 1e4932 near the top of the range and 1e-4940 below the smallest normal number.
  const long double values[] = {0.0L, -0.0L, 1.0L / 3, 2.0L / 3 * 1e-300L, 1e4932L, 1e-4940L, 123456789012345678.0L,
                                0.1L, 100.0L, 1e15L, 1e-5L, 1e-6L};
  for (long double v : values) {
    TStringStream out;
    {
      // Writes the object by hand in the order the binary form has: signature, class, name,
      // property and value, then one end for the properties and one for the children. The inner
      // block destroys the writer before out is read.
      TWriter writer(out);
      writer.WriteSignature();
      writer.WriteStr("T");
      writer.WriteStr("A");
      writer.WriteStr("P");
      writer.WriteFloat(v);
      writer.WriteListEnd();
      writer.WriteListEnd();
    }
    std::string text = toText(out.DataString());
    EXPECT_EQ(hex(toBinary(text)), hex(out.DataString())) << text;
  }
  EXPECT_THAT(toText(toBinary("object A: T\n  P = 100.0\n  Q = 0.00001\n  R = 1E15\nend")),
              ::testing::HasSubstr("P = 100.0\r\n  Q = 0.00001\r\n  R = 1E15\r\n"));
}

TEST(ObjectBinaryToText, LongStringsContinueOnLinesOfSixtyFourCharacters) {
  std::string value(70, 'a');
  value[10] = '\'';
  value[20] = '\n';
  std::string text = toText(toBinary("object A: T\n  P = '" + value.substr(0, 10) + "'#39'" + value.substr(11, 9) +
                                     "'#10'" + value.substr(21) + "'\nend"));
  // A code counts as one character: 10 + 1 + 9 + 1 + 43 fill the 64 of the first line, and the
  // remaining 6 go to the next.
  EXPECT_THAT(text, ::testing::HasSubstr("  P =\r\n    'aaaaaaaaaa'#39'aaaaaaaaa'#10'" + std::string(43, 'a') + "' +\r\n    '" +
                                             std::string(6, 'a') + "'\r\n"));
  // Bytes of an 8-bit string: whole UTF-8 characters stay readable, stray bytes become codes.
  std::string binary = toBinary("object A: T\n  P = 'x'\nend");
  std::string bytes = binary;
  // Swaps the string for one of four bytes, its length byte with it: D0 B9 is й, FF belongs to no
  // UTF-8 character, and ! shows that the quotes open again after the code.
  bytes.replace(bytes.find("\x06\x01x"), 3, std::string("\x06\x04\xD0\xB9\xFF!", 6));
  EXPECT_THAT(toText(bytes), ::testing::HasSubstr("P = 'й'#255'!'"));
}

TEST(ObjectTextToBinary, BadTextGivesTheParserErrorWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"objekt A: T\nend", "OBJECT expected on line 1"},
      {"object A: T\n  P = \n", "Invalid property on line 3"},
      {"object A: T\n  P = 1\n", "Identifier expected on line 3"},
      {"object A: T\n  P = 'abc\nend", "Invalid string constant on line 2"},
      {"object A: T\n  P = #\nend", "Invalid string constant on line 2"},
      {"object A: T\n  P = #1114112\nend", "Invalid string constant on line 2"},
      {"object A: T\n  P = {0F0}\nend", "Invalid binary value on line 2"},
      {"object A: T\n  P = {0F\n", "Invalid binary value on line 3"},
      {"object A: T\n  P = 1.2.3\nend", "Invalid numeric value on line 2"},
      {"object A: T\n  P = 99999999999999999999\nend", "Invalid numeric value on line 2"},
      // Too large for the kind its suffix names: the text of the infinity would not read back.
      {"object A: T\n  P = 3e39s\nend", "Invalid numeric value on line 2"},
      {"object A: T\n  P = -1e309d\nend", "Invalid numeric value on line 2"},
      {"object A: T\n  P = [a b]\nend", "',' expected on line 2"},
      {"object A: T\n  P = <\n  itme\n  end>\nend", "item expected on line 3"},
      {"object A: T\n  P = 'a' + 1\nend", "String expected on line 2"},
      {"object A: T [x]\nend", "Number expected on line 1"},
      {"object A: T\n  P 1\nend", "'=' expected on line 2"},
  };
  for (const Case& c : cases) {
    try {
      toBinary(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.message(), c.message) << c.text;
    }
  }
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "object A: T\n";
  EXPECT_THROW(toBinary(deep), EParserError);
  try {
    toBinary("object A: T\n  " + std::string(256, 'P') + " = 1\nend");
  } catch (const EParserError& e) {
    EXPECT_EQ(e.message(), "Name longer than 255 characters on line 2");
  }
}

TEST(ObjectBinaryToText, BadBinaryGivesTheStreamReadErrorAndNothingElse) {
  const std::string good = unhex(kSampleBinary);
  // Cut anywhere, the data ends too soon.
  for (size_t length = 0; length < good.size(); ++length) {
    try {
      toText(good.substr(0, length));
      ADD_FAILURE() << "no error at length " << length;
    } catch (const EReadError&) {
    }
  }
  struct Case {
    std::string binary;
    const char* message;
  };
  // The value of P is a list that opens a list and so on, 100000 deep. The reader has to stop at a
  // limit, since one nested call per level could use up the stack.
  std::string deepLists = std::string("TPF0\x01T\x01" "A\x01P", 10) + std::string(100000, '\x01');
  // Low byte first, FF FF FF 7F is 2147483647 and FF FF FF FF is -1; neither may be taken as a
  // size to read. The kind byte 30 is refused, and the message gives it in decimal, 48, behind the
  // path A.P.
  const Case cases[] = {
      {"TPF1" + good.substr(4), "Invalid stream format"},
      {std::string("TPF0\x01T\x01" "A\x01P\x0C\xFF\xFF\xFF\x7F", 14), "Stream read error"},  // a huge length
      {std::string("TPF0\x01T\x01" "A\x01P\x0A\xFF\xFF\xFF\xFF", 14), "Stream read error"},  // a negative one
      {std::string("TPF0\x01T\x01" "A\x01P\x30", 11), "Error reading A.P: 48"},
      {deepLists, "Objects nested too deeply"},
  };
  for (const Case& c : cases) {
    try {
      toText(c.binary);
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(FormResource, TextToResourceAndBackKeepsTheFormUnderItsClassName) {
  TStringStream text(kSample), resource;
  ObjectTextToResource(text, resource);
  const std::string& bytes = resource.DataString();
  const std::string binary = unhex(kSampleBinary);
  // The explicit 12 is needed because the header has zero bytes inside. The class name stands in
  // it in capitals; the size of the form follows as four bytes, copied in the machine's own order,
  // which has to be low byte first to match.
  std::string header = std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12);
  const auto size = static_cast<int32_t>(binary.size());
  header.append(reinterpret_cast<const char*>(&size), 4);
  EXPECT_EQ(hex(bytes.substr(0, header.size())), hex(header));
  EXPECT_EQ(bytes.substr(header.size()), binary);

  resource.SetPosition(0);
  TStringStream back;
  ObjectResourceToText(resource, back);
  EXPECT_EQ(toBinary(back.DataString()), binary);

  // A plain binary form has no resource header; the refusal must also put the position back, so
  // that the stream can still be read as a form.
  TStringStream plain(binary);
  EXPECT_THROW(plain.ReadResHeader(), EInvalidImage);
  EXPECT_EQ(plain.Position(), 0);
}

TEST(ReadRootClassName, ReadsTheRootsClassInEveryFormAndKeepsThePosition) {
  TStringStream text("object Form1: TForm1\n  object B: TButton\n  end\nend"), resource;
  const std::string binary = toBinary(text.DataString());
  ObjectTextToResource(text, resource);
  struct Case {
    std::string bytes;
    std::string name;
  };
  const Case cases[] = {{text.DataString(), "TForm1"}, {binary, "TForm1"}, {resource.DataString(), "TForm1"},
                        {"inherited TDataModule2\nend", "TDataModule2"}};
  for (const Case& c : cases) {
    TStringStream s(c.bytes);
    EXPECT_EQ(ReadRootClassName(s), c.name);
    EXPECT_EQ(s.Position(), 0);
  }
  // Six bytes hold the signature, the length 6 and the T of TForm1, so the class name breaks off.
  TStringStream cut(binary.substr(0, 6));
  EXPECT_THROW(ReadRootClassName(cut), EReadError);
  TStringStream unnamed("object : T\nend");
  EXPECT_THROW(ReadRootClassName(unnamed), EParserError);
}

TEST(TestStreamFormat, TellsTheFormFromTheFirstBytesAndKeepsThePosition) {
  struct Case {
    std::string bytes;
    TStreamOriginalFormat format;
  };
  using enum TStreamOriginalFormat;
  // A byte order mark, leading white space and capitals do not matter, but the keyword must be a
  // whole word: objects is not object.
  const Case cases[] = {
      {"TPF0\x01T", sofBinary},       {"\xFF\x0A\x00X", sofResource},   {"object A: T", sofText},
      {"\xEF\xBB\xBF  INHERITED A: T", sofText}, {"\r\n\tinline A: T", sofText}, {"objects", sofUnknown},
      {"", sofUnknown},               {"MZ\x90", sofUnknown},
  };
  for (const Case& c : cases) {
    // The two bytes ahead of the form show that the look starts at the current position, not at 0,
    // and returns there.
    TStringStream s("xx" + c.bytes);
    s.SetPosition(2);
    EXPECT_EQ(TestStreamFormat(s), c.format) << c.bytes;
    EXPECT_EQ(s.Position(), 2);
  }
}

}  // namespace
}  // namespace vcl
