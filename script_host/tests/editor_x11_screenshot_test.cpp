// The editor window on a real X server, photographed from the screen: the window at its
// size, the memo's blue text, the keywords and comments in their colours. The picture is
// kept as editor_window.png in the working directory for a look.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <map>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/application.h"
#include "script_host/editor/main_form.h"
#include "script_host/library_startup.h"

namespace script_host {
namespace {

// How many pixels of each colour, keyed 0xRRGGBB.
std::map<uint32_t, int> colourCounts(const QImage& image) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
  return counts;
}

// Pixels near a colour, as font smoothing leaves the text's cores.
int near(const std::map<uint32_t, int>& counts, uint32_t rgb) {
  int n = 0;
  for (const auto& [colour, count] : counts) {
    const int dr = int(colour >> 16) - int(rgb >> 16), dg = int((colour >> 8) & 255) - int((rgb >> 8) & 255),
              db = int(colour & 255) - int(rgb & 255);
    if (dr * dr + dg * dg + db * db < 40 * 40) n += count;
  }
  return n;
}

TEST(EditorScreenshot, TheWindowShowsTheScriptInItsColours) {
  StartScriptel();
  gui::application();
  {
    TMainForm form(vcl::Application());
    form.LoadFile(SCRIPTEL_EXAMPLE_SCRIPT);
    form.Show();
    auto* window = static_cast<QWidget*>(form.Peer()->nativeHandle());
    // Until the server has shown it and the toolkit has painted it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() < deadline)
      vcl::Application()->HandleMessage();
    for (int i = 0; i < 20; ++i) vcl::Application()->ProcessMessages();
    ASSERT_TRUE(window->windowHandle() && window->windowHandle()->isExposed());

    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    shot.save(QString::fromStdString((std::filesystem::current_path() / "editor_window.png").string()));
    EXPECT_GE(shot.width(), 534);
    EXPECT_GE(shot.height(), 244);
    const std::map<uint32_t, int> counts = colourCounts(shot);
    EXPECT_GT(near(counts, 0x0000FF), 20) << "the memo's blue text";
    EXPECT_GT(near(counts, 0x000080), 20) << "keywords";
    EXPECT_GT(near(counts, 0x008000), 20) << "the comment";
    EXPECT_GT(near(counts, 0xFFFFFF), shot.width() * shot.height() / 4) << "the memo's white page";
  }
  StopScriptel();
  gui::endApplication();
}

}  // namespace
}  // namespace script_host
