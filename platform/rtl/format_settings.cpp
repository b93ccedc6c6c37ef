/*
 * Holds the current settings behind a mutex: readers take a whole copy and a writer replaces the
 * record, while a separate atomic carries the decimal separator for readers that skip the lock.
 */
#include "platform/rtl/format_settings.h"

#include <atomic>
#include <mutex>

#include "platform/rtl/engine_context.h"

namespace rtl {

namespace {
struct CurrentSettings {
  std::mutex lock;
  FormatSettings settings;
  // Starts equal to the separator in settings, and setFormatSettings stores both.
  std::atomic<char> decimalSeparator{'.'};
};
CurrentSettings& current() { return engine().part<CurrentSettings>(); }
}  // namespace

FormatSettings formatSettings() {
  CurrentSettings& c = current();
  std::lock_guard lock(c.lock);
  return c.settings;
}

void setFormatSettings(const FormatSettings& settings) {
  CurrentSettings& c = current();
  std::lock_guard lock(c.lock);
  c.settings = settings;
  c.decimalSeparator.store(settings.decimalSeparator, std::memory_order_relaxed);
}

char decimalSeparator() noexcept { return current().decimalSeparator.load(std::memory_order_relaxed); }

}  // namespace rtl
