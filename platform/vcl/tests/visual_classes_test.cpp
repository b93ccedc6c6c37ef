#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/gui/gui_loader.h"
#include "platform/vcl/component.h"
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

}  // namespace
}  // namespace vcl
