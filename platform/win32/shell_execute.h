// The shell's "perform an operation on a file" and "which program opens this document" on
// Linux: a program is started directly (no shell ever reads its arguments), anything else
// goes to the desktop's opener, and the desktop's associations name the programs.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The platform's results: above 32 is success, these are its failures.
enum ShellResult : int32_t {
  SE_ERR_FNF = 2,
  SE_ERR_PNF = 3,
  SE_ERR_ACCESSDENIED = 5,
  SE_ERR_OOM = 8,
  SE_ERR_NOASSOC = 31,
  kShellSucceeded = 42,
};

struct ShellRequest {
  std::string verb;        // "open", "explore", ...; empty for the default ("open")
  std::string file;        // a program, a document, a folder or an address ("https://...")
  std::string parameters;  // a program's arguments, split as the platform splits a command line
  std::string directory;   // the working directory, against which a relative file is found
};

// Opens or runs the request's file. Programs get the parameters as their arguments; other
// files and addresses are handed to xdg-open, whose failure within a short wait is reported
// (a slower opener is taken to have succeeded). The verbs "open" and the default work on
// everything, "explore" on folders; any other verb has no association here.
int32_t shellExecute(const ShellRequest& request);

// The program that would open the file: a program itself, else the desktop's default
// application for the file's type (xdg-mime). kShellSucceeded with the program's path, or
// the failure.
struct Association {
  int32_t result = SE_ERR_NOASSOC;
  std::string program;
};
Association findAssociatedProgram(std::string_view file, std::string_view directory);

}  // namespace win32
