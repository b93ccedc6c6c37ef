// The filer's self-describing values (a type byte, then the payload): buffered writing to a
// byte stream and buffered reading from one, as saved programs carry their symbol tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace compiler {

// The stream errors of the class library: EStreamError <- EFilerError <- EReadError.
class EStreamError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* className() const noexcept override { return "EStreamError"; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, "EStreamError") || rtl::Exception::inheritsFrom(name);
  }
};

class EFilerError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  const char* className() const noexcept override { return "EFilerError"; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, "EFilerError") || EStreamError::inheritsFrom(name);
  }
};

class EReadError : public EFilerError {
 public:
  using EFilerError::EFilerError;
  const char* className() const noexcept override { return "EReadError"; }
  bool inheritsFrom(std::string_view name) const noexcept override {
    return rtl::sameName(name, "EReadError") || EFilerError::inheritsFrom(name);
  }
};

// The class library's text for a stream that ends early or holds what the reader cannot read.
inline constexpr std::string_view kStreamReadError = "Ошибка чтения потока";
[[noreturn]] void raiseStreamReadError();

enum class TValueType : uint8_t {
  vaNull = 0,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaNil = 13,
};

inline constexpr size_t kFilerBufferSize = 4096;

// Appends values to a byte stream through a buffer; releasing the writer flushes it.
class TFilerWriter {
 public:
  explicit TFilerWriter(std::vector<uint8_t>& stream) : FStream(stream) {}
  TFilerWriter(const TFilerWriter&) = delete;
  TFilerWriter& operator=(const TFilerWriter&) = delete;
  ~TFilerWriter();

  // The shortest of int8, int16 and int32 that holds the value.
  void WriteInteger(int32_t value);
  void WriteBoolean(bool value);
  // vaString up to 255 bytes, else vaLString.
  void WriteString(std::string_view value);
  // vaExtended: the 80-bit IEEE extended encoding of the value.
  void WriteFloat(long double value);
  void WriteNull() { WriteValue(TValueType::vaNull); }
  void WriteNil() { WriteValue(TValueType::vaNil); }
  void WriteValue(TValueType type) { WriteByte(uint8_t(type)); }
  // Hands the buffered bytes to the stream.
  void FlushBuffer();

 private:
  void WriteByte(uint8_t value);
  void Write(const void* data, size_t count);

  std::vector<uint8_t>& FStream;
  std::array<uint8_t, kFilerBufferSize> FBuffer{};
  size_t FBufPos = 0;
};

// Reads values from a byte stream at a position through a buffer that may read ahead;
// releasing the reader sets the position to the first byte after the values it consumed.
class TFilerReader {
 public:
  TFilerReader(std::span<const uint8_t> stream, size_t& position);
  TFilerReader(const TFilerReader&) = delete;
  TFilerReader& operator=(const TFilerReader&) = delete;
  ~TFilerReader();

  // The type byte of the next value, without consuming it.
  TValueType NextValue();
  TValueType ReadValue();
  // Each accepts only the types its writer produces; anything else is a stream read error.
  int32_t ReadInteger();
  bool ReadBoolean();
  std::string ReadString();
  // The payloads, after the type byte has been read.
  int8_t ReadInt8();
  int16_t ReadInt16();
  int32_t ReadInt32();
  long double ReadExtended();
  std::string ReadBytes(int32_t count);

 private:
  void Read(void* data, size_t count);
  void ReadBuffer();

  std::span<const uint8_t> FStream;
  size_t& FPosition;  // of the stream, after what the buffer holds
  std::array<uint8_t, kFilerBufferSize> FBuffer{};
  size_t FBufPos = 0;
  size_t FBufEnd = 0;
};

}  // namespace compiler
