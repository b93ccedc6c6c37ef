/*
 * Loads the shared library with the window toolkit on demand, starts its application and judges
 * whether a window could be seen. application() takes the lock, has the module found and opened
 * once, then starts it; endApplication() takes the same lock and undoes only the start. The module
 * pointer and the started flag are atomics, so that loadedModule() and displayConfigured() can
 * read them without the lock. The pointer is stored before the flag is set and is not reset
 * afterwards.
 */
#include "platform/gui/gui_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/rtl/exceptions.h"

namespace gui {
namespace {

// The loaded module is process state, not engine state: it outlives every engine start
// and stop, because the toolkit cannot be unloaded.
struct LoadedModule {
  std::mutex lock;
  std::atomic<GuiModule*> module{nullptr};
  std::atomic<bool> applicationStarted{false};
};
LoadedModule& loadedState() {
  static LoadedModule state;
  return state;
}

[[noreturn]] void raiseUnavailable(std::string_view reason) {
  throw rtl::EWin32Error("Cannot open a window: " + std::string(reason));
}

const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as not set.
  return value && *value ? value : nullptr;
}

// Dialogs on these platforms are never seen.
bool headlessPlatform(std::string_view name) {
  name = name.substr(0, name.find(':'));  // "offscreen:fontengine=freetype"
  return name == "offscreen" || name == "minimal";
}

}  // namespace

GuiModule& detail::openModule(const std::string& directory) {
  const std::string path = directory + "/" + kModuleFileName;
  // RTLD_NOW resolves the module's functions here, so a missing one is reported as a load failure
  // instead of ending the process at a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) raiseUnavailable("the window module could not be loaded: " + std::string(::dlerror()));
  using Entry = GuiModule* (*)(int);
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, "scriptel_gui_module"));
  // A missing entry point and a refused interface version both end as null and share one error.
  GuiModule* module = entry ? entry(kModuleInterfaceVersion) : nullptr;
  if (!module) {
    ::dlclose(handle);
    raiseUnavailable(path + " is not a window module of this build");
  }
  return *module;
}

namespace {
// The caller holds state.lock. When opening throws, nothing is stored, so the next call tries
// again.
GuiModule& loadLocked(LoadedModule& state) {
  if (GuiModule* module = state.module.load(std::memory_order_acquire)) return *module;
  GuiModule& module = detail::openModule(moduleDirectory());
  // Pairs with the acquire in loadedModule(), which reads the pointer without the lock.
  state.module.store(&module, std::memory_order_release);
  return module;
}
}  // namespace

std::string moduleDirectory() {
  Dl_info info{};
  link_map* map = nullptr;
  // The function's own address serves as the probe: the loader names the object that contains it.
  if (::dladdr1(reinterpret_cast<void*>(&moduleDirectory), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 || !map)
    return ".";
  // The main program's link map has no name; its file is the process's executable.
  std::error_code failed;
  std::filesystem::path object = map->l_name && *map->l_name ? map->l_name : "/proc/self/exe";
  // Follows symbolic links, so the module is sought beside the real file; if that fails, the path
  // as given is used.
  std::filesystem::path resolved = std::filesystem::canonical(object, failed);
  return (failed ? object : resolved).parent_path().string();
}

GuiModule& application() {
  LoadedModule& state = loadedState();
  std::lock_guard guard(state.lock);
  GuiModule& module = loadLocked(state);
  if (!state.applicationStarted.load(std::memory_order_relaxed)) {
    // On failure the flag stays false while the module stays loaded, so a later call only repeats
    // the start.
    if (std::optional<std::string> problem = module.startApplication()) raiseUnavailable(*problem);
    state.applicationStarted.store(true, std::memory_order_release);
  }
  return module;
}

void endApplication() {
  LoadedModule& state = loadedState();
  std::lock_guard guard(state.lock);
  GuiModule* module = state.module.load(std::memory_order_acquire);
  if (!module || !state.applicationStarted.load(std::memory_order_relaxed)) return;
  module->endApplication();
  state.applicationStarted.store(false, std::memory_order_release);
}

GuiModule* loadedModule() noexcept { return loadedState().module.load(std::memory_order_acquire); }

bool displayConfigured() {
  LoadedModule& state = loadedState();
  // Seeing the flag set guarantees a stored module. One that is loaded but not started is not
  // asked; the environment decides.
  if (state.applicationStarted.load(std::memory_order_acquire)) return state.module.load()->displayUsable();
  // When set, this variable alone decides, before the display variables are looked at.
  if (const char* platform = nonEmptyEnv("QT_QPA_PLATFORM")) return !headlessPlatform(platform);
  return nonEmptyEnv("WAYLAND_DISPLAY") || nonEmptyEnv("DISPLAY");
}

}  // namespace gui
