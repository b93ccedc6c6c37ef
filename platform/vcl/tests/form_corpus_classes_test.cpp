// The real form files of the corpus read into the library's own visual classes (the others
// become generic components): every property a file sets on one of the library's controls
// reads, save those the class library's later versions added.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/form_text.h"
#include "platform/vcl/memory_stream.h"
#include "platform/vcl/string_stream.h"
#include "platform/vcl/visual_classes.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

// "Error reading Button1.Margins.Left: ..." gives "Margins".
std::string propertyOf(std::string_view message) {
  const size_t dot = message.find('.');
  const size_t end = message.find_first_of(".:", dot + 1);
  return std::string(message.substr(dot + 1, end - dot - 1));
}

TEST(FormCorpusClasses, EveryPropertyTheLibrarysControlsHaveReads) {
  const char* dir = std::getenv("SCRIPTEL_FORM_CORPUS");
  std::error_code ec;
  if (!dir || !fs::is_directory(dir, ec)) GTEST_SKIP() << "no form corpus at $SCRIPTEL_FORM_CORPUS";
  const std::set<std::string> later = {
      "Action", "AlignWithMargins", "AutoDropDownWidth", "AutoHotkeys", "BevelEdges", "BevelKind",
      "CommandLinkHint", "DoubleBuffered", "DropDownMenu", "ImageIndex", "ImageName", "Images", "Margins",
      "NumbersOnly", "OnDrawItem", "OnDropDownClick", "OnSelect", "ParentBackground", "ParentDoubleBuffered",
      "Style", "StyleElements", "TextHint", "WordWrap"};
  RegisterVisualClasses();
  int files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    // The other dialect's files (.lfm) set properties of another class library.
    if (e.path().extension() != ".dfm") continue;
    ++files;
    SCOPED_TRACE(e.path().filename().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(source, binary);
    binary.SetPosition(0);
    TReader reader(binary);
    // The handlers the files name stand for code a script would give.
    reader.OnFindMethod = [](TReader&, std::string_view, void*& address, bool& error) {
      address = reinterpret_cast<void*>(1);
      error = false;
    };
    reader.OnError = [&](TReader&, std::string_view message, bool& handled) {
      handled = later.contains(propertyOf(message));
      EXPECT_TRUE(handled) << message;
    };
    try {
      std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
    } catch (const rtl::Exception& ex) {
      ADD_FAILURE() << ex.className() << ": " << ex.message();
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace vcl
