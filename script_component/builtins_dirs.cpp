// Directory routines: ChDir, GetDir, MkDir, RmDir.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/automation/ansi_string.h"
#include "script_component/builtins.h"
#include "script_component/builtins_io_error.h"
#include "script_component/native_adapters.h"

namespace script_component {

using automation::AnsiString;

namespace {

void chDir(const AnsiString& dir) { checkInOut(::chdir(dir.c_str()) == 0); }

// There is one file tree here, so every drive number names the current directory.
void getDir(uint8_t /*drive*/, AnsiString& dir) {
  std::string path(256, '\0');
  while (!::getcwd(path.data(), path.size())) {
    checkInOut(errno == ERANGE);
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  dir = AnsiString(path);
}

void mkDir(const AnsiString& dir) { checkInOut(::mkdir(dir.c_str(), 0777) == 0); }

void rmDir(const AnsiString& dir) { checkInOut(::rmdir(dir.c_str()) == 0); }

}  // namespace

void registerDirectoryRoutines(const vcl::TClass& runnerClass) {
  RegisterRunnerFunction(runnerClass, "ChDir", &chDir);
  RegisterRunnerFunction(runnerClass, "GetDir", &getDir);
  RegisterRunnerFunction(runnerClass, "MkDir", &mkDir);
  RegisterRunnerFunction(runnerClass, "RmDir", &rmDir);
}

}  // namespace script_component
