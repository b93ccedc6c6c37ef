#include "platform/win32/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace win32 {

namespace {

bool lockForSharing(int fd, uint32_t sharing) {
  uint32_t share = sharing & 0xF0;
  if (share == fmShareExclusive || share == fmShareDenyRead) return flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (share == fmShareDenyWrite) return flock(fd, LOCK_SH | LOCK_NB) == 0;
  return true;
}

// The descriptor once it is a file and holds its lock; else invalid, with the error.
UniqueFd settle(UniqueFd fd, uint32_t sharing, int& error) {
  if (!fd.valid()) {
    error = errno;
    return fd;
  }
  struct stat st{};
  if (fstat(fd.get(), &st) != 0) {
    error = errno;
    return {};
  }
  if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return {};
  }
  if (!lockForSharing(fd.get(), sharing)) {
    error = errno == EWOULDBLOCK ? kSharingViolation : errno;
    return {};
  }
  return fd;
}

}  // namespace

UniqueFd openFile(const std::string& name, uint32_t mode, int& error) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
  uint32_t access = mode & 3;
  if (access > 2) {
    error = EINVAL;
    return {};
  }
  return settle(UniqueFd(::open(name.c_str(), kAccess[access] | O_CLOEXEC)), mode, error);
}

UniqueFd createFile(const std::string& name, uint32_t sharing, int& error) {
  // Emptied only once the lock is held, so a file in use keeps its contents.
  UniqueFd fd = settle(UniqueFd(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)), sharing, error);
  if (fd.valid() && ::ftruncate(fd.get(), 0) != 0) {
    error = errno;
    return {};
  }
  return fd;
}

}  // namespace win32
