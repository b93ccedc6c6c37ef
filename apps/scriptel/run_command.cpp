#include "apps/scriptel/run_command.h"

#include "apps/scriptel/line_tracer.h"
#include "apps/scriptel/script_session.h"

namespace scriptel {

int runScript(const std::string& fileName, const std::vector<std::string>& params, bool trace) {
  LineTracer tracer(fileName);
  RunHooks hooks;
  if (trace) hooks.observer = &tracer;
  return runSession(fileName, params, hooks);
}

}  // namespace scriptel
