// The restarter: restarts the mail program through its main window, its registry values
// and its log file, or reboots the machine when asked to with "r".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/process_signal.h"
#include "platform/win32/registry_store.h"
#include "rekindle/machine.h"

namespace rekindle {

inline constexpr std::string_view kMainWindowClass = "QORFormIdent";
inline constexpr std::string_view kSettingsKey = "\\SOFTWARE\\QOR-soft\\VEDuvur";
inline constexpr uint32_t kRestartNotification = 32784;  // WM_APP + 16
inline constexpr std::string_view kStartedCommandTail = "veduvur.exe NO";
inline constexpr std::chrono::milliseconds kPauseAfterNotification{1000};
inline constexpr std::chrono::milliseconds kWindowPollInterval{1000};
inline constexpr int kMaxWindowPolls = 11;
inline constexpr std::chrono::milliseconds kPauseBeforeStart{3000};
// The main window gets this long to handle the notification; a window that never
// answers must not keep the restart from happening.
inline constexpr std::chrono::milliseconds kNotificationTimeout{10000};

class Restarter {
 public:
  Restarter(PowerControl& power, Pauser& pauser, win32::RegistryStore& registry,
            std::chrono::milliseconds notificationTimeout = kNotificationTimeout)
      : power_(power), pauser_(pauser), registry_(registry), notificationTimeout_(notificationTimeout) {}

  // The main sequence for the program's arguments (without the program name). Returns
  // the exit code; a registry error escapes to the last-chance handler.
  int run(const std::vector<std::string>& args);

  bool EnableShutdownPrivilege();
  void RebootComputer();
  bool MainWindowExists();
  void ReadMainProgramSettings();
  bool TouchLogFile();
  void StartMainProgram();

  int32_t targetProcessId() const noexcept { return targetProcessId_; }
  const std::string& homeDir() const noexcept { return homeDir_; }
  const std::string& logFilePath() const noexcept { return logFilePath_; }
  // The process StartMainProgram started, if it could.
  std::optional<pid_t> startedProcess() const noexcept { return startedProcess_; }

 private:
  win32::ProcessHandle openMainWindowOwner();
  void notifyMainWindow();
  void waitForMainWindowToVanish();

  PowerControl& power_;
  Pauser& pauser_;
  win32::RegistryStore& registry_;
  std::chrono::milliseconds notificationTimeout_;

  int32_t targetProcessId_ = 0;
  std::string homeDir_;
  std::string logFilePath_;
  std::optional<pid_t> startedProcess_;
};

}  // namespace rekindle
