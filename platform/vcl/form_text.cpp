/*
 * Converts component streams between text and binary by recursive descent, one direction per
 * class. TextToBinary pulls tokens from a parser and passes each construct to a writer;
 * BinaryToText peeks at value kinds from a reader and gathers text that it outputs in one piece.
 * Both walk the same nested layout: an object's header, its properties, a list end, its child
 * objects, a list end. The resource functions handle the header around the binary form, which
 * carries the root's class name, and the format test looks at leading bytes to choose how that
 * name is read.
 */
#include "platform/vcl/form_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/parser.h"
#include "platform/vcl/string_list.h"

namespace vcl {

namespace {

// Counts the depth of nested objects and values while a conversion recurses.
class Depth {
 public:
  // Takes a reference to the converter's counter, so objects and values inside one another share
  // one limit. The fail callback must throw, or the level would be taken back here and again in
  // the destructor.
  template <class Fail>
  Depth(int32_t& depth, Fail fail) : depth_(depth) {
    if (++depth_ > kMaxStreamNesting) {
      // A constructor that throws gets no destructor call, so the count is taken back here before
      // failing.
      --depth_;
      fail();
    }
  }
  ~Depth() { --depth_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;

 private:
  int32_t& depth_;
};

bool hasLoneSurrogate(std::u16string_view units) {
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    // A high unit followed by a low one is a pair and is stepped over: D83D DE00 passes, while
    // DE00 alone, or D83D at the end, makes the answer true.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      ++i;
    else if (u >= 0xD800 && u <= 0xDFFF)
      return true;
  }
  return false;
}

// --- text to binary ---------------------------------------------------------------------

class TextToBinary {
 public:
  TextToBinary(TStream& input, TStream& output) : parser_(input), writer_(output) {}

  void run() {
    writer_.WriteSignature();
    convertObject();
    writer_.FlushBuffer();
  }

 private:
  void checkName(std::string_view name) {
    // Names go into the binary form behind a one-byte length, which cannot count past 255. An
    // empty name passes, as an unnamed object has one.
    if (name.size() > 255) parser_.Error(rtl::Msg::SNameTooLong);
  }

  // Expects the opening word as the current token and leaves the token after the matching end.
  // Properties must come before child objects: once the first child has been read, a property name
  // fails the check for OBJECT in the recursive call.
  void convertObject() {
    Depth depth(depth_, [&] { parser_.Error(rtl::Msg::SNestingTooDeep); });
    TFilerFlags flags = 0;
    if (parser_.TokenSymbolIs("INHERITED"))
      flags |= ffInherited;
    else if (parser_.TokenSymbolIs("INLINE"))
      flags |= ffInline;
    else
      parser_.CheckTokenSymbol("OBJECT");
    parser_.NextToken();
    convertHeader(flags);
    while (!parser_.TokenSymbolIs("END") && !parser_.TokenSymbolIs("OBJECT") && !parser_.TokenSymbolIs("INHERITED") &&
           !parser_.TokenSymbolIs("INLINE"))
      convertProperty();
    writer_.WriteListEnd();
    while (!parser_.TokenSymbolIs("END")) convertObject();
    writer_.WriteListEnd();
    parser_.NextToken();
  }

  void convertHeader(TFilerFlags flags) {
    parser_.CheckToken(toSymbol);
    std::string className = parser_.TokenString();
    std::string objectName;
    // Only the ':' tells whether the first word was a name: "Button1: TButton" moves Button1 to
    // objectName, while a lone "TButton" stays the class and leaves the name empty.
    if (parser_.NextToken() == ':') {
      parser_.NextToken();
      parser_.CheckToken(toSymbol);
      objectName = std::move(className);
      className = parser_.TokenString();
      parser_.NextToken();
    }
    int32_t position = 0;
    if (parser_.Token() == '[') {
      parser_.NextToken();
      parser_.CheckToken(toInteger);
      int64_t value = parser_.TokenInt();
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        parser_.Error(rtl::Msg::SInvalidNumber);
      position = static_cast<int32_t>(value);
      parser_.NextToken();
      parser_.CheckToken(']');
      parser_.NextToken();
      // The prefix precedes both names in the binary form and has to tell whether a position
      // follows, so nothing is written until the header is parsed whole.
      flags |= ffChildPos;
    }
    checkName(className);
    checkName(objectName);
    writer_.WritePrefix(flags, position);
    writer_.WriteStr(className);
    writer_.WriteStr(objectName);
  }

