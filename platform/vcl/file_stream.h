// THandleStream, a stream over a file descriptor it does not own, and TFileStream, which
// opens a file by name with the platform's access and sharing modes and closes it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/stream.h"
#include "platform/win32/file_open.h"

namespace vcl {

// The mode that creates a file (or empties it), exclusively.
inline constexpr uint16_t fmCreate = 0xFFFF;
using win32::fmOpenRead;
using win32::fmOpenReadWrite;
using win32::fmOpenWrite;
using win32::fmShareCompat;
using win32::fmShareDenyNone;
using win32::fmShareDenyRead;
using win32::fmShareDenyWrite;
using win32::fmShareExclusive;

class THandleStream : public TStream {
  VCL_CLASS
 public:
  explicit THandleStream(int AHandle) : FHandle(AHandle) {}

  // A failed read or write counts as none.
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  // -1 when the descriptor cannot seek there.
  int64_t Seek(int64_t Offset, uint16_t Origin) override;
  // Cuts or extends the file; EStreamError with the system's reason on failure.
  void SetSize(int64_t NewSize) override;

  int Handle() const noexcept { return FHandle; }

 protected:
  int FHandle;
};

class TFileStream : public THandleStream {
  VCL_CLASS
 public:
  // Mode is fmCreate, or an access mode combined with a sharing mode. EFCreateError or
  // EFOpenError "Cannot open file "name". reason" when the file cannot be had.
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;

 private:
  win32::UniqueFd FFile;
};

}  // namespace vcl
