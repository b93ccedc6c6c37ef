#include "apps/scriptel/compile_command.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "apps/scriptel/atomic_file.h"
#include "apps/scriptel/script_session.h"
#include "script_component/scripter.h"

namespace scriptel {

std::string defaultSavedProgramName(const std::string& scriptName) {
  const size_t slash = scriptName.find_last_of('/');
  const size_t dot = scriptName.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? scriptName.substr(0, dot) : scriptName) + kSavedProgramExtension;
}

int compileScript(const std::string& fileName, const std::string& outName) {
  const std::string target = outName.empty() ? defaultSavedProgramName(fileName) : outName;
  return withEngine(fileName, [&] {
    std::vector<uint8_t> saved;
    {
      // Freed before the engine stops; it owns itself as its own root.
      auto scripter = std::make_unique<script_component::TQzScripter>(nullptr);
      scripter->SetRoot(scripter.get());
      scripter->SetScriptFile(fileName);
      if (!scripter->SaveProgram(saved)) return 1;
    }
    if (std::string error = writeFileAtomically(target, saved); !error.empty()) {
      std::fprintf(stderr, "scriptel: cannot write %s: %s\n", target.c_str(), error.c_str());
      return 1;
    }
    return 0;
  });
}

}  // namespace scriptel