  void convertProperty() {
    parser_.CheckToken(toSymbol);
    std::string name = parser_.TokenString();
    parser_.NextToken();
    while (parser_.Token() == '.') {
      parser_.NextToken();
      parser_.CheckToken(toSymbol);
      name += '.';
      name += parser_.TokenString();
      parser_.NextToken();
    }
    checkName(name);
    writer_.WriteStr(name);
    parser_.CheckToken('=');
    parser_.NextToken();
    convertValue();
  }

  // Starts on the value's first token and ends on the token after it. The cases that break stop at
  // their last token and let the NextToken at the end step over it; strings and binary data have
  // already read on and return directly.
  void convertValue() {
    Depth depth(depth_, [&] { parser_.Error(rtl::Msg::SNestingTooDeep); });
    switch (parser_.Token()) {
      case toString: {
        std::u16string units = parser_.TokenWideString();
        // Pieces joined by '+' make one value, which is how long strings split over lines come
        // back whole.
        while (parser_.NextToken() == '+') {
          parser_.NextToken();
          parser_.CheckToken(toString);
          units += parser_.TokenWideString();
        }
        writeString(units);
        return;  // the token after the string is read
      }
      case toInteger: writer_.WriteInteger(parser_.TokenInt()); break;
      case toFloat: writeReal(); break;
      case toSymbol: {
        std::string ident = parser_.TokenComponentIdent();
        checkName(ident);
        writer_.WriteIdent(ident);
        break;
      }
      case '[': convertSet(); break;
      case '(':
        parser_.NextToken();
        writer_.WriteListBegin();
        while (parser_.Token() != ')') convertValue();
        writer_.WriteListEnd();
        break;
      case '{': {
        TMemoryStream data;
        parser_.HexToBinary(data);
        writer_.WriteBinary(std::string_view(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size())));
        return;  // HexToBinary reads the next token
      }
      case '<': convertCollection(); break;
      default: parser_.Error(rtl::Msg::SInvalidProperty);
    }
    parser_.NextToken();
  }

  // ASCII as the 8-bit kinds, anything else as UTF-8, unless a lone surrogate needs UTF-16.
  void writeString(const std::u16string& units) {
    bool ascii = true;
    for (char16_t u : units) ascii = ascii && u < 0x80;
    if (ascii)
      writer_.WriteString(automation::utf16ToUtf8(units));
    else if (hasLoneSurrogate(units))
      writer_.WriteWideString(units);
    else
      writer_.WriteString(automation::utf16ToUtf8(units));
  }

  // A number too large for the kind its suffix names is invalid, as one too large for any is.
  template <typename T>
  T narrowed(long double value) {
    if (!(std::fabs(value) <= std::numeric_limits<T>::max())) parser_.Error(rtl::Msg::SInvalidNumber);
    return static_cast<T>(value);
  }

  void writeReal() {
    long double value = parser_.TokenFloat();
    // The suffix decides the stored kind, so 1.5s is written as a single and 1.5d as a date;
    // without a suffix the full long double goes out.
    switch (parser_.FloatType()) {
      case 's': writer_.WriteSingle(narrowed<float>(value)); break;
      case 'd': writer_.WriteDate(narrowed<double>(value)); break;
      case 'c':
        // The text holds a currency scaled by 10000, as the binary form does.
        if (!(std::fabs(value) < 9.2233720368547758e18L)) parser_.Error(rtl::Msg::SInvalidNumber);
        // 12500c stands for 1.25 and is stored as Scaled 12500. The bound above lies just below
        // 2^63, so the rounded value fits int64_t.
        writer_.WriteCurrency(Currency{static_cast<int64_t>(std::llroundl(value))});
        break;
      default: writer_.WriteFloat(value);
    }
  }

