// Message windows: finding a window by its class and sending it a message, as named
// endpoints.
//
// A program that owns a window of class C listens on a UNIX-domain stream socket at
// <runtime>/windows/<c>: <runtime> is runtimeDir() ($XDG_RUNTIME_DIR/scriptel, else
// /tmp/scriptel-<uid>, both private to the user), <c> the class name in ASCII lower case
// (class names compare without regard to case) with every byte other than [a-z0-9._-]
// written as %XX.
// FindWindow(C) succeeds when that endpoint accepts a connection; a socket file left by
// a crashed owner refuses, and counts as no window.
//
// Wire form, native byte order, one request per connection:
//   request: uint32 message, uint64 wParam, int64 lParam  (20 bytes, no padding)
//   reply:   int64 result                                  (8 bytes)
// A connection closed without a request (a FindWindow probe) is no message.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/unique_fd.h"

namespace win32 {

// The endpoint path of a window class.
std::filesystem::path windowEndpoint(std::string_view className);

// A window found by its class; empty (false) when there is none.
class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(std::filesystem::path endpoint) : endpoint_(std::move(endpoint)) {}
  explicit operator bool() const noexcept { return !endpoint_.empty(); }
  const std::filesystem::path& endpoint() const noexcept { return endpoint_; }

 private:
  std::filesystem::path endpoint_;
};

// FindWindow by class, no window name. Never throws: an unusable runtime directory
// holds no windows.
WindowHandle findWindow(std::string_view className);

// The process that owns the window: the one that made its endpoint listen, as the kernel
// vouches for it (the peer credentials of a connection). nullopt when there is no window.
std::optional<pid_t> windowOwner(const WindowHandle& window);

// SendMessage: delivers the message and waits for the window procedure's result, for at
// most `timeout` in all. nullopt when there is no window, it has gone or it did not answer
// in time.
std::optional<int64_t> sendMessage(const WindowHandle& window, uint32_t message, uint64_t wParam, int64_t lParam,
                                   std::chrono::milliseconds timeout);

// The owner's side: a window of a class, alive as long as this object. The window
// procedure runs on the thread that calls processMessages.
class MessageWindow {
 public:
  using WindowProc = std::function<int64_t(uint32_t message, uint64_t wParam, int64_t lParam)>;

  // Takes over a stale endpoint; raises rtl::EWin32Error when a live window of the class
  // exists or the endpoint cannot be made.
  MessageWindow(std::string_view className, WindowProc windowProc);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Waits up to `timeout` (negative: without end) for a connection and serves it; true
  // when a message was handled.
  bool processMessage(std::chrono::milliseconds timeout);

 private:
  std::filesystem::path endpoint_;
  WindowProc windowProc_;
  UniqueFd listener_;
  std::pair<dev_t, ino_t> endpointId_{};
};

}  // namespace win32
