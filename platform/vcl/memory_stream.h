// TCustomMemoryStream, a stream over a block of memory, and TMemoryStream, which owns its
// block and grows it as it is written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/stream.h"

namespace vcl {

class TCustomMemoryStream : public TStream {
  VCL_CLASS
 public:
  int32_t Read(void* Buffer, int32_t Count) override;
  // Any position may be set, also beyond the end; reading there gives nothing.
  int64_t Seek(int64_t Offset, uint16_t Origin) override;
  int64_t Size() override { return FSize; }
  void SaveToStream(TStream& Stream);
  void SaveToFile(const std::string& FileName);

  void* Memory() const noexcept { return FMemory; }

 protected:
  void SetPointer(void* Ptr, int64_t Size) noexcept;
  int64_t FPosition = 0;

 private:
  void* FMemory = nullptr;
  int64_t FSize = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  VCL_CLASS
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  void Clear();
  // Replaces the contents by the whole of Stream.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Bytes added by growing read as zeros. EStreamError when the memory cannot be had.
  void SetSize(int64_t NewSize) override;
  // Writing beyond the end first fills the gap with zeros.
  int32_t Write(const void* Buffer, int32_t Count) override;

  int64_t Capacity() const noexcept { return FCapacity; }
  void SetCapacity(int64_t NewCapacity);

 protected:
  // The block for NewCapacity bytes, rounded up to the growth step; may adjust NewCapacity.
  virtual void* Realloc(int64_t& NewCapacity);

 private:
  int64_t FCapacity = 0;
};

}  // namespace vcl
