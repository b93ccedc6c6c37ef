/*
 * Reads and writes text over stdio streams and keeps the open state of one text file. Opening goes
 * through a file descriptor that is checked and then wrapped in a stream, and the mode set at that
 * point decides whether the reading or the writing side may use it. The end tests look ahead by
 * reading bytes and pushing the deciding one back. Failures of system calls and misuse of the
 * state both surface as the input/output error.
 */
#include "script_component/builtins_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "script_component/builtins_io_error.h"

namespace script_component {

namespace {

// Holds the stream for a whole scan, so each byte is read without taking its lock.
class StreamLock {
 public:
  explicit StreamLock(std::FILE* f) : f_(f) { ::flockfile(f_); }
  ~StreamLock() { ::funlockfile(f_); }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

 private:
  std::FILE* f_;
};

// The next byte, or EOF at the end; a read failure raises the input/output error.
int next(std::FILE* f) {
  // Clears a stale code, so that an error reported below does not carry one from an earlier call.
  errno = 0;
  int c = getc_unlocked(f);
  if (c == EOF) checkInOut(!std::ferror(f));
  return c;
}

}  // namespace

namespace textio {

std::string readToLineEnd(std::FILE* f) {
  StreamLock lock(f);
  std::string line;
  for (int c = next(f); c != EOF; c = next(f)) {
    if (c == '\r' || c == '\n') {
      // The line end goes back to the stream, so calling this again without skipLine gives an
      // empty string.
      std::ungetc(c, f);
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  return line;
}

void skipLine(std::FILE* f) {
  StreamLock lock(f);
  // Stops at LF alone, so a CR LF pair left by readToLineEnd is consumed as one line end.
  for (int c = next(f); c != EOF && c != '\n'; c = next(f)) {
  }
}

void write(std::FILE* f, std::string_view text) {
  errno = 0;
  checkInOut(std::fwrite(text.data(), 1, text.size(), f) == text.size());
}

}  // namespace textio

TextFileState::~TextFileState() {
  if (file_) std::fclose(file_);
}

void TextFileState::open(const std::string& name, int flags, Mode mode) {
  // A failure while closing the previous file raises here, before the new one is opened.
  if (file_) close();
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  checkInOut(fd >= 0);
  // A directory opens for reading here but is no text file.
  struct stat info {};
  // The error is kept in a variable because closing the descriptor below may change errno.
  int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  // Mode "w" in fdopen does not truncate; emptying the file is up to the open flags, which lets
  // append share this path.
  if (!error && !(file_ = ::fdopen(fd, mode == Mode::Input ? "r" : "w"))) error = errno;
  // Until fdopen succeeds the descriptor has no other owner and must be closed by hand.
  if (error) {
    ::close(fd);
    raiseInOutError(error);
  }
  mode_ = mode;
}

void TextFileState::reset(const std::string& name) { open(name, O_RDONLY, Mode::Input); }
void TextFileState::rewrite(const std::string& name) { open(name, O_WRONLY | O_CREAT | O_TRUNC, Mode::Output); }
// Without O_CREAT a missing file raises the error instead of being created.
void TextFileState::append(const std::string& name) { open(name, O_WRONLY | O_APPEND, Mode::Output); }

void TextFileState::close() {
  if (!file_) raiseInOutError(kFileNotOpen);
  std::FILE* f = file_;
  // The state is reset before fclose, because the stream is gone even when fclose fails and must
  // not be closed again.
  file_ = nullptr;
  mode_ = Mode::Closed;
  errno = 0;
  checkInOut(std::fclose(f) == 0);
}

std::FILE* TextFileState::input() {
  if (mode_ != Mode::Input) raiseInOutError(mode_ == Mode::Closed ? kFileNotOpen : kFileNotOpenForInput);
  return file_;
}

std::FILE* TextFileState::output() {
  if (mode_ != Mode::Output) raiseInOutError(mode_ == Mode::Closed ? kFileNotOpen : kFileNotOpenForOutput);
  return file_;
}

bool TextFileState::eof() {
  std::FILE* f = input();
  StreamLock lock(f);
  int c = next(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
}

bool TextFileState::seekEof() {
  std::FILE* f = input();
  StreamLock lock(f);
  for (int c = next(f); c != EOF; c = next(f)) {
    // Tabs, line ends and other control bytes count as blank, while bytes above 0x7F count as
    // content.
    if (static_cast<unsigned char>(c) > ' ') {
      std::ungetc(c, f);
      return false;
    }
  }
  return true;
}

bool TextFileState::seekEoln() {
  std::FILE* f = input();
  StreamLock lock(f);
  for (int c = next(f); c != EOF; c = next(f)) {
    if (c == ' ' || c == '\t') continue;
    std::ungetc(c, f);
    // The byte was pushed back, so a line end found here is still there for the next read.
    return c == '\r' || c == '\n';
  }
  return true;
}

void TextFileState::flush() {
  std::FILE* f = output();
  errno = 0;
  checkInOut(std::fflush(f) == 0);
}

int64_t TextFileState::position() {
  if (!file_) raiseInOutError(kFileNotOpen);
  errno = 0;
  long at = std::ftell(file_);
  checkInOut(at >= 0);
  return at;
}

}  // namespace script_component
