// A module form file as the reader takes it: its component stream in the binary form,
// whichever form the file is in, and what its root says before it is read.
#pragma once

#include <string>

namespace script_component {

struct TModuleFormFile {
  std::string Binary;  // from the signature "TPF0" on
  std::string RootClassName;
  // The root sets only what a data module has, and holds no control.
  bool IsDataModule = false;
};

// Raises the class library's errors for a file that cannot be opened or is no form file.
TModuleFormFile ReadModuleFormFile(const std::string& fileName);

}  // namespace script_component
