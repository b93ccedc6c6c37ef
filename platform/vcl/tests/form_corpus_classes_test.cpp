// The real form files of the corpus read into the library's own visual classes (the others
// become generic components): every property a file sets on one of the library's controls
// reads, and writing the components again writes no property the file did not set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

// The corpus's form files in the text form; the other dialect's files (.lfm) set properties
// of another class library and are left out.
std::vector<fs::path> corpusForms() {
  std::vector<fs::path> forms;
  const char* dir = std::getenv("SCRIPTEL_FORM_CORPUS");
  std::error_code ec;
  if (!dir || !fs::is_directory(dir, ec)) return forms;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".dfm") forms.push_back(e.path());
  std::sort(forms.begin(), forms.end());
  return forms;
}

std::string binaryOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  TStringStream source(text);
  TStringStream binary;
  ObjectTextToBinary(source, binary);
  return binary.DataString();
}

// The root a binary form reads into; the handlers it names stand for code a script would
// give, and OnError hears of every property that does not read.
std::unique_ptr<TComponent> readForm(const std::string& binary, const decltype(TReader::OnError)& onError) {
  TStringStream stream(binary);
  TReader reader(stream);
  reader.OnFindMethod = [](TReader&, std::string_view, void*& address, bool& error) {
    address = reinterpret_cast<void*>(1);
    error = false;
  };
  reader.OnError = onError;
  return std::unique_ptr<TComponent>(reader.ReadRootComponent(nullptr));
}

// The properties each component of a binary form sets, by the path of names to it.
struct PropertySet {
  std::string ClassName;
  bool Inherited = false;  // the file names only what differs from the ancestor's form
  std::set<std::string> Names;
};
using PropertySets = std::map<std::string, PropertySet>;

void collectProperties(TReader& reader, const std::string& parentPath, PropertySets& sets) {
  TFilerFlags flags = 0;
  int32_t childPos = 0;
  reader.ReadPrefix(flags, childPos);
  std::string className = reader.ReadStr();
  const std::string path = parentPath + "/" + reader.ReadStr();
  PropertySet& set = sets[path];
  set.ClassName = std::move(className);
  set.Inherited = (flags & ffInherited) != 0;
  while (!reader.EndOfList()) {
    set.Names.insert(reader.ReadStr());
    reader.SkipValue();
  }
  reader.ReadListEnd();
  while (!reader.EndOfList()) collectProperties(reader, path, sets);
  reader.ReadListEnd();
}

PropertySets propertySets(const std::string& binary) {
  TStringStream stream(binary);
  TReader reader(stream);
  reader.ReadSignature();
  PropertySets sets;
  collectProperties(reader, "", sets);
  return sets;
}

std::string written(TComponent& root) {
  TStringStream out;
  {
    TWriter writer(out);
    writer.WriteRootComponent(&root);
  }
  return out.DataString();
}

// Properties the later versions of the class library added; the library reads them into nothing.
const std::set<std::string>& laterProperties() {
  static const std::set<std::string> later = {"AutoHotkeys",  "BevelEdges", "BevelKind",    "DoubleBuffered",
                                              "DropDownMenu", "OnDrawItem", "ParentDoubleBuffered", "Style"};
  return later;
}

TEST(FormCorpusClasses, EveryPropertyTheLibrarysControlsHaveReads) {
  const std::vector<fs::path> forms = corpusForms();
  if (forms.empty()) GTEST_SKIP() << "no form corpus at $SCRIPTEL_FORM_CORPUS";
  RegisterVisualClasses();
  for (const fs::path& form : forms) {
    SCOPED_TRACE(form.filename().string());
    try {
      readForm(binaryOf(form), [&](TReader&, std::string_view message, bool& handled) {
        // Reading goes on, so that every such property of the file is reported.
        EXPECT_TRUE(laterProperties().contains(propertyOf(message))) << message;
        handled = true;
      });
    } catch (const rtl::Exception& ex) {
      ADD_FAILURE() << ex.className() << ": " << ex.message();
    }
  }
}

TEST(FormCorpusClasses, WritingAFormWritesNoPropertyItsFileDidNotSet) {
  // The bounds a control was given before the layout moved it: written where this
  // library's layout places a control elsewhere than the file's designer did (a page
  // control's sheets with this library's tab strip, a panel whose BevelKind frame is not
  // built), as the class library writes them when its own layout moves a control.
  const std::set<std::string> movedByLayout = {"ExplicitLeft", "ExplicitTop", "ExplicitWidth", "ExplicitHeight"};
  const std::vector<fs::path> forms = corpusForms();
  if (forms.empty()) GTEST_SKIP() << "no form corpus at $SCRIPTEL_FORM_CORPUS";
  RegisterVisualClasses();
  for (const fs::path& form : forms) {
    SCOPED_TRACE(form.filename().string());
    const std::string binary = binaryOf(form);
    std::unique_ptr<TComponent> root =
        readForm(binary, [](TReader&, std::string_view, bool& handled) { handled = true; });
    const PropertySets before = propertySets(binary);
    for (const auto& [path, set] : propertySets(written(*root))) {
      auto read = before.find(path);
      if (read == before.end()) {
        ADD_FAILURE() << path << " is written but was not read";
        continue;
      }
      // What an inherited block's ancestor set is written too; that form is not in the corpus.
      if (read->second.Inherited) continue;
      for (const std::string& name : set.Names)
        EXPECT_TRUE(read->second.Names.contains(name) || movedByLayout.contains(name))
            << set.ClassName << "." << name << " at " << path;
    }
  }
}

}  // namespace
}  // namespace vcl
