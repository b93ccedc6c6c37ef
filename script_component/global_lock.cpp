#include "script_component/global_lock.h"

namespace script_component {

std::recursive_mutex& GlobalLock() noexcept {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace script_component
