#include "script_component/builtins_io_error.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/rtl/exceptions.h"

namespace script_component {

namespace {
// Per thread, as the run-time library's input/output result is.
thread_local int tInOutResult = 0;
}  // namespace

int takeInOutResult() noexcept { return std::exchange(tInOutResult, 0); }

void raiseInOutError(int code) {
  tInOutResult = code;
  std::string text(rtl::messageText(rtl::Msg::SInOutError));
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
  throw rtl::EInOutError(text);
}

void checkInOut(bool ok) {
  // A failure that left errno unset still must not pass as success.
  if (!ok) raiseInOutError(errno ? errno : EIO);
}

}  // namespace script_component
