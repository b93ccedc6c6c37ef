#include "apps/scriptel/run_command.h"

#include "apps/scriptel/line_tracer.h"
#include "apps/scriptel/script_session.h"
#include "script_component/delphi_runner.h"
#include "script_component/scripter.h"

namespace scriptel {

int runScript(const std::string& fileName, const std::vector<std::string>& params, bool trace) {
  if (!trace) return runSession(fileName, params);
  // Declared first: an aborted run frees its runner, which must not outlive the tracer.
  LineTracer tracer(fileName);
  RunHooks hooks;
  hooks.beforeRun = [&](script_component::TQzScripter& scripter) {
    if (auto* runner = dynamic_cast<script_component::TDelphiRunner*>(scripter.Runner())) tracer.attach(*runner);
  };
  hooks.afterRun = [&](script_component::TQzScripter&) {
    tracer.detach();
    return 0;
  };
  return runSession(fileName, params, hooks);
}

}  // namespace scriptel
