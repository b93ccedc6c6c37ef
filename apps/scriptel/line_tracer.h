// Debugger hooks that print each new source line a run reaches as "FILE:LINE" on stderr.
#pragma once

#include <string>

#include "script_component/scripter_run.h"
#include "script_vm/runner_services.h"

namespace script_component {
class TDelphiRunner;
}

namespace scriptel {

// Attached to the runner for the length of the run it observes.
class LineTracer final : public script_vm::IDebuggerHooks, public script_component::RunObserver {
 public:
  explicit LineTracer(std::string fileName) : fileName_(std::move(fileName)) {}

  void Prepared(script_component::TQzScripter& scripter) override;
  void Finished(script_component::TQzScripter& scripter) noexcept override;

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
