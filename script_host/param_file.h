// The parameter hand-off file: its name in the temporary directory, and writing, reading
// and deleting it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace script_host {

// The temporary path (or the directory SetParamDirectory gave) with a trailing '/' and
// "qortmp.par" (Windows' doubled separator collapses to one here). nullopt when that
// directory cannot be had or is not safe to hand text through: it must be a real
// directory, not a link, owned by this user and writable by nobody else. Writer and
// reader both build the name through this.
std::optional<std::string> paramFileName();

// Moves the parameter file into dir, a private directory of one host's run, so that runs
// side by side never see each other's parameters; empty returns it to the temporary path.
void SetParamDirectory(std::string dir);

// Removes the file (or a link planted in its place); failures are ignored.
void deleteParamFile(const std::string& name);

// Writes the text as it is, without a line break. The file is written in full under a
// private name (mode 0600) and then renamed into place, so a reader never sees half a text
// and a planted link is replaced, not followed. Returns false, leaving nothing behind,
// when the file cannot be created or written.
bool writeParamFile(const std::string& name, std::string_view text);

// The text up to the first carriage return, character 26 or the end of the file; a line
// feed does not end it. nullopt when the file cannot be opened (or is a link, a pipe or
// anything but a regular file, or belongs to another user). Throws rtl::EInOutError when
// reading fails after opening.
std::optional<std::string> readParamText(const std::string& name);

}  // namespace script_host
