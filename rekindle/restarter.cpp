#include "rekindle/restarter.h"

#include <ctime>
#include <thread>

#include "platform/win32/file_time.h"
#include "platform/win32/message_window.h"
#include "platform/win32/process_signal.h"
#include "platform/win32/process_start.h"

namespace rekindle {

void ThreadPauser::pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

int Restarter::run(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "r") {
    RebootComputer();
    return 0;
  }
  if (!MainWindowExists()) return 0;
  ReadMainProgramSettings();
  // Opened before the notification so that the kill below reaches this very process even
  // if its id is reused meanwhile.
  win32::ProcessHandle process = openMainWindowOwner();
  notifyMainWindow();
  pauser_.pause(kPauseAfterNotification);
  if (targetProcessId_ == 0 || targetProcessId_ == -1) return 0;
  // SIGKILL: another process cannot be ended with a chosen exit code here. It takes effect
  // asynchronously; the window checks below should see its endpoint closed.
  if (process.kill()) process.waitForExit(kWindowPollInterval);
  waitForMainWindowToVanish();
  TouchLogFile();
  pauser_.pause(kPauseBeforeStart);
  StartMainProgram();
  return 0;
}

bool Restarter::EnableShutdownPrivilege() { return power_.enableShutdownPrivilege(); }

void Restarter::RebootComputer() {
  if (EnableShutdownPrivilege()) power_.rebootForced();
}

bool Restarter::MainWindowExists() { return static_cast<bool>(win32::findWindow(kMainWindowClass)); }

void Restarter::ReadMainProgramSettings() {
  targetProcessId_ = 0;
  win32::TRegistry registry(registry_, win32::RootKey::LocalMachine);
  // A key that cannot be opened leaves no current key; the reads below then fail with
  // the registry's own error.
  registry.OpenKey(kSettingsKey, true);
  uint32_t high = static_cast<uint32_t>(registry.ReadInteger("ProcessID_max"));
  uint32_t low = static_cast<uint32_t>(registry.ReadInteger("ProcessID"));
  targetProcessId_ = static_cast<int32_t>((high << 16) + low);
  homeDir_ = registry.ReadString("HomeDir");
  logFilePath_ = registry.ReadString("BinLog");
  registry.CloseKey();
}

bool Restarter::TouchLogFile() {
  win32::UniqueFd file = win32::openExclusive(logFilePath_);
  if (!file.valid()) return false;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  win32::fileSetDate(file.get(), win32::dateTimeToFileDate(local));
  return true;
}

void Restarter::StartMainProgram() {
  startedProcess_ = win32::createProcess(homeDir_ + std::string(kStartedCommandTail));
}

// The process to end is the one that owns the main window, as the kernel vouches for it: the
// registry's id is only the mail program's word, and a stale one names whatever process has
// that id now. The owner is looked up again once its handle is open, so that the handle is
// the owner's even if the owner ended in between and its id went to another process.
win32::ProcessHandle Restarter::openMainWindowOwner() {
  std::optional<pid_t> owner = win32::windowOwner(win32::findWindow(kMainWindowClass));
  if (!owner) return {};
  win32::ProcessHandle handle = win32::ProcessHandle::open(*owner);
  if (handle.exited() || win32::windowOwner(win32::findWindow(kMainWindowClass)) != owner) return {};
  return handle;
}

void Restarter::notifyMainWindow() {
  win32::WindowHandle window = win32::findWindow(kMainWindowClass);
  win32::sendMessage(window, kRestartNotification, 0, 0, notificationTimeout_);
}

void Restarter::waitForMainWindowToVanish() {
  for (int pauses = 0; MainWindowExists();) {
    pauser_.pause(kWindowPollInterval);
    if (++pauses == kMaxWindowPolls) break;
  }
}

}  // namespace rekindle
