// Every example of the language reference runs as it says: a `pascal` block is a script, the
// `output` block after it is what it prints, an `error` block the first line of the error
// report it ends with; a block with file=NAME (a unit, a form file) lies beside the next script.
// Forms open offscreen, so the examples need no display; one that never ends fails at the
// time limit instead of hanging the suite.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "apps/scriptel/tests/child_process.h"

namespace scriptel::testing {
namespace {

struct Block {
  std::string info;  // what follows the opening fence: "pascal", "pascal file=X.pas", "output"
  std::string text;
  int line = 0;      // of the opening fence
};

std::vector<Block> fencedBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    ++number;
    if (!line.starts_with("```")) {
      if (open) open->text += line + "\n";
    } else if (open) {
      open = nullptr;
    } else {
      blocks.push_back({line.substr(3), "", number});
      open = &blocks.back();
    }
  }
  return blocks;
}

std::string readReference() {
  std::ifstream in(SCRIPTEL_LANGUAGE_REFERENCE);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LanguageReference, EveryExampleRunsAsTheReferenceSays) {
  const std::vector<Block> blocks = fencedBlocks(readReference());
  std::vector<std::pair<std::string, std::string>> files;  // for the next example
  int examples = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    if (const size_t at = block.info.find("file="); at != std::string::npos) {
      files.emplace_back(block.info.substr(at + 5), block.text);
      continue;
    }
    if (!block.info.starts_with("pascal")) continue;
    SCOPED_TRACE("the example at line " + std::to_string(block.line) + " of docs/language.md");
    ++examples;
    ASSERT_LT(i + 1, blocks.size()) << "an example needs an output or error block after it";
    const Block& expected = blocks[i + 1];
    ScriptFolder folder;
    for (const auto& [name, text] : files) folder.write(name, text);
    files.clear();
    folder.write("example.pas", block.text);
    const ProcessResult r = runScriptel(folder.options(
        {"--timeout", "30", "example.pas"}, false,
        {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_LOGGING_RULES", "default.warning=false"},
         {"XDG_RUNTIME_DIR", folder.tmp()}}));
    if (expected.info == "output") {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, expected.text);
    } else if (expected.info == "error") {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), expected.text);
    } else {
      ADD_FAILURE() << "an example needs an output or error block after it, not " << expected.info;
    }
  }
  EXPECT_GT(examples, 0) << "no examples found";
}

}  // namespace
}  // namespace scriptel::testing
