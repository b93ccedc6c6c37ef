// Debugger hooks that print each new source line a run reaches as "FILE:LINE" on stderr.
#pragma once

#include <string>

#include "script_vm/runner_services.h"

namespace script_component {
class TDelphiRunner;
}

namespace scriptel {

class LineTracer final : public script_vm::IDebuggerHooks {
 public:
  explicit LineTracer(std::string fileName) : fileName_(std::move(fileName)) {}
  // The tracer must outlive the runner's use of it: a runner that is freed (an aborted
  // run) forgets its hooks itself, one that lives on is detached by detach().
  void attach(script_component::TDelphiRunner& runner);
  void detach();

  void OnStatement(int32_t previousPC, int32_t currentPC) override;
  void OnEnter(int32_t, int32_t, const script_vm::Variant*, int32_t, std::string_view) override {}
  void OnLeave(int32_t, int32_t) override {}
  void OnException(const std::exception&) override {}
  int32_t Depth() override { return depth_; }
  void SetDepth(int32_t depth) override { depth_ = depth; }
  void Break() override {}

 private:
  script_component::TDelphiRunner* runner_ = nullptr;
  std::string fileName_;
  int32_t depth_ = 0;
};

}  // namespace scriptel
