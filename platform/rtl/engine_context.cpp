#include "platform/rtl/engine_context.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rtl {

namespace detail {
constinit std::atomic<EngineContext*> currentEngine{nullptr};
}  // namespace detail

namespace {
constinit std::mutex lifeLock;  // over making and destroying the context itself
constinit std::atomic<size_t> partCount{0};
}  // namespace

size_t EngineContext::newPartIndex() {
  size_t index = partCount.fetch_add(1, std::memory_order_relaxed);
  if (index >= kMaxParts) {
    // A build-time limit: more part types than slots is a programming error.
    std::fputs("engine context: too many part types\n", stderr);
    std::abort();
  }
  return index;
}

void* EngineContext::make(size_t index, Create create, Destroy destroy) {
  std::lock_guard guard(makeLock_);
  if (void* made = slots_[index].load(std::memory_order_acquire)) return made;
  made_.reserve(made_.size() + 1);  // so that recording the part cannot fail after making it
  void* part = create();
  made_.push_back({index, part, destroy});
  slots_[index].store(part, std::memory_order_release);
  return part;
}

// A destructor may still use its own part and may make one anew; the loop destroys those too.
EngineContext::~EngineContext() {
  for (;;) {
    Made last;
    {
      std::lock_guard guard(makeLock_);
      if (made_.empty()) return;
      last = made_.back();
      made_.pop_back();
    }
    last.destroy(last.part);
    slots_[last.index].store(nullptr, std::memory_order_release);
  }
}

EngineContext& detail::makeEngine() {
  std::lock_guard guard(lifeLock);
  if (EngineContext* context = currentEngine.load(std::memory_order_acquire)) return *context;
  auto* context = new EngineContext();
  currentEngine.store(context, std::memory_order_release);
  return *context;
}

void startEngine() { detail::makeEngine(); }

void stopEngine() noexcept {
  std::lock_guard guard(lifeLock);
  // Still current while its parts go, so that their destructors reach their neighbours.
  std::unique_ptr<EngineContext> context(detail::currentEngine.load(std::memory_order_acquire));
  context.reset();
  detail::currentEngine.store(nullptr, std::memory_order_release);
}

}  // namespace rtl
