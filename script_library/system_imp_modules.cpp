// The module routines of SYSTEM_imp, over the dynamic linker: a module's instance is its
// base address. And the two internal routines, which scripts can only call for nothing.
#include "script_library/system_imp_groups.h"
#include "script_library/system_imp_process.h"

namespace script_library::system {

namespace {

int64_t findHInstance(void* address) { return moduleOf(address); }

// No module here has its resources in a separate language module.
int64_t findResourceHInstance(int64_t instance) { return instance; }

// Language resource modules are a Windows form; with none to load the answer is the
// platform's "none found".
int64_t loadResourceModule(const char*) { return 0; }

// The run time's power-of-ten step takes its operands from machine registers; called from a
// script it has nothing to work on.
void fpower10() {}

void textStart() {}

}  // namespace

void registerModules(LibraryUnit& unit) {
  unit.routine("FindHInstance", &findHInstance);
  unit.routine("FindResourceHInstance", &findResourceHInstance);
  unit.routine("LoadResourceModule", &loadResourceModule);
  unit.routine("FPower10", &fpower10);
  unit.routine("TextStart", &textStart);
}

}  // namespace script_library::system
