/*
 * Fetches the parameter text in a fixed order: file name, contents, deletion.
 */
#include "script_host/unit_param_str.h"

#include "script_host/param_file.h"

namespace script_host {

std::string GetParamStr() {
  std::optional<std::string> name = paramFileName();
  if (!name) return {};
  // A file that yields no text counts as empty and is still deleted; only an exception skips the
  // deletion.
  std::string text = readParamText(*name).value_or(std::string());
  deleteParamFile(*name);
  return text;
}

}  // namespace script_host
