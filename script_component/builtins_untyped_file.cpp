/*
 * Gives record-based access to a file through a bare descriptor, without buffering of its own.
 * Positions and sizes are kept by the system in bytes and converted with the record size fixed at
 * opening. Operations on the file obtain the descriptor through one check that raises when it is
 * closed.
 */
#include "script_component/builtins_untyped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "script_component/builtins_io_error.h"

namespace script_component {

UntypedFileState::~UntypedFileState() {
  if (fd_ >= 0) ::close(fd_);
}

void UntypedFileState::open(const std::string& name, int flags, int32_t recordSize) {
  // A record size below 1 would leave positions and sizes undefined.
  if (recordSize < 1) raiseInOutError(EINVAL);
  // Comes after the record size check, so a bad size leaves the current file open. If the open
  // below fails, the state stays closed.
  if (fd_ >= 0) close();
  int fd = ::open(name.c_str(), flags | O_RDWR | O_CLOEXEC, 0666);
  checkInOut(fd >= 0);
  fd_ = fd;
  recordSize_ = recordSize;
}

void UntypedFileState::reset(const std::string& name, int32_t recordSize) { open(name, 0, recordSize); }
void UntypedFileState::rewrite(const std::string& name, int32_t recordSize) {
  open(name, O_CREAT | O_TRUNC, recordSize);
}

void UntypedFileState::close() {
  int fd = checkedFd();
  // Forgotten before the system call, so a failed close is not repeated by the destructor.
  fd_ = -1;
  checkInOut(::close(fd) == 0);
}

int UntypedFileState::checkedFd() const {
  if (fd_ < 0) raiseInOutError(kFileNotOpen);
  return fd_;
}

int64_t UntypedFileState::bytePosition() {
  off_t at = ::lseek(checkedFd(), 0, SEEK_CUR);
  checkInOut(at >= 0);
  return at;
}

// Both sides are rounded down to whole records: a 300-byte file with 128-byte records has size 2,
// and the end is reached at byte 256.
bool UntypedFileState::eof() { return position() >= size(); }

int64_t UntypedFileState::position() { return bytePosition() / recordSize_; }

int64_t UntypedFileState::size() {
  struct stat info {};
  checkInOut(::fstat(checkedFd(), &info) == 0);
  return info.st_size / recordSize_;
}

void UntypedFileState::seek(int64_t record) {
  int fd = checkedFd();
  // Dividing the limit keeps the multiplication below from overflowing. A record beyond the end of
  // the file is accepted.
  if (record < 0 || record > std::numeric_limits<off_t>::max() / recordSize_) raiseInOutError(EINVAL);
  checkInOut(::lseek(fd, static_cast<off_t>(record * recordSize_), SEEK_SET) >= 0);
}

void UntypedFileState::truncate() {
  // Uses the byte position, since the record position would round the cut down inside a record.
  int64_t at = bytePosition();
  checkInOut(::ftruncate(fd_, at) == 0);
}

int64_t UntypedFileState::read(void* buffer, int64_t records) {
  int fd = checkedFd();
  auto* bytes = static_cast<char*>(buffer);
  int64_t wanted = records * recordSize_, done = 0;
  while (done < wanted) {
    ssize_t n = ::read(fd, bytes + done, static_cast<size_t>(wanted - done));
    if (n < 0 && errno == EINTR) continue;
    checkInOut(n >= 0);
    // The end of the file stops the loop early. Bytes of a last partial record are in the buffer
    // but not counted: 300 bytes read with 128-byte records return 2.
    if (n == 0) break;
    done += n;
  }
  return done / recordSize_;
}

int64_t UntypedFileState::write(const void* buffer, int64_t records) {
  int fd = checkedFd();
  const auto* bytes = static_cast<const char*>(buffer);
  int64_t wanted = records * recordSize_, done = 0;
  while (done < wanted) {
    ssize_t n = ::write(fd, bytes + done, static_cast<size_t>(wanted - done));
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is refused too, since the loop would otherwise repeat without progress.
    checkInOut(n > 0);
    done += n;
  }
  return done / recordSize_;
}

}  // namespace script_component
