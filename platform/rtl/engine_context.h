// The engine context: the one home of the engine's mutable state. The engine's start makes
// it, its stop destroys it, and engine() reaches it from every layer.
//
// Adding state: give it a struct of its own (default-constructible, with its own lock when
// threads share it) in the .cpp file of the layer that owns it, and reach it with
// rtl::engine().part<TheState>(). A part is made on first use and destroyed by the stop,
// newest first; a part whose destructor uses another part uses that part in its constructor
// too, so that the other is made first and outlives it. Tables built once and never changed
// stay where they are.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace rtl {

class EngineContext {
 public:
  EngineContext() = default;
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;
  ~EngineContext();

  template <class Part>
  Part& part() {
    const size_t index = partIndex<Part>();
    if (void* made = slots_[index].load(std::memory_order_acquire)) [[likely]]
      return *static_cast<Part*>(made);
    return *static_cast<Part*>(make(index, [] { return static_cast<void*>(new Part()); },
                                    [](void* p) noexcept { delete static_cast<Part*>(p); }));
  }

 private:
  using Create = void* (*)();
  using Destroy = void (*)(void*) noexcept;
  struct Made {
    size_t index;
    void* part;
    Destroy destroy;
  };
  static constexpr size_t kMaxParts = 128;

  // Each part type gets its slot number once, on its first use in the process.
  template <class Part>
  static size_t partIndex() {
    static const size_t index = newPartIndex();
    return index;
  }
  static size_t newPartIndex();
  void* make(size_t index, Create create, Destroy destroy);

  std::array<std::atomic<void*>, kMaxParts> slots_{};
  std::recursive_mutex makeLock_;  // a part's constructor may make the parts it needs
  std::vector<Made> made_;         // in order of making
};

namespace detail {
extern std::atomic<EngineContext*> currentEngine;
EngineContext& makeEngine();
}  // namespace detail

// The running engine's context. Used before the start (lower layers on their own, tests),
// it is made then; the start keeps a context it finds.
inline EngineContext& engine() {
  if (EngineContext* context = detail::currentEngine.load(std::memory_order_acquire)) [[likely]]
    return *context;
  return detail::makeEngine();
}

void startEngine();
// Destroys every part, newest first. Nothing may run in the engine meanwhile.
void stopEngine() noexcept;

}  // namespace rtl
