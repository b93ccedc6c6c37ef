/*
 * Runs stream operations directly on a file descriptor through POSIX calls, and opens named files
 * for them. The file stream's constructor creates or opens the file, turns a failure into an
 * exception with path and reason, and otherwise hands its descriptor to the inherited read, write,
 * seek and resize code.
 */
#include "platform/vcl/file_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/rtl/format.h"
#include "platform/vcl/classes_errors.h"

namespace vcl {

const TClass& THandleStream::staticClass() {
  static const TClass info("THandleStream", &TStream::staticClass(), nullptr);
  return info;
}

const TClass& TFileStream::staticClass() {
  static const TClass info("TFileStream", &THandleStream::staticClass(), nullptr);
  return info;
}

// A call interrupted by a signal is repeated. Zero stands for end of file and for failure alike,
// and fewer bytes than Count may arrive.
int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  ssize_t n;
  do n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  ssize_t n;
  do n = ::write(FHandle, Buffer, static_cast<size_t>(Count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

// The check keeps Origin inside the three-entry table.
int64_t THandleStream::Seek(int64_t Offset, uint16_t Origin) {
  if (Origin > soFromEnd) return -1;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return ::lseek(FHandle, Offset, kWhence[Origin]);
}

// ftruncate leaves the offset alone: with the position at 90, a cut to 40 bytes moves it to 40,
// while growth leaves it at 90.
void THandleStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0)
    throw EStreamError(std::strerror(NewSize < 0 ? EINVAL : errno));
  // The position stays inside the file, as when its end is set where the position was.
  if (Position() > NewSize) Seek(NewSize, soFromBeginning);
}

namespace {
std::string reasonText(int error) {
  if (error == win32::kSharingViolation) return std::string(rtl::messageText(rtl::Msg::SSharingViolation));
  return std::strerror(error);
}

// The error_code overload keeps an unresolvable path from throwing in place of the file error.
[[noreturn]] void raiseFileError(bool creating, const std::string& fileName, int error) {
  std::error_code ignored;
  std::string path = std::filesystem::absolute(fileName, ignored).string();
  std::string reason = reasonText(error);
  rtl::FormatArg args[] = {rtl::FormatArg::ansiString(path), rtl::FormatArg::ansiString(reason)};
  std::string text = rtl::format(rtl::messageText(creating ? rtl::Msg::SFCreateErrorEx : rtl::Msg::SFOpenErrorEx), args);
  if (creating) throw EFCreateError(text);
  throw EFOpenError(text);
}
}  // namespace

// The base starts at -1 because FFile, which owns the descriptor, is constructed after it; FHandle
// is a borrowed copy.
TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : THandleStream(-1) {
  int error = 0;
  const bool creating = Mode == fmCreate;
  FFile = creating ? win32::createFile(FileName, fmShareExclusive, error) : win32::openFile(FileName, Mode, error);
  if (!FFile.valid()) raiseFileError(creating, FileName, error);
  FHandle = FFile.get();
}

TFileStream::~TFileStream() = default;

}  // namespace vcl
