#include "platform/rtl/format_settings.h"

#include <atomic>
#include <mutex>

namespace rtl {

namespace {
std::mutex settingsLock;
FormatSettings& currentSettings() {
  static FormatSettings settings;
  return settings;
}
std::atomic<char> currentDecimalSeparator{'.'};
}  // namespace

FormatSettings formatSettings() {
  std::lock_guard lock(settingsLock);
  return currentSettings();
}

void setFormatSettings(const FormatSettings& settings) {
  std::lock_guard lock(settingsLock);
  currentSettings() = settings;
  currentDecimalSeparator.store(settings.decimalSeparator, std::memory_order_relaxed);
}

char decimalSeparator() noexcept { return currentDecimalSeparator.load(std::memory_order_relaxed); }

}  // namespace rtl
