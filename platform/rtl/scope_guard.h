// A clean-up that runs when its scope is left, by return or by exception, unless dismissed:
// the undo of a step that must not stay half done when a later step throws.
#pragma once

#include <utility>

namespace rtl {

template <class Cleanup>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Cleanup cleanup) noexcept : cleanup_(std::move(cleanup)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() {
    if (armed_) cleanup_();
  }
  // The steps succeeded: nothing is undone.
  void dismiss() noexcept { armed_ = false; }

 private:
  Cleanup cleanup_;
  bool armed_ = true;
};

}  // namespace rtl
