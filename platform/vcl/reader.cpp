// TFiler and the value level of TReader: the buffer, the value kinds, skipping and copying.
#include <cstring>
#include <limits>

#include "platform/automation/bstr.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/memory_stream.h"

namespace vcl {

// ReadFloat copies ten bytes straight into a long double, which gives the right value only where
// that type has this layout.
static_assert(std::numeric_limits<long double>::digits == 64, "the binary form's reals are 80-bit extended");

const TClass& TFiler::staticClass() {
  static const TClass info("TFiler", &TObject::staticClass(), nullptr);
  return info;
}

const TClass& TReader::staticClass() {
  static const TClass info("TReader", &TFiler::staticClass(), nullptr);
  return info;
}

// A size below 16, zero or negative included, becomes 16; with an empty buffer Read would take the
// first refill for the end of the stream.
TFiler::TFiler(TStream& Stream, int32_t BufSize) : FStream(Stream), FBuffer(static_cast<size_t>(std::max(BufSize, 16))) {}

void TFiler::SetRoot(TComponent* Value) noexcept {
  FRoot = Value;
  FLookupRoot = Value;
}

TFiler::NestingGuard::NestingGuard(TFiler& filer) : filer_(filer) {
  if (++filer_.FNesting > kMaxStreamNesting) {
    // A constructor that throws gets no destructor call, so the count just added is taken back by
    // hand.
    --filer_.FNesting;
    filer_.NestingError();
  }
}

TReader::TReader(TStream& Stream, int32_t BufSize) : TFiler(Stream, BufSize) {}

TReader::~TReader() {
  // Gives back what was buffered but not read; a stream that cannot seek keeps its place.
  if (FBufEnd > FBufPos) FStream.Seek(FBufPos - FBufEnd, soFromCurrent);
}

// Puts the stream where the reader really is, so that it can be used directly; with 100 of 4096
// buffered bytes read, it seeks back 3996.
void TReader::FlushBuffer() {
  if (FBufEnd > FBufPos) FStream.Seek(FBufPos - FBufEnd, soFromCurrent);
  FBufPos = FBufEnd = 0;
}

void TReader::NestingError() const { raiseReadError(rtl::Msg::SNestingTooDeep); }

void TReader::PropValueError() { raiseReadError(rtl::Msg::SInvalidPropertyValue); }

int64_t TReader::Position() const { return FStream.Position() - (FBufEnd - FBufPos); }

void TReader::SetPosition(int64_t Value) {
  FStream.SetPosition(Value);
  // The buffered bytes belong to the old place, so they are dropped and the next Read fills the
  // buffer anew.
  FBufPos = FBufEnd = 0;
}

// Refills the buffer only when it is empty, so a request may span several refills. If the stream
// ends before Count bytes, a read error is raised with the bytes found so far already in Buf.
void TReader::Read(void* Buf, int32_t Count) {
  auto* out = static_cast<char*>(Buf);
  while (Count > 0) {
    if (FBufPos == FBufEnd) {
      FBufPos = 0;
      FBufEnd = std::max(FStream.Read(FBuffer.data(), static_cast<int32_t>(FBuffer.size())), 0);
      if (FBufEnd == 0) raiseReadError();
    }
    int32_t n = std::min(Count, FBufEnd - FBufPos);
    std::memcpy(out, FBuffer.data() + FBufPos, static_cast<size_t>(n));
    FBufPos += n;
    out += n;
    Count -= n;
  }
}

uint8_t TReader::readByte() {
  uint8_t b;
  Read(&b, 1);
  return b;
}

// Bytes are taken a piece at a time, so a count larger than the stream costs nothing before
// the stream runs out.
void TReader::skipBytes(int64_t Count) {
  char scratch[4096];
  while (Count > 0) {
    auto n = static_cast<int32_t>(std::min<int64_t>(Count, sizeof scratch));
    Read(scratch, n);
    Count -= n;
  }
}

std::string TReader::readBytes(int64_t Count) {
  std::string bytes;
  while (static_cast<int64_t>(bytes.size()) < Count) {
    size_t n = static_cast<size_t>(std::min<int64_t>(Count - static_cast<int64_t>(bytes.size()), 1 << 16));
    size_t at = bytes.size();
    bytes.resize(at + n);
    Read(bytes.data() + at, static_cast<int32_t>(n));
  }
  return bytes;
}

int32_t TReader::readCount() {
  int32_t count;
  Read(&count, sizeof count);
  if (count < 0) raiseReadError();
  return count;
}

// Read refills before it copies and not after, so FBufPos is at least 1 here and can step back;
// the other places that undo a ReadValue rely on the same.
TValueType TReader::NextValue() {
  TValueType result = ReadValue();
  --FBufPos;  // the byte just read is still in the buffer
  return result;
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(readByte()); }

// On a mismatch the value is skipped whole before the error, so the reader stands behind it and a
// caller that catches the error can go on with what follows.
void TReader::CheckValue(TValueType Value) {
  if (ReadValue() == Value) return;
  --FBufPos;
  SkipValue();
  PropValueError();
}

bool TReader::EndOfList() { return NextValue() == TValueType::vaNull; }

void TReader::ReadListBegin() { CheckValue(TValueType::vaList); }

void TReader::ReadListEnd() { CheckValue(TValueType::vaNull); }

void TReader::ReadSignature() {
  char signature[4];
  Read(signature, sizeof signature);
  if (std::string_view(signature, sizeof signature) != FilerSignature) raiseReadError(rtl::Msg::SInvalidImage);
}

// The prefix is optional: a byte with the high four bits set carries flags in the low four, so
// 0xF2 gives 2. Another byte is left unread, and both results are zero.
void TReader::ReadPrefix(TFilerFlags& Flags, int32_t& AChildPos) {
  Flags = 0;
  AChildPos = 0;
  if ((static_cast<uint8_t>(NextValue()) & 0xF0) != 0xF0) return;
  Flags = static_cast<TFilerFlags>(readByte() & 0x0F);
  if (Flags & ffChildPos) AChildPos = ReadInteger();
}

std::string TReader::ReadStr() { return readBytes(readByte()); }

bool TReader::ReadBoolean() {
  TValueType kind = ReadValue();
  if (kind == TValueType::vaTrue) return true;
  if (kind == TValueType::vaFalse) return false;
  --FBufPos;
  SkipValue();
  PropValueError();
}

char TReader::ReadChar() {
  std::string s = ReadString();
  if (s.size() != 1) PropValueError();
  return s[0];
}

char16_t TReader::ReadWideChar() {
  std::u16string s = ReadWideString();
  if (s.size() != 1) PropValueError();
  return s[0];
}

int32_t TReader::ReadInteger() {
  int64_t value = ReadInt64();
  // Wider kinds are accepted if the value fits: an eight-byte 5 reads as 5, while 2147483648 is an
  // error.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) PropValueError();
  return static_cast<int32_t>(value);
}

// The small kinds are sign-extended, so the byte 0xFF in a vaInt8 gives -1. For another kind the
// type byte is put back, so that SkipValue sees a complete value.
int64_t TReader::ReadInt64() {
  switch (ReadValue()) {
    case TValueType::vaInt8: {
      int8_t v;
      Read(&v, 1);
      return v;
    }
    case TValueType::vaInt16: {
      int16_t v;
      Read(&v, 2);
      return v;
    }
    case TValueType::vaInt32: {
      int32_t v;
      Read(&v, 4);
      return v;
    }
    case TValueType::vaInt64: {
      int64_t v;
      Read(&v, 8);
      return v;
    }
    default:
      --FBufPos;
      SkipValue();
      PropValueError();
  }
}

// Every numeric kind reads as a real; a currency as its value, not its scaled integer.
long double TReader::ReadFloat() {
  // Peeks because ReadInt64 in the default case must find the type byte itself; that call also
  // raises the error for values that are not numbers.
  switch (NextValue()) {
    case TValueType::vaExtended: {
      ReadValue();
      // Set to zero first because the ten bytes read leave the rest of the variable untouched.
      long double v = 0;
      Read(&v, 10);
      return v;
    }
    case TValueType::vaDouble:
    case TValueType::vaDate: {
      ReadValue();
      double v;
      Read(&v, 8);
      return v;
    }
    case TValueType::vaSingle: {
      ReadValue();
      float v;
      Read(&v, 4);
      return v;
    }
    case TValueType::vaCurrency: {
      ReadValue();
      int64_t v;
      Read(&v, 8);
      return static_cast<long double>(v) / 10000;
    }
    default:
      return static_cast<long double>(ReadInt64());
  }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

// A stored currency is taken as its scaled integer, with no rounding. Another number is multiplied
// by 10000 and rounded half away from zero: 1.23456 becomes 12345.6, then 12346, which stands for
// 1.2346, and -1.23456 becomes -12346.
Currency TReader::ReadCurrency() {
  if (NextValue() == TValueType::vaCurrency) {
    ReadValue();
    Currency c;
    Read(&c.Scaled, 8);
    return c;
  }
  long double v = ReadFloat() * 10000;
  // Written as a negated test so that NaN, for which both comparisons are false, is refused
  // together with values beyond 64 bits.
  if (!(v > -9.2233720368547758e18L && v < 9.2233720368547758e18L)) PropValueError();
  return Currency{static_cast<int64_t>(v < 0 ? v - 0.5L : v + 0.5L)};
}

double TReader::ReadDate() { return static_cast<double>(ReadFloat()); }

std::string TReader::ReadString() {
  switch (ReadValue()) {
    case TValueType::vaString: return readBytes(readByte());
    case TValueType::vaLString:
    case TValueType::vaUTF8String: return readBytes(readCount());
    case TValueType::vaWString: {
      // ReadWideString expects the type byte, so it is put back. The two methods call each other,
      // but not endlessly, as each handles the kinds that the other passes on.
      --FBufPos;
      return automation::utf16ToUtf8(ReadWideString());
    }
    default:
      --FBufPos;
      SkipValue();
      PropValueError();
  }
}

std::u16string TReader::ReadWideString() {
  if (NextValue() != TValueType::vaWString) return automation::utf8ToUtf16(ReadString());
  ReadValue();
  // Counts 16-bit units, held in 64 bits so that doubling cannot overflow.
  int64_t units = readCount();
  std::string bytes = readBytes(units * 2);
  std::u16string result(static_cast<size_t>(units), u'\0');
  std::memcpy(result.data(), bytes.data(), bytes.size());
  return result;
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent: return ReadStr();
    case TValueType::vaFalse: return "False";
    case TValueType::vaTrue: return "True";
    case TValueType::vaNil: return "nil";
    case TValueType::vaNull: return "Null";
    default:
      --FBufPos;
      SkipValue();
      PropValueError();
  }
}

// Each element is stored as a name, an empty name closing the set, and sets the bit of its
// ordinal: ordinals 0 and 3 give 1 + 8 = 9. Without an element type each name counts as unknown.
uint32_t TReader::ReadSet(const TTypeInfo& SetType) {
  CheckValue(TValueType::vaSet);
  uint32_t bits = 0;
  bool unknown = false;
  // The whole set is read before an unknown element is reported, so reading can go on.
  for (std::string name; !(name = ReadStr()).empty();) {
    int32_t value = SetType.CompType ? GetEnumValue(*SetType.CompType, name) : -1;
    if (value < 0 || value > 31)
      unknown = true;
    else
      bits |= uint32_t{1} << value;
  }
  if (unknown) PropValueError();
  return bits;
}

automation::VariantHolder TReader::ReadVariant() {
  using automation::Variant;
  using automation::VariantHolder;
  // The kind is only peeked, since the methods called below read the type byte themselves; nil and
  // Null have no further data and are consumed here.
  switch (NextValue()) {
    case TValueType::vaNil: ReadValue(); return VariantHolder();
    case TValueType::vaNull: ReadValue(); return VariantHolder::adopt(Variant::null());
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32: return VariantHolder::adopt(Variant::fromInt(ReadInteger()));
    case TValueType::vaInt64: return VariantHolder::adopt(Variant::fromInt64(ReadInt64()));
    case TValueType::vaExtended:
    case TValueType::vaDouble: return VariantHolder::adopt(Variant::fromDouble(static_cast<double>(ReadFloat())));
    case TValueType::vaSingle: return VariantHolder::adopt(Variant::fromSingle(ReadSingle()));
    case TValueType::vaCurrency: return VariantHolder::adopt(Variant::fromCurrency(ReadCurrency().Scaled));
    case TValueType::vaDate: return VariantHolder::adopt(Variant::fromDate(ReadDate()));
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String: return VariantHolder::adopt(Variant::fromString(ReadString()));
    case TValueType::vaWString: return VariantHolder::adopt(Variant::fromWide(ReadWideString()));
    case TValueType::vaFalse:
    case TValueType::vaTrue: return VariantHolder::adopt(Variant::fromBool(ReadBoolean()));
    default:
      SkipValue();
      PropValueError();
  }
}

std::string TReader::ReadBinary() {
  CheckValue(TValueType::vaBinary);
  return readBytes(readCount());
}

void TReader::SkipValue() { passValue(nullptr); }

// The value's bytes go over as they are, so a kept value writes back unchanged.
void TReader::CopyValue(TWriter& Writer) { passValue(&Writer); }

// Reads one value, skipping it or copying its bytes to Writer.
void TReader::passValue(TWriter* Writer) {
  auto passBytes = [&](int64_t count) {
    if (!Writer) return skipBytes(count);
    while (count > 0) {
      auto n = std::min<int64_t>(count, 1 << 16);
      Writer->Write(readBytes(n));
      count -= n;
    }
  };
  auto passCount = [&]() {
    int32_t count = readCount();
    if (Writer) Writer->Write(&count, sizeof count);
    return count;
  };
  auto passShortString = [&]() {
    uint8_t n = readByte();
    if (Writer) Writer->Write(&n, 1);
    passBytes(n);
    return n;
  };
  auto passListEnd = [&]() {
    ReadListEnd();
    if (Writer) Writer->WriteListEnd();
  };
  // The type byte is echoed before the content, so Writer receives everything in stream order.
  TValueType kind = ReadValue();
  if (Writer) Writer->WriteValue(kind);
  switch (kind) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil: break;
    case TValueType::vaList: {
      // Values inside lists and collections call passValue again; the guard limits the depth, so
      // very deep data raises an error instead of exhausting the stack.
      NestingGuard guard(*this);
      while (!EndOfList()) passValue(Writer);
      passListEnd();
      break;
    }
    case TValueType::vaInt8: passBytes(1); break;
    case TValueType::vaInt16: passBytes(2); break;
    case TValueType::vaInt32:
    case TValueType::vaSingle: passBytes(4); break;
    case TValueType::vaExtended: passBytes(10); break;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble: passBytes(8); break;
    case TValueType::vaString:
    case TValueType::vaIdent: passShortString(); break;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String: passBytes(passCount()); break;
    case TValueType::vaWString: passBytes(int64_t{passCount()} * 2); break;
    case TValueType::vaSet:
      // The work is in the condition: the closing empty name is passed too before the loop ends.
      while (passShortString() != 0) {
      }
      break;
    case TValueType::vaCollection: {
      NestingGuard guard(*this);
      while (!EndOfList()) {
        TValueType next = NextValue();
        // An item may begin with an integer, passed as a value of its own; then comes a list of
        // name and value pairs.
        if (next == TValueType::vaInt8 || next == TValueType::vaInt16 || next == TValueType::vaInt32) passValue(Writer);
        ReadListBegin();
        if (Writer) Writer->WriteListBegin();
        while (!EndOfList()) {
          passShortString();
          passValue(Writer);
        }
        passListEnd();
      }
      passListEnd();
      break;
    }
    // An unknown kind has no known length, so nothing after it can be located.
    default: raiseReadError(rtl::Msg::SInvalidImage);
  }
}

// Acts only when FPropName is this name, and clears it once the data is taken, so a second
// definition of the name finds no match. If ReadData throws, the name stays.
void TReader::DefineProperty(std::string_view Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (!ReadData || !rtl::sameName(Name, FPropName)) return;
  ReadData(*this);
  FPropName.clear();
}

void TReader::DefineBinaryProperty(std::string_view Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (!ReadData || !rtl::sameName(Name, FPropName)) return;
  TMemoryStream data;
  data.WriteBuffer(ReadBinary());
  // Writing left the position at the end; ReadData must start from the first byte.
  data.SetPosition(0);
  ReadData(data);
  FPropName.clear();
}

}  // namespace vcl
