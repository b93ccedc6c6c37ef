// Scripter tests with forms: the toolkit's application made, the visual classes known by
// name, notify events linkable, and script files written with their form files beside them.
// The toolkit's application ends with the test program, so that the leak checker sees it go.
#pragma once

#include <string>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/application.h"
#include "platform/vcl/visual_classes.h"
#include "script_component/native_adapters.h"
#include "script_component/tests/scripter_test_support.h"

namespace script_component::testing {

class EndApplication : public ::testing::Environment {
 public:
  void TearDown() override { gui::endApplication(); }
};
inline ::testing::Environment* const kEndApplication = ::testing::AddGlobalTestEnvironment(new EndApplication);

class FormScripterTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    gui::application();
    vcl::RegisterVisualClasses();
    RegisterEventTypeOf<vcl::TNotifyEvent>();
  }
  void TearDown() override {
    settle();
    ScripterTest::TearDown();
  }

  // The deferred work of the event loop done: released forms freed.
  static void settle() { vcl::Application()->ProcessMessages(); }

  // Writes base.pas and base.dfm; the script's path.
  std::string writeModule(const std::string& base, const std::string& source, const std::string& form) {
    writeScript(base + ".dfm", form);
    return writeScript(base + ".pas", source);
  }

  template <class T>
  static T* part(vcl::TComponent* root, const char* name) {
    return static_cast<T*>(root->FindComponent(name));
  }
};

}  // namespace script_component::testing
