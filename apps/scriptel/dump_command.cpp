#include "apps/scriptel/dump_command.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "script_compiler/hal_compiler.h"
#include "script_compiler/program_listing.h"

namespace scriptel {

int dumpScript(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "scriptel: cannot read %s\n", fileName.c_str());
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  try {
    std::vector<uint8_t> image;
    compiler::THalCompiler halCompiler(source, nullptr, &image);
    halCompiler.SetSourceFileName(fileName);
    halCompiler.Compile();
    const std::string listing = compiler::programListing(image);
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

}  // namespace scriptel
