// TStringStream: a stream over a string it owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/stream.h"

namespace vcl {

class TStringStream : public TStream {
  VCL_CLASS
 public:
  explicit TStringStream(std::string_view AString = {}) : FDataString(AString) {}

  int32_t Read(void* Buffer, int32_t Count) override;
  // Overwrites from the position and extends the string past its end.
  int32_t Write(const void* Buffer, int32_t Count) override;
  // The position stays within the string.
  int64_t Seek(int64_t Offset, uint16_t Origin) override;
  void SetSize(int64_t NewSize) override;

  // At most Count bytes from the position.
  std::string ReadString(int32_t Count);
  void WriteString(std::string_view AString);
  const std::string& DataString() const noexcept { return FDataString; }

 private:
  std::string FDataString;
  int64_t FPosition = 0;
};

}  // namespace vcl
