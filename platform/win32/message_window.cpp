/*
 * Lets one process own a named window and others find it and pass it messages over a UNIX stream
 * socket. The MessageWindow constructor binds a socket at the path that windowEndpoint derives
 * from the class name; findWindow, windowOwner and sendMessage connect to that path, each time on
 * a fresh connection. processMessage accepts one connection, runs the window procedure and writes
 * its result back. Nothing is served between calls of processMessage, so the owner has to keep
 * calling it or senders run into their timeout.
 */
#include "platform/win32/message_window.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/win32/runtime_dir.h"

namespace win32 {
namespace {

constexpr size_t kRequestSize = 4 + 8 + 8;
constexpr size_t kReplySize = 8;
// A sender writes its request right after connecting; one that does not is dropped.
constexpr std::chrono::milliseconds kRequestWait{1000};

using Clock = std::chrono::steady_clock;

// Letters are folded to lower case first, so "My App" and "MY APP" both give my%20app. The percent
// sign is itself escaped as %25, which keeps different names from meeting in one file, and a slash
// becomes %2F, so the result stays one path component.
std::string encodeClassName(std::string_view className) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : className) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// Fails for a path that leaves no room for the terminating zero in sun_path, instead of cutting it
// short and naming another file.
bool toAddress(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Connects to the endpoint; an invalid fd when nothing listens there.
UniqueFd connectTo(const std::filesystem::path& endpoint, int flags) {
  sockaddr_un address;
  if (!toAddress(endpoint, address)) return UniqueFd();
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
  if (!fd.valid()) return fd;
  int rc;
  do {
    rc = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  // A full backlog means a live owner that is busy.
  if (rc != 0 && errno != EAGAIN) fd.reset();
  // After EAGAIN the descriptor is valid but not connected: enough to show that an owner lives,
  // while a send on it fails.
  return fd;
}

int remainingMs(Clock::time_point deadline) {
  // Rounding up matters: with 0.4 ms left, rounding down would give poll a zero wait and end the
  // read early. The cap keeps a long wait within int.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// Reads exactly size bytes before the deadline.
bool readAll(int fd, char* buffer, size_t size, Clock::time_point deadline) {
  size_t got = 0;
  while (got < size) {
    pollfd p{fd, POLLIN, 0};
    int rc = ::poll(&p, 1, remainingMs(deadline));
    // Going round again recomputes the remaining time, so signals do not stretch the deadline.
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    ssize_t n = ::recv(fd, buffer + got, size - got, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool writeAll(int fd, const char* buffer, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would by default
    // end the process.
    ssize_t n = ::send(fd, buffer + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

[[noreturn]] void raiseWindowError(std::string_view className, const std::string& why) {
  throw rtl::EWin32Error("Cannot create a window of class '" + std::string(className) + "': " + why);
}

}  // namespace

std::filesystem::path windowEndpoint(std::string_view className) {
  std::filesystem::path dir = runtimeDir() / "windows";
  ensurePrivateDirectory(dir);
  return dir / encodeClassName(className);
}

WindowHandle findWindow(std::string_view className) {
  try {
    std::filesystem::path endpoint = windowEndpoint(className);
    // The probe's connection closes right here; the owner later accepts it, reads end of stream
    // and handles no message.
    if (connectTo(endpoint, SOCK_NONBLOCK).valid()) return WindowHandle(endpoint);
  } catch (const rtl::Exception&) {
  }
  return WindowHandle();
}

std::optional<pid_t> windowOwner(const WindowHandle& window) {
  if (!window) return std::nullopt;
  UniqueFd fd = connectTo(window.endpoint(), SOCK_NONBLOCK);
  if (!fd.valid()) return std::nullopt;
  ucred peer{};
  socklen_t size = sizeof peer;
  // An unconnected socket, as connectTo returns for a full backlog, has no peer and reports pid 0.
  if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0) return std::nullopt;
  return peer.pid;
}

std::optional<int64_t> sendMessage(const WindowHandle& window, uint32_t message, uint64_t wParam, int64_t lParam,
                                   std::chrono::milliseconds timeout) {
  if (!window) return std::nullopt;
  Clock::time_point deadline = Clock::now() + timeout;
  UniqueFd fd = connectTo(window.endpoint(), SOCK_NONBLOCK);
  if (!fd.valid()) return std::nullopt;
  char request[kRequestSize];
  std::memcpy(request, &message, 4);
  std::memcpy(request + 4, &wParam, 8);
  std::memcpy(request + 12, &lParam, 8);
  // The request is far smaller than a socket buffer, so it never waits for room.
  if (!writeAll(fd.get(), request, sizeof request)) return std::nullopt;
  char reply[kReplySize];
  if (!readAll(fd.get(), reply, sizeof reply, deadline)) return std::nullopt;
  int64_t result;
  std::memcpy(&result, reply, 8);
  return result;
}

MessageWindow::MessageWindow(std::string_view className, WindowProc windowProc) : windowProc_(std::move(windowProc)) {
  try {
    endpoint_ = windowEndpoint(className);
  } catch (const rtl::Exception& e) {
    raiseWindowError(className, e.message());
  }
  sockaddr_un address;
  if (!toAddress(endpoint_, address)) raiseWindowError(className, "endpoint path too long");
  // This test has to come before the unlink, which would otherwise take the path away from a live
  // owner.
  if (connectTo(endpoint_, SOCK_NONBLOCK).valid()) raiseWindowError(className, "one exists already");
  // What is left is a stale endpoint of an owner that died.
  ::unlink(endpoint_.c_str());
  listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener_.valid() || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_.get(), 16) != 0)
    raiseWindowError(className, std::strerror(errno));
  // Device and inode identify the file just made, so the destructor can tell it from one that a
  // later owner put at the same path.
  struct stat st {};
  if (::lstat(endpoint_.c_str(), &st) == 0) endpointId_ = {st.st_dev, st.st_ino};
}

MessageWindow::~MessageWindow() {
  listener_.reset();
  // Remove the endpoint only while it is still the one this window made.
  struct stat st {};
  if (::lstat(endpoint_.c_str(), &st) == 0 && std::pair{st.st_dev, st.st_ino} == endpointId_) ::unlink(endpoint_.c_str());
}

bool MessageWindow::processMessage(std::chrono::milliseconds timeout) {
  pollfd p{listener_.get(), POLLIN, 0};
  int wait = timeout.count() < 0 ? -1 : static_cast<int>(std::min<long long>(timeout.count(), 1 << 30));
  if (::poll(&p, 1, wait) <= 0) return false;
  UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!connection.valid()) return false;
  char request[kRequestSize];
  // Requests are served one at a time, so the limit keeps a client that connects and stays silent
  // from holding up this thread for more than about a second.
  if (!readAll(connection.get(), request, sizeof request, Clock::now() + kRequestWait)) return false;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  std::memcpy(&message, request, 4);
  std::memcpy(&wParam, request + 4, 8);
  std::memcpy(&lParam, request + 12, 8);
  int64_t result = windowProc_(message, wParam, lParam);
  char reply[kReplySize];
  std::memcpy(reply, &result, 8);
  // The outcome is ignored: the message has been handled even if the sender gave up waiting.
  writeAll(connection.get(), reply, sizeof reply);
  return true;
}

}  // namespace win32
