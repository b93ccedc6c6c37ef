#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/component.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/visual_classes.h"

namespace vcl {
namespace {

TEST(VisualClasses, AreFoundByNameAndMakeInstancesWithoutAWindow) {
  RegisterVisualClasses();
  for (const TClass* cls : VisualClasses()) {
    SCOPED_TRACE(cls->ClassName);
    EXPECT_EQ(GetClass(cls->ClassName), cls);
    ASSERT_NE(cls->NewInstance, nullptr);
    std::unique_ptr<TObject> instance(cls->NewInstance());
    EXPECT_EQ(instance->ClassType(), cls);
    EXPECT_TRUE(instance->InheritsFrom(&TComponent::staticClass()));
    // A published name appears once along the class's line.
    std::set<std::string> names;
    for (const TPropInfo* p : cls->AllProperties()) EXPECT_TRUE(names.insert(p->Name).second) << p->Name;
  }
  EXPECT_EQ(gui::loadedModule(), nullptr);
}

// A form file leaves out what a property holds in a new instance, so the default a class
// publishes must be that value: else every form it writes says it again.
TEST(VisualClasses, ANewInstanceHoldsTheDefaultOfEveryOrdinalPropertyItStores) {
  // Sizes and places, which the class library writes always.
  const std::set<std::string> noDefault = {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight",
                                           "TextHeight", "PixelsPerInch", "OldCreateOrder"};
  // A form's colour keeps the controls' default, so that every form file names it.
  const std::set<std::string> formWritesAlways = {"Color"};
  for (const TClass* cls : VisualClasses()) {
    SCOPED_TRACE(cls->ClassName);
    std::unique_ptr<TObject> instance(cls->NewInstance());
    for (const TPropInfo* p : cls->AllProperties()) {
      if (p->Access != TPropAccess::Ordinal || p->isReadOnly() || !p->isStoredIn(instance.get()) ||
          noDefault.contains(p->Name) || (cls == &TForm::staticClass() && formWritesAlways.contains(p->Name)))
        continue;
      EXPECT_EQ(p->GetOrd(instance.get()), p->Default) << p->Name;
    }
  }
}

}  // namespace
}  // namespace vcl