  void convertSet() {
    parser_.NextToken();
    writer_.WriteValue(TValueType::vaSet);
    // An empty set "[]" writes nothing but the empty name that ends a set. A comma must be
    // followed by another element, so "[a,]" is an error.
    if (parser_.Token() != ']') {
      while (true) {
        parser_.CheckToken(toSymbol);
        std::string element = parser_.TokenString();
        checkName(element);
        writer_.WriteStr(element);
        if (parser_.NextToken() == ']') break;
        parser_.CheckToken(',');
        parser_.NextToken();
      }
    }
    writer_.WriteStr("");
  }

  void convertCollection() {
    parser_.NextToken();
    writer_.WriteValue(TValueType::vaCollection);
    while (parser_.Token() != '>') {
      parser_.CheckTokenSymbol("item");
      parser_.NextToken();
      // The number in brackets is optional and goes before the item's property list as a plain
      // integer; BinaryToText recognises it there by its kind.
      if (parser_.Token() == '[') {
        parser_.NextToken();
        parser_.CheckToken(toInteger);
        writer_.WriteInteger(parser_.TokenInt());
        parser_.NextToken();
        parser_.CheckToken(']');
        parser_.NextToken();
      }
      writer_.WriteListBegin();
      while (!parser_.TokenSymbolIs("END")) convertProperty();
      writer_.WriteListEnd();
      parser_.NextToken();
    }
    writer_.WriteListEnd();
  }

  TParser parser_;
  TWriter writer_;
  int32_t depth_ = 0;
};

// --- binary to text ---------------------------------------------------------------------

// The fewest digits that read back as the same value, in the run-time library's general
// form: fixed from 0.00001 up to 15 integer digits, else "1.5E-7"; a fixed real keeps a
// fraction, so that it reads back as a real.
template <class F>
std::string realText(F value, bool markReal) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char buf[64];
  // Without a precision to_chars gives the shortest digits that restore F exactly, so a float 0.1
  // yields "1e-01" and not the digits of its widened value.
  auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(end - buf));
  std::string result;
  if (sci.starts_with('-')) {
    result += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exponentText = sci.substr(e + 1);
  // from_chars accepts no leading '+', and 1234.5 comes as "1.2345e+03"; left in place, the sign
  // would keep exponent at 0.
  if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  if (exponent >= 15 || exponent < -5) {
    result += digits[0];
    if (digits.size() > 1) result += "." + digits.substr(1);
    return result + "E" + std::to_string(exponent);
  }
  // 0.00025 has digits 25 and exponent -4, so three zeros go between the point and the digits.
  if (exponent < 0) return result + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  auto whole = static_cast<size_t>(exponent) + 1;
  // With exponent 2, whole is 3: digits "1" are padded to "100" and get ".0" if marked. 1234.5 has
  // whole 4 and splits its digits 12345 into 1234 and 5.
  if (digits.size() <= whole) return result + digits + std::string(whole - digits.size(), '0') + (markReal ? ".0" : "");
  return result + digits.substr(0, whole) + "." + digits.substr(whole);
}

