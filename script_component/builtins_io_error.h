// The platform's input/output error, raised by the file and directory routines.
#pragma once

namespace script_component {

// Codes of the run-time library's own file checks (no system call failed).
enum InOutCode : int {
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
};

// EInOutError with "Ошибка ввода/вывода <code>"; the code is kept for IOResult.
[[noreturn]] void raiseInOutError(int code);
// The code of the calling thread's last input/output error, 0 when there was none since the
// last call; the code is cleared.
int takeInOutResult() noexcept;
// Raises the input/output error with the system's error code (errno) when ok is false.
void checkInOut(bool ok);

}  // namespace script_component
