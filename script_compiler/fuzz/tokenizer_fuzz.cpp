// Feeds arbitrary text to the compiler's tokenizer the way the compiler drives it: token
// fetches with look-aheads of one and two tokens, includes and directives included.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/exceptions.h"
#include "script_compiler/compiler_token.h"
#include "script_compiler/include_parser.h"

namespace {

std::string gDirectory;

void writeFile(const std::string& name, const std::string& text) {
  std::ofstream(gDirectory + name, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "scriptel-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) abort();
  gDirectory = pattern + "/";
  writeFile("a.inc", "x {$I b.inc} y");
  writeFile("b.inc", "{$IFDEF Z} 'q");
  writeFile("self.inc", "s {$I self.inc}");
  writeFile("e.inc", "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses where look-aheads happen; the rest is the script.
  uint8_t pattern = size > 0 ? data[0] : 0;
  std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  compiler::TQzIncludeParser parser;
  parser.SourceFileName = gDirectory + "main.pas";
  parser.OnFindFile.Code = [](void*, compiler::TQzIncludeParser&, std::string&, bool& giveUp) {
    giveUp = true;
  };
  parser.SetSource(text.c_str());
  compiler::CompilerToken token, scratch;
  try {
    for (unsigned step = 0;; ++step) {
      unsigned choice = (pattern >> (step % 8)) & 3;
      if (choice >= 1) {
        parser.SavePosition();
        compiler::fetchCompilerToken(parser, scratch);
        if (choice == 3) compiler::fetchCompilerToken(parser, scratch);
        parser.RestorePosition();
      }
      compiler::fetchCompilerToken(parser, token);
      if (parser.Cursor() < parser.TokenStart()) abort();
      if (token.Code == compiler::tcEndOfText) break;
    }
  } catch (const rtl::Exception&) {
    // The tokenizer's own errors and the float reader's are expected answers.
  }
  return 0;
}
