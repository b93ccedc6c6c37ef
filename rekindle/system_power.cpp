/*
 * Raises the reboot capability with raw capget and capset calls, then reboots; the right must be
 * enabled first, as the kernel refuses the reboot without it.
 */
#include "rekindle/system_power.h"

#include <linux/capability.h>
#include <sys/reboot.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace rekindle {

bool SystemPowerControl::enableShutdownPrivilege() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // Capability sets are split into 32-bit words: CAP_SYS_BOOT is 22, hence word 0, bit 22.
  constexpr int word = CAP_SYS_BOOT / 32;
  constexpr uint32_t bit = 1u << (CAP_SYS_BOOT % 32);
  if ((data[word].permitted & bit) == 0) return false;
  data[word].effective |= bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

void SystemPowerControl::rebootForced() {
  ::sync();
  ::reboot(RB_AUTOBOOT);
}

}  // namespace rekindle