// One character of a string in the text form: inside quotes, or as a #code.
struct TextChar {
  std::string_view literal;  // empty for a code
  uint32_t code = 0;
};

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8Sequence(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  // A sequence cut short by the end of the string counts as invalid, and its bytes then go out one
  // by one as #codes.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

class BinaryToText {
 public:
  BinaryToText(TStream& input, TStream& output) : reader_(input), output_(output) {}

  void run() {
    reader_.ReadSignature();
    convertObject();
    // The text goes out only once the whole input has been read, so a failing conversion leaves
    // the output untouched.
    output_.WriteBuffer(text_);
  }

 private:
  static constexpr size_t kLineLength = 64;
  static constexpr size_t kBytesPerLine = 32;

  void fail() const { raiseReadError(rtl::Msg::SNestingTooDeep); }
  void indent() { text_.append(static_cast<size_t>(nesting_) * 2, ' '); }
  void newLine() {
    text_ += sLineBreak;
    indent();
  }

  void convertObject() {
    Depth depth(depth_, [&] { fail(); });
    TFilerFlags flags;
    int32_t position;
    reader_.ReadPrefix(flags, position);
    std::string className = reader_.ReadStr();
    objectName_ = reader_.ReadStr();
    indent();
    text_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    if (!objectName_.empty()) text_ += objectName_ + ": ";
    text_ += className;
    if (flags & ffChildPos) text_ += " [" + std::to_string(position) + "]";
    // From here on only error messages use the name, and the class stands in for an unnamed
    // object. The children overwrite it, which does no harm as the object's own properties have
    // been read by then.
    if (objectName_.empty()) objectName_ = className;
    text_ += sLineBreak;
    ++nesting_;
    while (!reader_.EndOfList()) convertProperty();
    reader_.ReadListEnd();
    while (!reader_.EndOfList()) convertObject();
    reader_.ReadListEnd();
    --nesting_;
    indent();
    text_ += "end";
    text_ += sLineBreak;
  }

  void convertProperty() {
    indent();
    propName_ = reader_.ReadStr();
    text_ += propName_ + " = ";
    convertValue();
    text_ += sLineBreak;
  }

  void convertValue() {
    Depth depth(depth_, [&] { fail(); });
    switch (TValueType kind = reader_.NextValue()) {
      case TValueType::vaList:
        reader_.ReadValue();
        text_ += '(';
        ++nesting_;
        while (!reader_.EndOfList()) {
          newLine();
          convertValue();
        }
        reader_.ReadListEnd();
        --nesting_;
        text_ += ')';
        break;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64: text_ += std::to_string(reader_.ReadInt64()); break;
      // Marked as real: an extended 100 becomes "100.0", which cannot come back as an integer.
      // Suffixed kinds need no mark.
      case TValueType::vaExtended: text_ += realText(reader_.ReadFloat(), true); break;
      // The cast picks the double's shortest digits; a wider type would spell 0.1 out with digits
      // that only its extra precision needs.
      case TValueType::vaDouble: text_ += realText(static_cast<double>(reader_.ReadFloat()), true); break;
      case TValueType::vaSingle: text_ += realText(reader_.ReadSingle(), false) + "s"; break;
      case TValueType::vaCurrency: text_ += std::to_string(reader_.ReadCurrency().Scaled) + "c"; break;
      case TValueType::vaDate: text_ += realText(reader_.ReadDate(), false) + "d"; break;
      case TValueType::vaString:
      case TValueType::vaLString: writeByteString(reader_.ReadString()); break;
      // These go through UTF-16, so an é is written as #233, while a byte string holding é in
      // UTF-8 keeps it inside quotes.
      case TValueType::vaWString:
      case TValueType::vaUTF8String: writeWideString(reader_.ReadWideString()); break;
      case TValueType::vaIdent:
      case TValueType::vaFalse:
      case TValueType::vaTrue:
      case TValueType::vaNil:
      case TValueType::vaNull: text_ += reader_.ReadIdent(); break;
      case TValueType::vaBinary: convertBinary(); break;
      case TValueType::vaSet: convertSet(); break;
      case TValueType::vaCollection: convertCollection(); break;
      default: throw EReadError(propertyErrorText(objectName_, propName_, std::to_string(static_cast<int>(kind))));
    }
  }

  void convertBinary() {
    std::string bytes = reader_.ReadBinary();
    text_ += '{';
    ++nesting_;
    // Up to 31 bytes stay on the property's line. From 32 on, each run of 32 starts a new line: 40
    // bytes give one line of 64 hex digits and one of 16.
    const bool multiLine = bytes.size() >= kBytesPerLine;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
      if (multiLine) newLine();
      for (size_t k = i; k < std::min(bytes.size(), i + kBytesPerLine); ++k) {
        auto b = static_cast<unsigned char>(bytes[k]);
        text_ += kHex[b >> 4];
        text_ += kHex[b & 15];
      }
    }
    --nesting_;
    text_ += '}';
  }

  void convertSet() {
    reader_.ReadValue();
    text_ += '[';
    bool first = true;
    for (std::string name; !(name = reader_.ReadStr()).empty(); first = false) {
      if (!first) text_ += ", ";
      text_ += name;
    }
    text_ += ']';
  }

  void convertCollection() {
    reader_.ReadValue();
    text_ += '<';
    ++nesting_;
    while (!reader_.EndOfList()) {
      newLine();
      text_ += "item";
      TValueType next = reader_.NextValue();
      // An integer here can only be the item's number, as the item's properties begin with a list
      // mark.
      if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32) {
        text_ += " [";
        convertValue();
        text_ += ']';
      }
      text_ += sLineBreak;
      reader_.CheckValue(TValueType::vaList);
      ++nesting_;
      while (!reader_.EndOfList()) convertProperty();
      reader_.ReadListEnd();
      --nesting_;
      indent();
      text_ += "end";
    }
    reader_.ReadListEnd();
    --nesting_;
    text_ += '>';
  }

  // Bytes: printable ones and whole UTF-8 characters inside quotes, the rest as #codes.
  void writeByteString(const std::string& s) {
    std::vector<TextChar> chars;
    for (size_t i = 0; i < s.size();) {
      auto b = static_cast<unsigned char>(s[i]);
      // Zero sends the byte out as a code: a control character, a quote, or a byte that starts no
      // UTF-8 sequence. "it's" becomes 'it'#39's'.
      size_t n = b >= 0x80 ? utf8Sequence(s, i) : (b >= ' ' && b != '\'' ? 1 : 0);
      if (n) {
        chars.push_back({std::string_view(s).substr(i, n)});
        i += n;
      } else {
        chars.push_back({{}, b});
        ++i;
      }
    }
    writeChars(chars);
  }

  // UTF-16: printable ASCII inside quotes, every other unit as its #code.
  void writeWideString(const std::u16string& units) {
    static constexpr std::string_view kAscii =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    std::vector<TextChar> chars;
    for (char16_t u : units) {
      if (u >= ' ' && u < 0x7F && u != '\'')
        chars.push_back({kAscii.substr(u - ' ', 1)});
      else
        chars.push_back({{}, u});
    }
    writeChars(chars);
  }

  // Long strings start on a line of their own and continue after " +" every 64 characters.
  void writeChars(const std::vector<TextChar>& chars) {
    const size_t length = chars.size();
    if (length == 0) {
      text_ += "''";
      return;
    }
    ++nesting_;
    if (length > kLineLength) {
      if (text_.ends_with(' ')) text_.pop_back();  // no blank at the end of the line
      newLine();
    }
    size_t i = 0, lineStart = 0;
    while (i < length) {
      bool lineBreak = false;
      if (!chars[i].literal.empty()) {
        text_ += '\'';
        do text_ += chars[i++].literal;
        while (i < length && !chars[i].literal.empty() && i - lineStart < kLineLength);
        text_ += '\'';
      } else {
        text_ += '#' + std::to_string(chars[i++].code);
      }
      lineBreak = i - lineStart >= kLineLength;
      // 130 characters make lines of 64, 64 and 2. With exactly 128 the second line ends the
      // string, and the i < length test keeps a dangling " +" off it.
      if (lineBreak && i < length) {
        text_ += " +";
        newLine();
        lineStart = i;
      }
    }
    --nesting_;
  }

  TReader reader_;
  TStream& output_;
  std::string text_;
  std::string objectName_;
  std::string propName_;
  int32_t nesting_ = 0;
  int32_t depth_ = 0;
};

