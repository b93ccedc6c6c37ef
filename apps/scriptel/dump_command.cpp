/*
 * Compiles a script directly with the compiler, without starting the engine or making a runner,
 * and prints a listing of the resulting image. The source is read whole, recoded if needed and its
 * interpreter line blanked before the compiler sees it. The same prepared text later serves to
 * find error columns, so positions agree with what was compiled.
 */
#include "apps/scriptel/dump_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "apps/scriptel/error_line.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/program_listing.h"
#include "script_component/include_decoder.h"
#include "script_component/source_text.h"

namespace scriptel {
namespace {

// Serves both the main source and, as the callback given to IncludeDecoder, the include files.
void printRecodedNote(std::string_view fileName, std::string_view codePage) {
  std::fprintf(stderr, "%s\n", recodedNote(fileName, codePage).c_str());
}

}  // namespace

int dumpScript(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "scriptel: cannot read %s\n", fileName.c_str());
    return 1;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The text as the scripter would compile it.
  if (std::optional<std::string> codePage = script_component::decodeLegacySource(source))
    printRecodedNote(fileName, *codePage);
  script_component::blankInterpreterLine(source);
  try {
    std::vector<uint8_t> image;
    // The compiler is handed the address of image, which must outlive it; the listing is made from
    // image after Compile returns.
    compiler::THalCompiler halCompiler(source, nullptr, &image);
    halCompiler.SetSourceFileName(fileName);
    script_component::IncludeDecoder includes(printRecodedNote);
    // The decoder has to be set before Compile, which is when include files are read.
    halCompiler.SetSourceDecoder(includes.Event());
    halCompiler.Compile();
    const std::string listing = compiler::programListing(image);
    // Written by length, so a zero byte in the listing would not cut it short.
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
  } catch (const std::exception& error) {
    // Without a runner every compile error leaves as an exception that carries its position.
    const std::string text = error.what();
    std::optional<std::string> line = tokenizerErrorLine(fileName, text);
    // The two error texts have different layouts, so each is tried in turn. When neither matches,
    // the plain text is printed without an error line.
    if (!line) line = syntaxErrorLine(fileName, source, text);
    if (line) std::fprintf(stderr, "%s\n", line->c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
  }
}

SubCommand addDumpCommand(CLI::App& program) {
  auto file = std::make_shared<std::string>();
  CLI::App* dump = program.add_subcommand("dump", "Compile a script and print its compiled image.");
  dump->add_option("file", *file, "The script file (.pas)")->required();
  return {.command = dump, .usage = "scriptel dump FILE", .run = [file] { return dumpScript(*file); }};
}

}  // namespace scriptel
