/*
 * Writes and reads values made of a type byte and a payload, with a fixed buffer between the
 * caller and the byte stream. The typed writers choose a type byte and pass the payload to Write,
 * which flushes whenever the buffer is full. The typed readers check the type byte, then fetch the
 * payload through Read, which refills on demand. Written bytes may reach the stream only when the
 * writer is flushed or released, and the reader corrects the caller's position on release, so both
 * objects must end before the stream or position is used elsewhere.
 */
#include "script_compiler/filer_values.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace compiler {

// The extended payload is the x87 format itself, which long double is on this platform.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the 80-bit IEEE extended format");
// A long double takes more room in memory because of padding; only these ten bytes carry the value
// and go to the stream.
constexpr size_t kExtendedSize = 10;

void raiseStreamReadError() { throw EReadError(std::string(kStreamReadError)); }

// --- Writing ----------------------------------------------------------------------------

TFilerWriter::~TFilerWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // Only a failed allocation gets here; a writer being released cannot report it.
  }
}

void TFilerWriter::FlushBuffer() {
  FStream.insert(FStream.end(), FBuffer.begin(), FBuffer.begin() + ptrdiff_t(FBufPos));
  FBufPos = 0;
}

void TFilerWriter::WriteByte(uint8_t value) { Write(&value, 1); }

// Splits data that does not fit: with 4090 bytes buffered, a 10-byte value puts 6 in this buffer
// and 4 in the next. A full buffer is flushed by the next write.
void TFilerWriter::Write(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (FBufPos == FBuffer.size()) FlushBuffer();
    const size_t part = std::min(count, FBuffer.size() - FBufPos);
    std::memcpy(FBuffer.data() + FBufPos, bytes, part);
    FBufPos += part;
    bytes += part;
    count -= part;
  }
}

// For example, 127 takes two bytes with its type, 128 takes three and 40000 takes five.
void TFilerWriter::WriteInteger(int32_t value) {
  if (value >= -128 && value <= 127) {
    WriteValue(TValueType::vaInt8);
    const int8_t v = int8_t(value);
    Write(&v, sizeof v);
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(TValueType::vaInt16);
    const int16_t v = int16_t(value);
    Write(&v, sizeof v);
  } else {
    WriteValue(TValueType::vaInt32);
    Write(&value, sizeof value);
  }
}

void TFilerWriter::WriteBoolean(bool value) {
  WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse);
}

void TFilerWriter::WriteString(std::string_view value) {
  if (value.size() <= 255) {
    WriteValue(TValueType::vaString);
    WriteByte(uint8_t(value.size()));
  } else {
    WriteValue(TValueType::vaLString);
    const int32_t length = int32_t(value.size());
    Write(&length, sizeof length);
  }
  Write(value.data(), value.size());
}

void TFilerWriter::WriteFloat(long double value) {
  WriteValue(TValueType::vaExtended);
  Write(&value, kExtendedSize);
}

// --- Reading ----------------------------------------------------------------------------

TFilerReader::TFilerReader(std::span<const uint8_t> stream, size_t& position)
    : FStream(stream), FPosition(position) {}

// Gives back what was read ahead: after a fill of 4096 bytes of which 100 were consumed, the
// position moves back by 3996.
TFilerReader::~TFilerReader() { FPosition -= FBufEnd - FBufPos; }

void TFilerReader::ReadBuffer() {
  // A position beyond the end counts as nothing left; a plain unsigned subtraction would wrap.
  const size_t available = FPosition < FStream.size() ? FStream.size() - FPosition : 0;
  FBufEnd = std::min(available, FBuffer.size());
  if (FBufEnd == 0) raiseStreamReadError();
  std::memcpy(FBuffer.data(), FStream.data() + FPosition, FBufEnd);
  FPosition += FBufEnd;
  FBufPos = 0;
}

void TFilerReader::Read(void* data, size_t count) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (count > 0) {
    if (FBufPos == FBufEnd) ReadBuffer();
    const size_t part = std::min(count, FBufEnd - FBufPos);
    std::memcpy(bytes, FBuffer.data() + FBufPos, part);
    FBufPos += part;
    bytes += part;
    count -= part;
  }
}

// May refill the buffer, but leaves FBufPos on the type byte, so ReadValue returns the same one.
TValueType TFilerReader::NextValue() {
  if (FBufPos == FBufEnd) ReadBuffer();
  return TValueType(FBuffer[FBufPos]);
}

TValueType TFilerReader::ReadValue() {
  uint8_t type = 0;
  Read(&type, 1);
  return TValueType(type);
}

int8_t TFilerReader::ReadInt8() {
  int8_t v = 0;
  Read(&v, sizeof v);
  return v;
}

int16_t TFilerReader::ReadInt16() {
  int16_t v = 0;
  Read(&v, sizeof v);
  return v;
}

int32_t TFilerReader::ReadInt32() {
  int32_t v = 0;
  Read(&v, sizeof v);
  return v;
}

long double TFilerReader::ReadExtended() {
  // Clearing the variable first gives the padding beyond the ten bytes read a defined content.
  long double v = 0;
  Read(&v, kExtendedSize);
  return v;
}

std::string TFilerReader::ReadBytes(int32_t count) {
  // Tested before the conversion to size_t, which would turn a negative length into a huge one.
  if (count < 0) raiseStreamReadError();
  // Bounded by what the stream still holds, so a corrupt length allocates nothing large.
  const size_t remaining = (FBufEnd - FBufPos) + (FStream.size() - std::min(FPosition, FStream.size()));
  if (size_t(count) > remaining) raiseStreamReadError();
  std::string bytes(size_t(count), '\0');
  Read(bytes.data(), bytes.size());
  return bytes;
}

// Accepts the three widths that WriteInteger chooses from and widens the result. The type byte is
// consumed even when it is refused.
int32_t TFilerReader::ReadInteger() {
  switch (ReadValue()) {
    case TValueType::vaInt8: return ReadInt8();
    case TValueType::vaInt16: return ReadInt16();
    case TValueType::vaInt32: return ReadInt32();
    default: raiseStreamReadError();
  }
}

bool TFilerReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaTrue: return true;
    case TValueType::vaFalse: return false;
    default: raiseStreamReadError();
  }
}

std::string TFilerReader::ReadString() {
  switch (ReadValue()) {
    case TValueType::vaString: {
      uint8_t length = 0;
      Read(&length, 1);
      return ReadBytes(length);
    }
    // This length is signed and may be negative in a damaged stream; ReadBytes refuses it.
    case TValueType::vaLString: return ReadBytes(ReadInt32());
    default: raiseStreamReadError();
  }
}

}  // namespace compiler