// The root's class name from the binary form at the stream's position.
std::string binaryRootClassName(TStream& binary) {
  TReader reader(binary);
  reader.ReadSignature();
  TFilerFlags flags;
  int32_t position;
  reader.ReadPrefix(flags, position);
  return reader.ReadStr();
}

// The words of the text form's first line: "object Name: Class" or "object Class".
std::string textRootClassName(TStream& text) {
  TParser parser(text);
  // CheckTokenSymbol is reached only when no opening word matched, so here it serves to raise the
  // error.
  if (!parser.TokenSymbolIs("OBJECT") && !parser.TokenSymbolIs("INHERITED") && !parser.TokenSymbolIs("INLINE"))
    parser.CheckTokenSymbol("OBJECT");
  parser.NextToken();
  parser.CheckToken(toSymbol);
  std::string name = parser.TokenString();
  if (parser.NextToken() != ':') return name;
  parser.NextToken();
  parser.CheckToken(toSymbol);
  return parser.TokenString();
}

}  // namespace

void ObjectTextToBinary(TStream& Input, TStream& Output) { TextToBinary(Input, Output).run(); }

void ObjectBinaryToText(TStream& Input, TStream& Output) { BinaryToText(Input, Output).run(); }

void ObjectResourceToText(TStream& Input, TStream& Output) {
  Input.ReadResHeader();
  ObjectBinaryToText(Input, Output);
}

