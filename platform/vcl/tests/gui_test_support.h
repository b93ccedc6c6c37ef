// For the tests of the widgets: the GUI module started on the offscreen platform, a
// recorder of events, and a deadline for event loops that must end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/gui_loader.h"
#include "platform/gui/testing/widget_probe.h"
#include "platform/vcl/application.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/classes_errors.h"
#include "platform/vcl/controls.h"

namespace vcl::testing {

// The application made for the tests ends with them, so that the leak checker sees the
// toolkit's caches freed.
class EndApplication : public ::testing::Environment {
 public:
  void TearDown() override { gui::endApplication(); }
};
inline ::testing::Environment* const kEndApplication = ::testing::AddGlobalTestEnvironment(new EndApplication);

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override { gui::application(); }
  void TearDown() override { gui::testing::settle(); }

  // Turns the application's event loop until done() or a second has passed.
  static bool loopUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Application()->ProcessMessages();
    }
    return true;
  }
};

inline void* widgetOf(const TControl& control) { return control.Peer() ? control.Peer()->nativeHandle() : nullptr; }

// Writes down the events it is told of, and answers the questions they ask.
struct Recorder : TObject {
  std::vector<std::string> log;
  bool canClose = true;
  TCloseAction action = TCloseAction::caHide;
  std::function<void()> onClickDo;

  static std::string nameOf(TObject* sender) {
    auto* c = dynamic_cast<TComponent*>(sender);
    return c ? c->Name() : "?";
  }
  void click(TObject* sender) {
    log.push_back("click " + nameOf(sender));
    if (onClickDo) onClickDo();
  }
  void change(TObject* sender) { log.push_back("change " + nameOf(sender)); }
  void show(TObject* sender) { log.push_back("show " + nameOf(sender)); }
  void hide(TObject* sender) { log.push_back("hide " + nameOf(sender)); }
  void closeQuery(TObject*, bool& CanClose) {
    log.push_back("query");
    CanClose = canClose;
  }
  void close(TObject*, TCloseAction& Action) {
    log.push_back("close");
    Action = action;
  }
  void keyPress(TObject* sender, char& Key) {
    log.push_back("key " + nameOf(sender) + " " + std::string(1, Key));
    if (Key == 'a') Key = 'b';
    if (Key == 'x') Key = 0;
  }
};

}  // namespace vcl::testing
