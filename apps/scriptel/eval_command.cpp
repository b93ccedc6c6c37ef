#include "apps/scriptel/eval_command.h"

#include <cstdio>

#include "apps/scriptel/script_session.h"
#include "platform/automation/variant_ops.h"
#include "script_component/builtins_console.h"
#include "script_component/scripter.h"

namespace scriptel {

int evalScript(const std::string& fileName, const std::string& expression) {
  RunHooks hooks;
  hooks.afterRun = [&](script_component::TQzScripter& scripter) {
    script_component::TScriptRunner* runner = scripter.Runner();
    if (!runner) return 1;
    automation::VariantHolder value;
    runner->Evaluate(expression, value.get());
    const automation::AnsiString text = automation::varToAnsiString(value.get());
    std::FILE* out = script_component::scriptOutput();
    std::fwrite(text.view().data(), 1, text.view().size(), out);
    std::fputc('\n', out);
    return 0;
  };
  return runSession(fileName, {}, hooks);
}

}  // namespace scriptel
