// The example form as a user meets it on an X server: RunPas shows the window that
// examples/form.pas and form.dfm describe, typing into the edit and clicking the button
// copies the text into the label, and closing the window frees form and scripter. The
// window's pictures before and after the click are kept beside the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/application.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_ctrls.h"
#include "script_component/scripter.h"
#include "script_component/scripter_list.h"
#include "script_host/library_startup.h"
#include "script_host/unit_main.h"

namespace script_host {
namespace {

QWidget* widgetOf(const vcl::TControl* control) {
  return control && control->Peer() ? static_cast<QWidget*>(control->Peer()->nativeHandle()) : nullptr;
}

// Turns the event loop until done() or five seconds have passed.
bool loopUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    vcl::Application()->ProcessMessages();
    QTest::qWait(10);
  }
  return true;
}

// The colours found in a rectangle of the picture.
int colourCount(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST(FormExample, TheWindowShowsAndItsButtonCopiesTheEditsTextIntoTheLabel) {
  StartScriptel();
  ASSERT_TRUE(RunPas(SCRIPTEL_FORM_EXAMPLE));
  ASSERT_NE(LastScripter(), nullptr);
  vcl::TCustomForm* form = LastScripter()->ModuleForm();
  ASSERT_NE(form, nullptr);
  QWidget* window = widgetOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(loopUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
  EXPECT_EQ(window->windowTitle().toStdString(), "Copy the text");

  auto* edit = qobject_cast<QLineEdit*>(widgetOf(static_cast<vcl::TControl*>(form->FindComponent("Edit1"))));
  auto* button = qobject_cast<QPushButton*>(widgetOf(static_cast<vcl::TControl*>(form->FindComponent("Button1"))));
  auto* label = qobject_cast<QLabel*>(widgetOf(static_cast<vcl::TControl*>(form->FindComponent("Label1"))));
  ASSERT_TRUE(edit && button && label);
  EXPECT_EQ(label->text().toStdString(), "Press Copy");

  const QImage before = window->grab().toImage();
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(before.size(), window->size());
  EXPECT_GT(colourCount(before, QRect(QPoint(0, 0), before.size())), 4) << "the window shows its controls";
  before.save(SCRIPTEL_SHOT_DIR "/form_example_before.png");

  edit->selectAll();
  QTest::keyClicks(edit, "Typed on the X server");
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(loopUntil([&] { return label->text() == "Typed on the X server"; })) << label->text().toStdString();

  const QImage after = window->grab().toImage();
  after.save(SCRIPTEL_SHOT_DIR "/form_example_after.png");
  const QRect labelArea(label->mapTo(window, QPoint(0, 0)), label->size());
  EXPECT_NE(before.copy(labelArea), after.copy(labelArea)) << "the label is drawn anew";

  window->close();
  EXPECT_TRUE(loopUntil([] { return script_component::ScripterList().empty(); })) << "closing frees the scripter";
  EXPECT_EQ(vcl::Screen()->FormCount(), 0);
  StopScriptel();
  gui::endApplication();  // as the host ends it, so that the leak checker sees it go
}

}  // namespace
}  // namespace script_host
