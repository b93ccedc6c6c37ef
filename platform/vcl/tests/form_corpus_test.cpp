// The real form files of the corpus: each reads, converts to binary and back to text, and
// that text converts to the same binary again; read into components (of classes the library
// lacks) and written back, each gives the same binary too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/string_stream.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles() {
  const char* dir = std::getenv("SCRIPTEL_FORM_CORPUS");
  std::vector<fs::path> files;
  std::error_code ec;
  if (!dir || !fs::is_directory(dir, ec)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".dfm" || e.path().extension() == ".lfm") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string bytesOf(TMemoryStream& s) { return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size())); }

std::string toBinary(const std::string& text) {
  TStringStream in(text);
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return bytesOf(out);
}

std::string toText(const std::string& binary) {
  TStringStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.DataString();
}

// Where two binary forms first differ, instead of both in full.
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "same";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
         std::to_string(i) + " near \"" + a.substr(i > 20 ? i - 20 : 0, 40) + "\"";
}

TEST(FormCorpus, EveryFileRoundTripsThroughBothFormsAndThroughComponents) {
  std::vector<fs::path> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no form corpus at $SCRIPTEL_FORM_CORPUS (" << (std::getenv("SCRIPTEL_FORM_CORPUS") ? std::getenv("SCRIPTEL_FORM_CORPUS") : "unset") << ")";
  EXPECT_EQ(files.size(), 43u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string binary;
    try {
      binary = toBinary(text);
      EXPECT_EQ(firstDifference(toBinary(toText(binary)), binary), "same");

      TStringStream source(binary);
      std::unique_ptr<TComponent> root(source.ReadComponent(nullptr));
      TMemoryStream written;
      written.WriteComponent(root.get());
      EXPECT_EQ(firstDifference(bytesOf(written), binary), "same");
    } catch (const rtl::Exception& e) {
      ADD_FAILURE() << e.className() << ": " << e.message();
    }
  }
}

}  // namespace
}  // namespace vcl
