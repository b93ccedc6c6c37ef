/*
 * Reads and writes the bytes of an owned string through one position. Reading and writing start
 * there and advance it by the bytes handled, so text just written is read back after a Seek to its
 * start. Every call leaves the position between 0 and the string's length, which the pointer
 * arithmetic relies on.
 */
#include "platform/vcl/string_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/vcl/classes_errors.h"

namespace vcl {

const TClass& TStringStream::staticClass() {
  static const TClass info("TStringStream", &TStream::staticClass(), []() -> TObject* { return new TStringStream(); });
  return info;
}

int32_t TStringStream::Read(void* Buffer, int32_t Count) {
  // With 10 bytes, position 8 and Count 5, n is 2; at the end, or for a negative Count, it is 0.
  auto n = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(FDataString.size()) - FPosition, 0, std::max(Count, 0)));
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TStringStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  // The class library cut the string at the end of each write; nothing written before is lost here.
  size_t end = static_cast<size_t>(FPosition) + static_cast<size_t>(Count);
  // Grows but does not cut: 2 bytes written at position 1 of 5 leave the length at 5.
  if (end > FDataString.size()) FDataString.resize(end);
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = static_cast<int64_t>(end);
  return Count;
}

int64_t TStringStream::Seek(int64_t Offset, uint16_t Origin) {
  switch (Origin) {
    case soFromBeginning: FPosition = Offset; break;
    case soFromCurrent: FPosition += Offset; break;
    case soFromEnd: FPosition = static_cast<int64_t>(FDataString.size()) + Offset; break;
    default: break;
  }
  FPosition = std::clamp<int64_t>(FPosition, 0, static_cast<int64_t>(FDataString.size()));
  return FPosition;
}

void TStringStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || NewSize > std::numeric_limits<int32_t>::max())
    throw EStreamError(std::string(rtl::messageText(rtl::Msg::SMemoryStreamError)));
  FDataString.resize(static_cast<size_t>(NewSize));
  // A cut below the position pulls it back to the new end.
  FPosition = std::min<int64_t>(FPosition, NewSize);
}

std::string TStringStream::ReadString(int32_t Count) {
  auto n = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(FDataString.size()) - FPosition, 0, std::max(Count, 0)));
  std::string result = FDataString.substr(static_cast<size_t>(FPosition), n);
  FPosition += static_cast<int64_t>(n);
  return result;
}

void TStringStream::WriteString(std::string_view AString) { WriteBuffer(AString); }

}  // namespace vcl
