/*
 * Runs the editor window between starting and stopping the engine, and turns an exception from
 * either the start or the window into a message and status 1. The file name is optional and
 * travels from the parser to editScript through a shared string.
 */
#include "apps/scriptel/edit_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/rtl/scope_guard.h"
#include "script_host/editor/edit_pas.h"
#include "script_host/library_startup.h"

namespace scriptel {

int editScript(const std::string& fileName) {
  try {
    script_host::StartScriptel();
    // Created after the start has succeeded, so a failed start is not followed by a stop. It also
    // runs when ShowEditor throws, before the handler below prints.
    rtl::ScopeGuard stop([] { script_host::StopScriptel(); });
    script_host::ShowEditor(0, fileName.empty() ? nullptr : &fileName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "scriptel edit: %s\n", error.what());
    return 1;
  }
  return 0;
}

SubCommand addEditCommand(CLI::App& program) {
  auto file = std::make_shared<std::string>();
  CLI::App* edit = program.add_subcommand("edit", "Open the script editor window; needs a display.");
  edit->add_option("file", *file, "The script file to open; one that does not exist yet is created by Save");
  return {.command = edit, .usage = "scriptel edit [FILE]", .run = [file] { return editScript(*file); }};
}

}  // namespace scriptel
