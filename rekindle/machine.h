// What a run asks of the machine besides windows, registry, files and processes: the
// power state and the passing of time. Tests replace both; the real power control is
// linked into the rekindle program alone.
#pragma once

#include <chrono>

namespace rekindle {

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  // Whether this process may reboot the machine, enabling the right when it is held.
  virtual bool enableShutdownPrivilege() = 0;
  // Reboots at once, closing every program without asking it.
  virtual void rebootForced() = 0;
};

class Pauser {
 public:
  virtual ~Pauser() = default;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// Sleep on the calling thread.
class ThreadPauser final : public Pauser {
 public:
  void pause(std::chrono::milliseconds duration) override;
};

}  // namespace rekindle
