// The machine's real power control: the CAP_SYS_BOOT capability and the reboot call.
// Only the rekindle program's own main links this; no test can reach it.
#pragma once

#include "rekindle/machine.h"

namespace rekindle {

class SystemPowerControl final : public PowerControl {
 public:
  // CAP_SYS_BOOT stands for the shutdown privilege: held when permitted, enabled by
  // raising it into the effective set.
  bool enableShutdownPrivilege() override;
  // Flushes the file systems first: a forced reboot closes programs, it must not lose
  // what they have already written.
  void rebootForced() override;
};

}  // namespace rekindle
