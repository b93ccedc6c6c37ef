/*
 * Passes a short text through a parameter file in a directory that only the current user may
 * change. paramFileName picks and checks the directory, and the other functions work on the name
 * it gives. Writing replaces the file in one step; reading accepts only a regular file of the same
 * user and stops at the first end mark.
 */
#include "script_host/param_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32/runtime_dir.h"
#include "platform/win32/unique_fd.h"

namespace script_host {
namespace {

[[noreturn]] void raiseInOutError(int code) {
  std::string text(rtl::messageText(rtl::Msg::SInOutError));
  // Relies on the message containing "%d"; without it, replace would throw std::out_of_range.
  text.replace(text.find("%d"), 2, std::to_string(code));
  throw rtl::EInOutError(text);
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the text: if 4 of 10 bytes went out, the loop continues with
    // the other 6.
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

struct ParamDirectory {
  std::mutex lock;
  std::string dir;
};

ParamDirectory& paramDirectory() { return rtl::engine().part<ParamDirectory>(); }

// Another user who may write to the directory could swap the file for a link or read the
// text before the script does.
bool isPrivateEnough(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // "dir/" would follow a link
  // lstat does not follow a link, so a link to a directory fails S_ISDIR. Mode 0755 passes, while
  // 0775 fails on the group's write bit.
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void SetParamDirectory(std::string dir) {
  std::lock_guard guard(paramDirectory().lock);
  paramDirectory().dir = std::move(dir);
}

std::optional<std::string> paramFileName() {
  std::string dir;
  {
    std::lock_guard guard(paramDirectory().lock);
    // Copied so that the lock is not held during the file system calls below.
    dir = paramDirectory().dir;
  }
  if (dir.empty()) {
    try {
      dir = win32::tempPath().string();
    } catch (const rtl::Exception&) {
      return std::nullopt;
    }
  }
  if (dir.empty() || !isPrivateEnough(dir)) return std::nullopt;
  if (dir.back() != '/') dir += '/';
  return dir + "qortmp.par";
}

// The result is ignored, so a file that is already gone is no error.
void deleteParamFile(const std::string& name) { ::unlink(name.c_str()); }

bool writeParamFile(const std::string& name, std::string_view text) {
  std::string privateName = name + ".XXXXXX";
  // mkostemp replaces the X's in place and creates the file for this user alone. It lies beside
  // the target because rename cannot cross file systems; readers see either the old text or the
  // whole new one.
  int fd = ::mkostemp(privateName.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = writeAll(fd, text);
  // A failed close can be the first report of a failed write.
  bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(privateName.c_str(), name.c_str()) == 0) return true;
  ::unlink(privateName.c_str());
  return false;
}

std::optional<std::string> readParamText(const std::string& name) {
  // Non-blocking, so that a pipe planted under the name cannot stall the script.
  win32::UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  // Checks the opened descriptor rather than the name, so the file tested is the one read.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      raiseInOutError(errno);
    }
    if (count == 0) return text;
    std::string_view chunk(buffer, static_cast<size_t>(count));
    // Text ends before the first carriage return or 0x1A: "abc\r\ndef" gives "abc". A line feed
    // alone does not end it, and an empty file gives an empty text, not nullopt.
    size_t end = chunk.find_first_of("\r\x1a");
    text.append(chunk.substr(0, end));
    if (end != std::string_view::npos) return text;
  }
}

}  // namespace script_host
