#include "script_library/file_attributes.h"

#include <unistd.h>

#include <cerrno>

namespace script_library {

int32_t attributesOf(const std::string& path, std::string_view name, const struct stat& st) {
  int32_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  else if (!S_ISREG(st.st_mode)) attr |= faSysFile;
  // Only a refusal makes a file read-only; other failures (a vanished file) say nothing.
  if (::access(path.c_str(), W_OK) != 0 && errno == EACCES) attr |= faReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") attr |= faHidden;
  return attr;
}

int32_t attributesOf(const std::string& path, const struct stat& st) {
  size_t slash = path.rfind('/');
  return attributesOf(path, slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1), st);
}

}  // namespace script_library
