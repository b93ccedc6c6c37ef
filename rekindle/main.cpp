// rekindle [r]: restarts the mail program, or with "r" reboots the machine.
#include <iostream>
#include <string>
#include <vector>

#include "platform/win32/registry_store.h"
#include "rekindle/last_chance.h"
#include "rekindle/restarter.h"
#include "rekindle/system_power.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rekindle::runWithLastChanceHandler(
      [&] {
        rekindle::SystemPowerControl power;
        rekindle::ThreadPauser pauser;
        win32::RegistryStore registry;
        return rekindle::Restarter(power, pauser, registry).run(args);
      },
      std::cerr);
}
