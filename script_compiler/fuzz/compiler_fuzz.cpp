// Feeds arbitrary text to the whole compiler and lists the image it writes: any input
// must end in a program or one of the compile errors.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "script_compiler/hal_compiler.h"
#include "script_compiler/program_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image;
  compiler::THalCompiler halCompiler(std::string_view(reinterpret_cast<const char*>(data), size),
                                     nullptr, &image);
  try {
    halCompiler.Compile();
  } catch (const rtl::Exception&) {
    return 0;
  }
  compiler::programListing(image);
  return 0;
}
