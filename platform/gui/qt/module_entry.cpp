// The module's table over the toolkit.
#include <QApplication>
#include <QEventLoop>

#include "platform/gui/gui_module.h"
#include "platform/gui/qt/qt_application.h"
#include "platform/gui/qt/qt_common_dialogs.h"
#include "platform/gui/qt/qt_message_box.h"

namespace gui::qt {
namespace {

class QtGuiModule final : public GuiModule {
 public:
  std::optional<std::string> startApplication() override {
    std::string problem;
    if (!ensureApplication(&problem)) return problem;
    return std::nullopt;
  }
  bool displayUsable() override { return qt::displayUsable(); }
  bool onGuiThread() override { return qt::onGuiThread(); }

  void processEvents(bool waitForMore) override {
    QCoreApplication::processEvents(waitForMore ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  }
  void runEventLoop() override { QCoreApplication::exec(); }
  void quitEventLoop() override { QCoreApplication::quit(); }

  ui::DialogResult messageBox(const ui::MessageBoxRequest& request) override { return showMessageBox(request); }
  std::optional<std::string> chooseDirectory(const ui::DirectoryRequest& request) override {
    return qt::chooseDirectory(request);
  }
  std::optional<ui::FileChoice> chooseFile(const ui::FileRequest& request) override { return qt::chooseFile(request); }
  std::optional<ui::ColorChoice> chooseColor(const ui::ColorRequest& request) override {
    return qt::chooseColor(request);
  }
  std::optional<ui::Font> chooseFont(const ui::FontRequest& request) override { return qt::chooseFont(request); }
  std::optional<ui::PrintChoice> choosePrinter(const ui::PrintRequest& request) override {
    return qt::choosePrinter(request);
  }
  std::optional<ui::PageLayout> choosePageSetup(const ui::PageSetupRequest& request) override {
    return qt::choosePageSetup(request);
  }
  bool openFindDialog(const ui::FindRequest& request, ui::FindListener listener) override {
    return qt::openFindDialog(request, std::move(listener));
  }
};

}  // namespace
}  // namespace gui::qt

extern "C" __attribute__((visibility("default"))) gui::GuiModule* scriptel_gui_module(int interfaceVersion) {
  static gui::qt::QtGuiModule module;
  return interfaceVersion == gui::kModuleInterfaceVersion ? &module : nullptr;
}
