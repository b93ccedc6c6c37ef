#include "apps/scriptel/edit_command.h"

#include <cstdio>
#include <exception>

#include "platform/rtl/scope_guard.h"
#include "script_host/editor/edit_pas.h"
#include "script_host/library_startup.h"

namespace scriptel {

int editScript(const std::string& fileName) {
  try {
    script_host::StartScriptel();
    rtl::ScopeGuard stop([] { script_host::StopScriptel(); });
    script_host::ShowEditor(0, fileName.empty() ? nullptr : &fileName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scriptel edit: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace scriptel
