/*
 * Keeps a stream's bytes in one heap block, described by a pointer and size in the base class and
 * a capacity in the owning class. Reads and writes advance a shared position; a write that ends
 * past the size grows the block through SetCapacity and Realloc, then records the new size with
 * SetPointer. Realloc compares the wanted capacity with the current size, so the order in which
 * size and capacity are updated matters.
 */
#include "platform/vcl/memory_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/vcl/classes_errors.h"
#include "platform/vcl/file_stream.h"

namespace vcl {

const TClass& TCustomMemoryStream::staticClass() {
  static const TClass info("TCustomMemoryStream", &TStream::staticClass(), nullptr);
  return info;
}

const TClass& TMemoryStream::staticClass() {
  static const TClass info("TMemoryStream", &TCustomMemoryStream::staticClass(),
                           []() -> TObject* { return new TMemoryStream(); });
  return info;
}

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count) {
  // The count is cut to what is left: at position 8 of 10 bytes, a request for 5 copies 2 and
  // returns 2.
  if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
  int64_t n = std::min<int64_t>(FSize - FPosition, Count);
  std::memcpy(Buffer, static_cast<const char*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<int32_t>(n);
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, uint16_t Origin) {
  switch (Origin) {
    case soFromBeginning: FPosition = Offset; break;
    case soFromCurrent: FPosition += Offset; break;
    case soFromEnd: FPosition = FSize + Offset; break;
    default: break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) {
  Stream.WriteBuffer(std::string_view(static_cast<const char*>(FMemory), static_cast<size_t>(FSize)));
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

void TCustomMemoryStream::SetPointer(void* Ptr, int64_t Size) noexcept {
  FMemory = Ptr;
  FSize = Size;
}

TMemoryStream::~TMemoryStream() { std::free(Memory()); }

void TMemoryStream::Clear() {
  // The size drops to 0 first, because SetCapacity never goes below the current size and would
  // otherwise keep the block.
  SetPointer(Memory(), 0);
  SetCapacity(0);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  int64_t count = Stream.Size();
  SetSize(count);
  if (count) Stream.ReadBuffer(Memory(), static_cast<int32_t>(count));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SetSize(int64_t NewSize) {
  int64_t oldSize = Size();
  int64_t capacity = NewSize;
  void* block = Realloc(capacity);
  FCapacity = capacity;
  if (NewSize > oldSize) std::memset(static_cast<char*>(block) + oldSize, 0, static_cast<size_t>(NewSize - oldSize));
  SetPointer(block, NewSize);
  // Seek works from FSize, so this has to follow SetPointer. A position within the new size stays
  // where it was.
  if (FPosition > NewSize) Seek(0, soFromEnd);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  int64_t end = FPosition + Count;
  int64_t size = Size();
  if (end > size) {
    if (end > FCapacity) SetCapacity(end);
    // The block can still hold bytes from contents that SetSize cut off, so the gap cannot be
    // assumed to be zero.
    if (FPosition > size) std::memset(static_cast<char*>(Memory()) + size, 0, static_cast<size_t>(FPosition - size));
    SetPointer(Memory(), end);
  }
  std::memcpy(static_cast<char*>(Memory()) + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetCapacity(int64_t NewCapacity) {
  // Never below the contents, which would then lie outside the block.
  NewCapacity = std::max(NewCapacity, Size());
  void* block = Realloc(NewCapacity);
  SetPointer(block, Size());
  FCapacity = NewCapacity;
}

void* TMemoryStream::Realloc(int64_t& NewCapacity) {
  constexpr int64_t kMemoryDelta = 0x2000;
  // The class library's sizes are 32-bit; beyond that a stream is a mistake, not a need.
  if (NewCapacity < 0 || NewCapacity > std::numeric_limits<int32_t>::max())
    throw EStreamError(std::string(rtl::messageText(rtl::Msg::SMemoryStreamError)));
  // Rounds up to a multiple of 8192: 10 becomes 8192 and 8193 becomes 16384. A capacity equal to
  // the current size stays exact, which lets SetCapacity trim a block to its contents.
  if (NewCapacity > 0 && NewCapacity != Size()) NewCapacity = (NewCapacity + (kMemoryDelta - 1)) & ~(kMemoryDelta - 1);
  if (NewCapacity == FCapacity) return Memory();
  if (NewCapacity == 0) {
    std::free(Memory());
    return nullptr;
  }
  void* block = std::realloc(Memory(), static_cast<size_t>(NewCapacity));
  // A failed realloc leaves the old block valid, and the throw comes before the caller stores a
  // new pointer or capacity, so the contents survive.
  if (!block) throw EStreamError(std::string(rtl::messageText(rtl::Msg::SMemoryStreamError)));
  return block;
}

}  // namespace vcl
