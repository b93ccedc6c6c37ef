// TStream: the abstract stream of bytes with a position, and what every stream does on top of
// Read, Write and Seek (whole buffers or an error, copying, size and position).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/object.h"

namespace vcl {

class TComponent;

enum TSeekOrigin : uint16_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };
inline constexpr uint16_t soFromBeginning = soBeginning;
inline constexpr uint16_t soFromCurrent = soCurrent;
inline constexpr uint16_t soFromEnd = soEnd;

class TStream : public TObject {
  VCL_CLASS
 public:
  // At most Count bytes; the number read, 0 at the end.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  // The number written, which may be less than Count.
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // The new position; Origin one of soFromBeginning, soFromCurrent, soFromEnd.
  virtual int64_t Seek(int64_t Offset, uint16_t Origin) = 0;
  virtual void SetSize(int64_t NewSize);

  // Exactly Count bytes, or EReadError "Stream read error" / EWriteError.
  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
  void WriteBuffer(std::string_view Bytes);
  // Copies Count bytes from Source's position; 0 copies the whole of Source from its start.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, soFromBeginning); }
  // Measured by seeking to the end and back.
  virtual int64_t Size();

  // Components in the binary form (optionally after a form resource's header); Instance nil
  // reads into a new component of the stream's class.
  TComponent* ReadComponent(TComponent* Instance);
  TComponent* ReadComponentRes(TComponent* Instance);
  // Steps over the header of a form resource; EInvalidImage when there is none.
  void ReadResHeader();
  void WriteComponent(TComponent* Instance);
  void WriteComponentRes(std::string_view ResName, TComponent* Instance);
  // Only what differs from Ancestor.
  void WriteDescendent(TComponent* Instance, TComponent* Ancestor);
  void WriteDescendentRes(std::string_view ResName, TComponent* Instance, TComponent* Ancestor);
  // The header of a form resource named ResName (upper-cased, at most 63 bytes); its size
  // is filled in by FixupResourceHeader once the data is written.
  void WriteResourceHeader(std::string_view ResName, int64_t& FixupInfo);
  void FixupResourceHeader(int64_t FixupInfo);
};

// The rest of a stream from its position, as bytes.
std::string readRemaining(TStream& stream);

}  // namespace vcl
