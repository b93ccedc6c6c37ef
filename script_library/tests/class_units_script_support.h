// Scripts run against the class library units, with message boxes and dialogs answered by
// the scripted prompter and the script's output captured.
#pragma once

#include <string>

#include "platform/rtl/exceptions.h"
#include "script_component/tests/scripter_test_support.h"
#include "script_library/library_unit.h"

namespace script_library::testing {

class LibraryScriptTest : public script_component::testing::ScripterTest {
 protected:
  explicit LibraryScriptTest(std::initializer_list<LibraryUnit*> units) : units_(units) {}
  void SetUp() override {
    ScripterTest::SetUp();
    startUnits(units_);
  }
  void TearDown() override {
    script_component::releaseAllScripters();
    stopStartedUnits();
    ScripterTest::TearDown();
  }
  // What the script wrote; an error it did not handle ends the text as "error: message".
  std::string run(const std::string& source) {
    script_component::testing::ScripterRef s(scripterFor(source));
    automation::VariantHolder result;
    std::string failure;
    try {
      s->Run(result.get());
    } catch (const rtl::Exception& e) {
      failure = "error: " + e.message() + "\n";
    }
    return output() + failure;
  }

 private:
  std::vector<LibraryUnit*> units_;
};

}  // namespace script_library::testing
