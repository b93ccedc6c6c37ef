/*
 * Keeps the lock as a part of the engine context, so each engine has its own.
 */
#include "script_component/global_lock.h"

#include "platform/rtl/engine_context.h"

namespace script_component {

namespace {
struct GlobalLockPart {
  std::recursive_mutex lock;
};
}  // namespace

std::recursive_mutex& GlobalLock() noexcept { return rtl::engine().part<GlobalLockPart>().lock; }

}  // namespace script_component
