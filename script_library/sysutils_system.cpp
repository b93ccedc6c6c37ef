// Zero-filled memory, system messages and the locale, and run-time packages, which are
// shared libraries here.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "script_library/sysutils_groups.h"

namespace script_library::sysutils {

namespace {

// Blocks from AllocMem, owned here so that none outlives the library.
struct ZeroedBlocks {
  struct Free {
    void operator()(void* p) const noexcept { std::free(p); }
  };
  std::mutex lock;
  std::map<void*, std::unique_ptr<void, Free>> blocks;
};

ZeroedBlocks& zeroedBlocks() { return rtl::engine().part<ZeroedBlocks>(); }

// calloc: fresh pages come zeroed without being touched. Blocks are capped as GetMem's are.
void* AllocMem(uint32_t size) {
  if (size == 0) return nullptr;
  if (size > INT32_MAX) rtl::raiseOutOfMemory();
  std::unique_ptr<void, ZeroedBlocks::Free> block(std::calloc(size, 1));
  if (!block) rtl::raiseOutOfMemory();
  void* address = block.get();
  std::lock_guard guard(zeroedBlocks().lock);
  zeroedBlocks().blocks.emplace(address, std::move(block));
  return address;
}

std::string systemMessage(int code) {
  char buffer[256];
  return strerror_r(code, buffer, sizeof buffer);
}

AnsiString SysErrorMessage(int32_t code) { return text(systemMessage(code)); }
// There is no locale database to ask, so every item gives its default.
AnsiString GetLocaleStr(int32_t, int32_t, const AnsiString& defaultValue) { return defaultValue; }
char GetLocaleChar(int32_t, int32_t, char defaultValue) { return defaultValue; }
void GetFormatSettings() { rtl::setFormatSettings(rtl::FormatSettings{}); }
void Beep() {
  if (isatty(STDERR_FILENO)) (void)!write(STDERR_FILENO, "\a", 1);
}

// --- packages -----------------------------------------------------------------------

[[noreturn]] void raisePackageError(rtl::Msg id, std::initializer_list<std::string_view> texts) {
  std::vector<rtl::FormatArg> args;
  for (std::string_view t : texts) args.push_back(rtl::FormatArg::ansiString(t));
  throw rtl::EPackageError(rtl::format(rtl::messageText(id), args));
}

struct LoadedPackages {
  std::mutex lock;
  std::set<int64_t> handles;
};

LoadedPackages& loadedPackages() { return rtl::engine().part<LoadedPackages>(); }

void checkPackage(int64_t module) {
  std::lock_guard guard(loadedPackages().lock);
  if (!loadedPackages().handles.contains(module)) raisePackageError(rtl::Msg::SInvalidPackageHandle, {});
}

// Loading a shared library runs its initializations, as loading a package runs its units'.
int64_t LoadPackage(const AnsiString& name) {
  void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    raisePackageError(rtl::Msg::sErrorLoadingPackage, {name.view(), reason ? reason : ""});
  }
  auto handle = reinterpret_cast<int64_t>(module);
  std::lock_guard guard(loadedPackages().lock);
  if (!loadedPackages().handles.insert(handle).second) dlclose(module);  // loaded before: one count is enough
  return handle;
}

void UnloadPackage(int64_t module) {
  {
    std::lock_guard guard(loadedPackages().lock);
    if (loadedPackages().handles.erase(module) == 0) raisePackageError(rtl::Msg::SInvalidPackageHandle, {});
  }
  dlclose(reinterpret_cast<void*>(module));
}

// A shared library carries no description resource: a readable file gives the empty text.
AnsiString GetPackageDescription(const char* moduleName) {
  std::string name(pchar(moduleName));
  struct stat st{};
  if (::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || ::access(name.c_str(), R_OK) != 0) {
    int code = errno ? errno : EISDIR;
    raisePackageError(rtl::Msg::sErrorLoadingPackage, {name, systemMessage(code)});
  }
  return AnsiString();
}

void InitializePackage(int64_t module) { checkPackage(module); }
void FinalizePackage(int64_t module) { checkPackage(module); }
// No termination procedures are registered, so none can refuse.
bool CallTerminateProcs() { return true; }

}  // namespace

void registerSystemAndLocale(LibraryUnit& unit) {
  unit.routine("SysErrorMessage", &SysErrorMessage);
  unit.routine("GetLocaleStr", &GetLocaleStr);
  unit.routine("GetLocaleChar", &GetLocaleChar);
  unit.routine("GetFormatSettings", &GetFormatSettings);
  unit.routine("Beep", &Beep);
}

void registerPackages(LibraryUnit& unit) {
  unit.routine("LoadPackage", &LoadPackage);
  unit.routine("UnloadPackage", &UnloadPackage);
  unit.routine("GetPackageDescription", &GetPackageDescription);
  unit.routine("InitializePackage", &InitializePackage);
  unit.routine("FinalizePackage", &FinalizePackage);
  unit.routine("CallTerminateProcs", &CallTerminateProcs);
}

void registerAllocMem(LibraryUnit& unit) { unit.routine("AllocMem", &AllocMem); }

}  // namespace script_library::sysutils
