#include "apps/scriptel/line_tracer.h"

#include <cstdio>

#include "script_component/delphi_runner.h"
#include "script_component/scripter.h"

namespace scriptel {

void LineTracer::Prepared(script_component::TQzScripter& scripter) {
  runner_ = dynamic_cast<script_component::TDelphiRunner*>(scripter.Runner());
  if (runner_) runner_->AttachDebugger(this);
}

void LineTracer::Finished(script_component::TQzScripter&) noexcept {
  if (runner_) runner_->DetachDebugger();
  runner_ = nullptr;
}

// The machine calls this only when the line changes, so every call is a new line.
void LineTracer::OnStatement(int32_t, int32_t currentPC) {
  const script_vm::TBinProg* program = runner_ ? runner_->Program() : nullptr;
  if (!program || currentPC < 0 || size_t(currentPC) >= program->Code().size()) return;
  // Script output and the trace share the terminal: what the script wrote comes first.
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d\n", fileName_.c_str(), program->Code()[size_t(currentPC)].Line + 1);
}

}  // namespace scriptel
