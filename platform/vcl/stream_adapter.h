// TStreamAdapter: the structured-storage stream operations over a TStream it does not own,
// each answering a status code instead of raising.
#pragma once

#include <cstdint>

#include "platform/automation/status_codes.h"
#include "platform/vcl/stream.h"

namespace vcl {

// The codes are written as unsigned and cast because their top bit is set, which is what marks an
// HRESULT as a failure.
inline constexpr automation::HRESULT STG_E_INVALIDFUNCTION = static_cast<automation::HRESULT>(0x80030001u);
inline constexpr automation::HRESULT STG_E_READFAULT = static_cast<automation::HRESULT>(0x8003001Eu);
inline constexpr automation::HRESULT STG_E_WRITEFAULT = static_cast<automation::HRESULT>(0x8003001Du);
inline constexpr automation::HRESULT STG_E_REVERTED = static_cast<automation::HRESULT>(0x80030102u);
inline constexpr automation::HRESULT STG_E_MEDIUMFULL = static_cast<automation::HRESULT>(0x80030070u);

// Holds no position or data of its own: a seek or read through the adapter moves the wrapped
// stream for its other users too.
class TStreamAdapter : public TObject {
  VCL_CLASS
 public:
  explicit TStreamAdapter(TStream& Stream) : FStream(Stream) {}

  // A null Buffer is refused even when Count is 0; the Read pointer may be null.
  automation::HRESULT Read(void* Buffer, uint32_t Count, uint32_t* Read);
  automation::HRESULT Write(const void* Buffer, uint32_t Count, uint32_t* Written);
  // Origin 0, 1 or 2: from the start, the position or the end.
  automation::HRESULT Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition);
  automation::HRESULT SetSize(uint64_t NewSize);
  // Target may not be null, but either total may be. Both totals are also set when the copy fails
  // partway.
  automation::HRESULT CopyTo(TStreamAdapter* Target, uint64_t Count, uint64_t* Read, uint64_t* Written);
  automation::HRESULT Commit(uint32_t Flags);
  automation::HRESULT Revert();
  automation::HRESULT LockRegion(uint64_t Offset, uint64_t Count, uint32_t LockType);
  automation::HRESULT UnlockRegion(uint64_t Offset, uint64_t Count, uint32_t LockType);
  // Size is required here, unlike the other result pointers, and Flags is ignored.
  automation::HRESULT Stat(uint64_t* Size, uint32_t Flags);
  automation::HRESULT Clone();

  TStream& Stream() const noexcept { return FStream; }

 private:
  // A reference, so the stream must outlive the adapter.
  TStream& FStream;
};

}  // namespace vcl
