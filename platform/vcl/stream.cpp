/*
 * Builds whole-buffer transfers, copying and size measurement out of the virtual Read, Write and
 * Seek that a concrete stream supplies. ReadBuffer and WriteBuffer turn a short transfer into an
 * error, and CopyFrom relies on that to move data without checking counts itself. readRemaining
 * calls Read directly, so there a short read is normal.
 */
#include "platform/vcl/stream.h"

#include <algorithm>

#include "platform/vcl/classes_errors.h"

namespace vcl {

const TClass& TStream::staticClass() {
  static const TClass info("TStream", &TObject::staticClass(), nullptr);
  return info;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) raiseReadError();
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) raiseWriteError();
}

void TStream::WriteBuffer(std::string_view Bytes) {
  // Written in pieces a single call can carry.
  while (!Bytes.empty()) {
    auto piece = static_cast<int32_t>(std::min<size_t>(Bytes.size(), 0x40000000));
    WriteBuffer(Bytes.data(), piece);
    Bytes.remove_prefix(static_cast<size_t>(piece));
  }
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  const int64_t result = Count;
  constexpr int32_t kBufferSize = 0xF000;
  char buffer[kBufferSize];
  while (Count > 0) {
    // The last piece is the remainder: 100000 bytes go as 61440 and then 38560. An error midway
    // leaves the pieces already copied in this stream.
    auto n = static_cast<int32_t>(std::min<int64_t>(Count, kBufferSize));
    Source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    Count -= n;
  }
  return result;
}

int64_t TStream::Size() {
  // Remembered so that measuring leaves the caller's position unchanged.
  int64_t position = Seek(0, soFromCurrent);
  int64_t result = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return result;
}

std::string readRemaining(TStream& stream) {
  std::string bytes;
  char buffer[0x10000];
  // Read until the end rather than trusting Size, which some streams cannot tell.
  for (int32_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

}  // namespace vcl
