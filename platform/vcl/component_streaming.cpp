// TStream's component operations, the header of form resources, and components kept as
// resources.
#include <cstring>

#include "platform/rtl/format.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/component_resources.h"
#include "platform/vcl/file_stream.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/stream.h"

namespace vcl {

namespace {
constexpr uint8_t kResourceMark = 0xFF;
constexpr uint16_t kRcData = 10;
constexpr uint16_t kMemoryFlags = 0x1030;  // moveable, pure, discardable
// Keeps a written header to at most 3 + 63 + 1 + 6 = 73 bytes, which fits in the 79 bytes
// ReadResHeader reads at once.
constexpr size_t kMaxResourceName = 63;
}  // namespace

TComponent* TStream::ReadComponent(TComponent* Instance) {
  TReader reader(*this);
  return reader.ReadRootComponent(Instance);
}

TComponent* TStream::ReadComponentRes(TComponent* Instance) {
  ReadResHeader();
  return ReadComponent(Instance);
}

void TStream::WriteComponent(TComponent* Instance) { WriteDescendent(Instance, nullptr); }

void TStream::WriteDescendent(TComponent* Instance, TComponent* Ancestor) {
  TWriter writer(*this);
  writer.WriteDescendent(Instance, Ancestor);
  // The writer's buffer has to be in the stream before WriteDescendentRes takes the position as
  // the end of the data.
  writer.FlushBuffer();
}

void TStream::WriteComponentRes(std::string_view ResName, TComponent* Instance) {
  WriteDescendentRes(ResName, Instance, nullptr);
}

// The size is unknown until the component is written, so the header goes out with a zero size that
// is patched afterwards. The stream must therefore be able to move back.
void TStream::WriteDescendentRes(std::string_view ResName, TComponent* Instance, TComponent* Ancestor) {
  int64_t fixup;
  WriteResourceHeader(ResName, fixup);
  WriteDescendent(Instance, Ancestor);
  FixupResourceHeader(fixup);
}

// The header is the mark, the type, the name with its closing zero, the flags and the size: 15
// bytes for "FORM1". Letters a to z are raised to capitals and other bytes stay. FixupInfo
// receives the position where the data starts.
void TStream::WriteResourceHeader(std::string_view ResName, int64_t& FixupInfo) {
  std::string header;
  header += static_cast<char>(kResourceMark);
  header.append(reinterpret_cast<const char*>(&kRcData), 2);
  for (char c : ResName.substr(0, kMaxResourceName)) header += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  header += '\0';
  header.append(reinterpret_cast<const char*>(&kMemoryFlags), 2);
  header.append(4, '\0');  // the size, filled in afterwards
  WriteBuffer(header);
  FixupInfo = Position();
}

void TStream::FixupResourceHeader(int64_t FixupInfo) {
  int64_t end = Position();
  auto size = static_cast<int32_t>(end - FixupInfo);
  // The size field is the last four bytes of the header. With data from 15 to 115, the value 100
  // is written at 11, and the position then returns to 115 for further writing.
  SetPosition(FixupInfo - 4);
  WriteBuffer(&size, sizeof size);
  SetPosition(end);
}

// Reads more than a header needs, finds the header's length from the name, and steps back to the
// first data byte. With the name "FORM1" and 79 bytes read, it moves back 64.
void TStream::ReadResHeader() {
  char header[80] = {};
  int32_t count = Read(header, sizeof header - 1);
  uint16_t type = 0;
  std::memcpy(&type, header + 1, 2);
  size_t nameLength = count > 3 ? strnlen(header + 3, static_cast<size_t>(count - 3)) : 0;
  const int64_t headerSize = 3 + static_cast<int64_t>(nameLength) + 1 + 6;
  // A short read or a name without its closing zero makes headerSize exceed count. The position is
  // restored before the exception, so the caller can try another format.
  if (count < 3 || static_cast<uint8_t>(header[0]) != kResourceMark || type != kRcData || headerSize > count) {
    Seek(-count, soFromCurrent);
    throw EInvalidImage(std::string(rtl::messageText(rtl::Msg::SInvalidImage)));
  }
  Seek(headerSize - count, soFromCurrent);
}

bool InitComponentRes(std::string_view ResName, TComponent* Instance) {
  // Looking the resource up first lets a missing one return false, while errors met in reading it
  // still come out as exceptions.
  if (!FindResource(ModuleInstance(), ResName, RT_RCDATA)) return false;
  TResourceStream stream(ModuleInstance(), ResName, RT_RCDATA);
  stream.ReadComponent(Instance);
  return true;
}

TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance) {
  if (!InitComponentRes(ResName, Instance)) throw EResNotFound(rtl::formatMessage(rtl::Msg::SResNotFound, ResName));
  return Instance;
}

TComponent* ReadComponentResEx(HINSTANCE HInstance, std::string_view ResName) {
  TResourceStream stream(HInstance, ResName, RT_RCDATA);
  return stream.ReadComponent(nullptr);
}

TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  return stream.ReadComponentRes(Instance);
}

void WriteComponentResFile(const std::string& FileName, TComponent* Instance) {
  TFileStream stream(FileName, fmCreate);
  stream.WriteComponentRes(Instance->ClassName(), Instance);
}

}  // namespace vcl
