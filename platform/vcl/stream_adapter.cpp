/*
 * Forwards storage-style stream calls to the wrapped TStream and turns an rtl::Exception raised
 * there into a status code. Optional result pointers are filled only when the caller passes them.
 * CopyTo is built on this adapter's Read and the target's Write, so both streams advance from
 * their current positions.
 */
#include "platform/vcl/stream_adapter.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace vcl {

using automation::HRESULT;
using automation::S_OK;

const TClass& TStreamAdapter::staticClass() {
  static const TClass info("TStreamAdapter", &TObject::staticClass(), nullptr);
  return info;
}

HRESULT TStreamAdapter::Read(void* Buffer, uint32_t Count, uint32_t* Read) {
  if (!Buffer) return STG_E_INVALIDFUNCTION;
  try {
    // The count is capped before the cast, since a value above INT32_MAX would turn negative.
    // Fewer bytes than asked still answer S_OK, so the caller must look at *Read.
    int32_t got = FStream.Read(Buffer, static_cast<int32_t>(std::min<uint32_t>(Count, INT32_MAX)));
    if (Read) *Read = static_cast<uint32_t>(std::max(got, 0));
    return S_OK;
  } catch (const rtl::Exception&) {
    return STG_E_READFAULT;
  }
}

HRESULT TStreamAdapter::Write(const void* Buffer, uint32_t Count, uint32_t* Written) {
  if (!Buffer) return STG_E_INVALIDFUNCTION;
  try {
    int32_t done = FStream.Write(Buffer, static_cast<int32_t>(std::min<uint32_t>(Count, INT32_MAX)));
    if (Written) *Written = static_cast<uint32_t>(std::max(done, 0));
    return S_OK;
  } catch (const rtl::Exception&) {
    return STG_E_WRITEFAULT;
  }
}

HRESULT TStreamAdapter::Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) {
  // Checked before the cast to 16 bits, which would otherwise turn an Origin of 0x10000 into 0.
  if (Origin > 2) return STG_E_INVALIDFUNCTION;
  try {
    int64_t at = FStream.Seek(Move, static_cast<uint16_t>(Origin));
    if (NewPosition) *NewPosition = static_cast<uint64_t>(at);
    return S_OK;
  } catch (const rtl::Exception&) {
    return STG_E_INVALIDFUNCTION;
  }
}

HRESULT TStreamAdapter::SetSize(uint64_t NewSize) {
  // A larger size would become negative in the signed parameter of TStream::SetSize.
  if (NewSize > static_cast<uint64_t>(INT64_MAX)) return STG_E_INVALIDFUNCTION;
  try {
    FStream.SetSize(static_cast<int64_t>(NewSize));
    // TStream::SetSize does nothing by default, so the size is measured afterwards; a stream that
    // ignored the request answers STG_E_MEDIUMFULL unless it already had that size.
    return static_cast<uint64_t>(FStream.Size()) == NewSize ? S_OK : STG_E_MEDIUMFULL;
  } catch (const rtl::Exception&) {
    return STG_E_MEDIUMFULL;
  }
}

// Through a bounded buffer, so a huge count costs only what the stream holds.
HRESULT TStreamAdapter::CopyTo(TStreamAdapter* Target, uint64_t Count, uint64_t* Read, uint64_t* Written) {
  if (!Target) return STG_E_INVALIDFUNCTION;
  std::vector<char> buffer(64 * 1024);
  uint64_t read = 0, written = 0;
  HRESULT result = S_OK;
  while (read < Count) {
    // A Count of 150000 is asked for as 65536, 65536 and 18928 bytes when the reads come back
    // full.
    uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(Count - read, buffer.size()));
    uint32_t got = 0, put = 0;
    // The parameter named Read hides the method, hence this->. Reaching the end of the source ends
    // the loop with S_OK, even if fewer than Count bytes were copied.
    result = this->Read(buffer.data(), want, &got);
    if (result != S_OK || got == 0) break;
    read += got;
    result = Target->Write(buffer.data(), got, &put);
    // Counted before the result is tested, so the totals stay right when the loop stops on a
    // failed or short write; read may then exceed written.
    written += put;
    if (result != S_OK || put != got) break;
  }
  if (Read) *Read = read;
  if (Written) *Written = written;
  return result;
}

// Writes have already gone to FStream and nothing is held back here, so there is nothing to
// commit.
HRESULT TStreamAdapter::Commit(uint32_t) { return S_OK; }
HRESULT TStreamAdapter::Revert() { return STG_E_REVERTED; }
HRESULT TStreamAdapter::LockRegion(uint64_t, uint64_t, uint32_t) { return STG_E_INVALIDFUNCTION; }
HRESULT TStreamAdapter::UnlockRegion(uint64_t, uint64_t, uint32_t) { return STG_E_INVALIDFUNCTION; }

HRESULT TStreamAdapter::Stat(uint64_t* Size, uint32_t) {
  if (!Size) return STG_E_INVALIDFUNCTION;
  try {
    *Size = static_cast<uint64_t>(FStream.Size());
    return S_OK;
  } catch (const rtl::Exception&) {
    return STG_E_INVALIDFUNCTION;
  }
}

HRESULT TStreamAdapter::Clone() { return automation::E_NOTIMPL; }

}  // namespace vcl
