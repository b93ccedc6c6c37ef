#include "apps/scriptel/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace scriptel {
namespace {

std::string directoryOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(size_t(n));
  }
  return true;
}

}  // namespace

std::string writeFileAtomically(const std::string& name, std::span<const uint8_t> bytes) {
  // The rename would replace whatever the name is: a device, a FIFO or a link must stay.
  struct stat existing {};
  if (::lstat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return "not a regular file";
  std::string pattern = directoryOf(name) + "/.scriptel-XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file owner-only; a saved program is as readable as a source file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  int error = 0;
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno ? errno : EIO;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.data(), name.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.data());
    return std::strerror(error);
  }
  return {};
}

}  // namespace scriptel
