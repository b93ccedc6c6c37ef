#include "script_component/builtins_io_error.h"

#include <cerrno>
#include <string>

#include "platform/rtl/exceptions.h"

namespace script_component {

void raiseInOutError(int code) {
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
