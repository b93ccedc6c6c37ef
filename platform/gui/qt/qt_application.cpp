/*
 * Creates, reports on and tears down the process's widget application. ensureApplication takes an
 * existing instance if there is one; otherwise platformProblem reads the environment and problemOf
 * checks the plugin file and, for xcb and Wayland, tries a connection before Qt is started.
 * applicationMutex guards creation and deletion, and madeHere remembers an application created
 * here, so endApplication leaves a host's own alone. displayUsable and onGuiThread look at the
 * current instance without taking the lock.
 */
#include "platform/gui/qt/qt_application.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

namespace gui::qt {
namespace {

// Treats a variable set to nothing like an unset one, so callers need a single null test.
const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// Drops the platform's options: "xcb:a=1" gives "xcb", and a name without a colon comes back
// whole. The result is a view into spec and must not outlive it.
std::string_view platformName(std::string_view spec) { return spec.substr(0, spec.find(':')); }

bool headlessPlatform(std::string_view name) { return name == "offscreen" || name == "minimal"; }

// The plugin file of a platform: "libq" + name + ".so", but for the Wayland ones.
std::string pluginFile(std::string_view name) {
  struct Entry {
    std::string_view name;
    const char* file;
  };
  static constexpr Entry named[] = {{"wayland", "libqwayland-generic.so"}, {"wayland-egl", "libqwayland-egl.so"}};
  for (const Entry& e : named)
    if (e.name == name) return e.file;
  return "libq" + std::string(name) + ".so";
}

bool pluginInstalled(std::string_view name) {
  const std::string file = pluginFile(name);
  std::vector<std::filesystem::path> folders;
  // This variable names the folder that holds the plugin files directly, while the entries of
  // QT_PLUGIN_PATH and Qt's own plugin folder get "platforms" appended.
  if (const char* path = nonEmptyEnv("QT_QPA_PLATFORM_PLUGIN_PATH")) folders.emplace_back(path);
  if (const char* paths = nonEmptyEnv("QT_PLUGIN_PATH")) {
    std::string_view rest = paths;
    while (!rest.empty()) {
      std::string_view one = rest.substr(0, rest.find(':'));
      if (!one.empty()) folders.push_back(std::filesystem::path(one) / "platforms");
      // Steps over the entry and its colon. For "/a:/b" it removes 3 characters, then the min
      // limits the next step to the 2 that are left; removing more than the view holds would be
      // undefined.
      rest.remove_prefix(std::min(rest.size(), one.size() + 1));
    }
  }
  folders.push_back(std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms");
  // With an error code, a folder that cannot be read counts as not holding the file instead of
  // throwing.
  std::error_code ignored;
  for (const std::filesystem::path& folder : folders)
    if (std::filesystem::exists(folder / file, ignored)) return true;
  return false;
}

// Opens and closes a connection to the X server as the xcb platform will, through the
// library that platform loads anyway.
std::optional<std::string> xDisplayProblem() {
  const char* display = nonEmptyEnv("DISPLAY");
  if (!display) return "no X display is set (DISPLAY is empty)";
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return "the X client library libxcb.so.1 is not installed";
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  std::optional<std::string> problem;
  if (!connect || !hasError || !disconnect) {
    problem = "the X client library libxcb.so.1 is unusable";
  } else {
    // A null name makes xcb read DISPLAY itself. The call returns an object even when it fails, so
    // the failure has to be asked for with hasError.
    void* connection = connect(nullptr, nullptr);
    if (hasError(connection)) problem = "the X display \"" + std::string(display) + "\" cannot be opened";
    disconnect(connection);  // xcb wants even a failed connection freed
  }
  ::dlclose(xcb);
  return problem;
}

std::optional<std::string> waylandProblem() {
  const char* name = nonEmptyEnv("WAYLAND_DISPLAY");
  if (!name) return "no Wayland display is set (WAYLAND_DISPLAY is empty)";
  std::string path = name;
  // A relative name lies in the runtime folder: "wayland-0" with "/run/user/1000" gives
  // "/run/user/1000/wayland-0". An absolute path is used as it is.
  if (path[0] != '/') {
    const char* runtime = nonEmptyEnv("XDG_RUNTIME_DIR");
    if (!runtime) return "XDG_RUNTIME_DIR is not set, so the Wayland display cannot be found";
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  // A path exactly as long as sun_path is refused too, because the copy below also writes the
  // terminating zero.
  if (path.size() >= sizeof(address.sun_path)) return "the Wayland display path is too long";
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  if (fd >= 0) ::close(fd);
  if (!connected) return "the Wayland display \"" + std::string(name) + "\" cannot be opened";
  return std::nullopt;
}

// The plugin is looked for first, since a reachable display is no help without it. Platforms other
// than xcb and the Wayland family need nothing more than their plugin file.
std::optional<std::string> problemOf(std::string_view name) {
  if (!pluginInstalled(name)) return "the window platform \"" + std::string(name) + "\" is not installed";
  if (name == "xcb") return xDisplayProblem();
  if (name.starts_with("wayland")) return waylandProblem();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> platformProblem() {
  if (const char* configured = nonEmptyEnv("QT_QPA_PLATFORM")) {
    // The toolkit tries a list separated by ';' in order; one that opens is enough.
    std::optional<std::string> first;
    std::string_view rest = configured;
    while (!rest.empty()) {
      std::string_view spec = rest.substr(0, rest.find(';'));
      rest.remove_prefix(std::min(rest.size(), spec.size() + 1));
      if (spec.empty()) continue;
      std::optional<std::string> problem = problemOf(platformName(spec));
      if (!problem) return std::nullopt;
      // When all entries fail, the first one's problem is reported, being the platform that was
      // preferred.
      if (!first) first = problem;
    }
    // A value of separators alone, such as ";", leaves first empty and goes on to the defaults
    // below.
    if (first) return first;
  }
  if (!nonEmptyEnv("DISPLAY") && !nonEmptyEnv("WAYLAND_DISPLAY"))
    return "no display is available (DISPLAY and WAYLAND_DISPLAY are empty; QT_QPA_PLATFORM=offscreen runs without one)";
  std::string_view session = nonEmptyEnv("XDG_SESSION_TYPE") ? nonEmptyEnv("XDG_SESSION_TYPE") : "";
  // Wayland is chosen when the session, the display variable and the plugin all agree; in other
  // cases xcb is the one tested.
  if (session == "wayland" && nonEmptyEnv("WAYLAND_DISPLAY") && pluginInstalled("wayland")) return waylandProblem();
  return problemOf("xcb");
}

namespace {
std::mutex applicationMutex;
QApplication* madeHere = nullptr;
}  // namespace

QApplication* ensureApplication(std::string* problem) {
  std::lock_guard lock(applicationMutex);
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // Qt allows one application object per process, so an existing one without widgets cannot be
    // supplemented; the cast gives null and that is the result.
    auto* widgets = qobject_cast<QApplication*>(app);
    if (!widgets && problem) *problem = "the host runs a Qt application without widgets";
    return widgets;
  }
  if (std::optional<std::string> why = platformProblem()) {
    if (problem) *problem = *why;
    return nullptr;
  }
  // Qt keeps argc and argv for the application's lifetime, which is the process's.
  static int argc = 1;
  static char name[] = "scriptel";
  static char* argv[] = {name, nullptr};
  madeHere = new QApplication(argc, argv);
  // Closing a window only hides it until its component decides; quitting is the
  // application object's decision too.
  madeHere->setQuitOnLastWindowClosed(false);
  return madeHere;
}

void endApplication() {
  std::lock_guard lock(applicationMutex);
  // Comparing with the current instance also covers an application that was already deleted
  // elsewhere: madeHere is then stale and must not be deleted again.
  if (!madeHere || QCoreApplication::instance() != madeHere) return;
  // Objects given to deleteLater are destroyed while the application still exists, as widgets need
  // it in their destructors.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete madeHere;
  madeHere = nullptr;
}

// An application on a headless platform works but shows nothing, so it counts as unusable here, as
// does having no widget application.
bool displayUsable() {
  QCoreApplication* app = QCoreApplication::instance();
  return qobject_cast<QApplication*>(app) &&
         !headlessPlatform(platformName(QGuiApplication::platformName().toStdString()));
}

// Without an application no thread is the GUI thread, so the answer is false everywhere.
bool onGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace gui::qt
