/*
 * Chooses per-user directories from the environment, falling back to one under /tmp named after
 * the effective user id. tempPath returns a directory named by a variable as it stands, while the
 * fallback and both runtimeDir choices go through ensurePrivateDirectory before they are handed
 * out. A variable that is set but empty counts as unset.
 */
#include "platform/win32/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/exceptions.h"

namespace win32 {
namespace {

std::filesystem::path sharedTempFallback() {
  return std::filesystem::path("/tmp") / ("scriptel-" + std::to_string(::geteuid()));
}

const char* nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

[[noreturn]] void raiseDirError(const std::filesystem::path& dir, const std::string& why) {
  throw rtl::EInOutError(dir.string() + ": " + why);
}

}  // namespace

void ensurePrivateDirectory(const std::filesystem::path& given) {
  // A trailing separator would make lstat follow a symbolic link.
  std::filesystem::path dir = given.lexically_normal();
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();
  std::error_code ec;
  // A failure here is not reported at once: the mkdir below then fails too and raises with its own
  // errno.
  if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
  // An existing entry is no error yet; the checks below decide whether it will do.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) raiseDirError(dir, std::strerror(errno));
  struct stat st {};
  // lstat rather than stat, so a symbolic link is refused as "not a directory" even when it points
  // to one.
  if (::lstat(dir.c_str(), &st) != 0) raiseDirError(dir, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) raiseDirError(dir, "not a directory");
  if (st.st_uid != ::geteuid()) raiseDirError(dir, "owned by another user");
  if ((st.st_mode & 077) != 0) raiseDirError(dir, "open to other users");
}

std::filesystem::path tempPath() {
  if (const char* dir = nonEmptyEnv("TMPDIR")) return dir;
  if (const char* dir = nonEmptyEnv("XDG_RUNTIME_DIR")) return dir;
  std::filesystem::path dir = sharedTempFallback();
  ensurePrivateDirectory(dir);
  return dir;
}

std::filesystem::path runtimeDir() {
  const char* xdg = nonEmptyEnv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = xdg ? std::filesystem::path(xdg) / "scriptel" : sharedTempFallback();
  ensurePrivateDirectory(dir);
  return dir;
}

}  // namespace win32