void ObjectTextToResource(TStream& Input, TStream& Output) {
  // The header needs the root's class name and comes before the data, so the binary form is made
  // in memory first. If the text is bad, Output has received nothing.
  TMemoryStream binary;
  ObjectTextToBinary(Input, binary);
  int64_t fixup;
  binary.SetPosition(0);
  Output.WriteResourceHeader(binaryRootClassName(binary), fixup);
  binary.SaveToStream(Output);
  // The data's size is known only now; it is filled into the header through the place kept in
  // fixup.
  Output.FixupResourceHeader(fixup);
}

std::string ReadRootClassName(TStream& Stream) {
  const int64_t start = Stream.Position();
  // A destructor restores the position, so it is also put back when a read raises.
  struct RestoreOnExit {
    TStream& s;
    int64_t at;
    ~RestoreOnExit() { s.SetPosition(at); }
  } restore{Stream, start};
  switch (TestStreamFormat(Stream)) {
    case TStreamOriginalFormat::sofText: return textRootClassName(Stream);
    case TStreamOriginalFormat::sofResource: Stream.ReadResHeader(); return binaryRootClassName(Stream);
    // An unknown format is read as binary, so that the signature check raises the error.
    default: return binaryRootClassName(Stream);
  }
}

TStreamOriginalFormat TestStreamFormat(TStream& Stream) {
  const int64_t start = Stream.Position();
  char head[64] = {};
  int32_t count = std::max(Stream.Read(head, sizeof head), 0);
  Stream.SetPosition(start);
  std::string_view bytes(head, static_cast<size_t>(count));
  if (bytes.starts_with(FilerSignature)) return TStreamOriginalFormat::sofBinary;
  if (bytes.starts_with('\xFF')) return TStreamOriginalFormat::sofResource;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty() && static_cast<unsigned char>(bytes[0]) <= ' ' && bytes[0] != '\0') bytes.remove_prefix(1);
  // The word must be followed by a blank or control character, so "objects" does not count. Case
  // is ignored, and a leading UTF-8 mark and blanks were skipped above.
  for (std::string_view word : {"object", "inherited", "inline"})
    if (bytes.size() > word.size() && rtl::sameName(bytes.substr(0, word.size()), word) &&
        static_cast<unsigned char>(bytes[word.size()]) <= ' ')
      return TStreamOriginalFormat::sofText;
  return TStreamOriginalFormat::sofUnknown;
}

}  // namespace vcl
