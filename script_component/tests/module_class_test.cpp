// The run-time class of a module form file and its lifetime.
#include "script_component/module_class.h"

#include "script_component/registry.h"
#include "script_component/tests/test_support.h"

namespace script_component::testing {
namespace {

class ModuleClassTest : public RegistryTest {};

TEST_F(ModuleClassTest, TheClassIsKnownByNameUntilItsScripterAndItsLastInstanceLetGo) {
  TModuleClass* cls = TModuleClass::Create("TForm7", vcl::TComponent::staticClass(), nullptr, nullptr);
  EXPECT_EQ(FindScriptClass("tform7"), cls);
  EXPECT_STREQ(cls->ClassName, "TForm7");
  EXPECT_TRUE(cls->InheritsFrom(&vcl::TComponent::staticClass()));
  // Create leaves one reference with the scripter, and the two instances add theirs. After Release
  // and one RemoveInstance a single instance still keeps the name registered; the second
  // RemoveInstance drops the last holder, so cls must not be used after it.
  cls->AddInstance();
  cls->AddInstance();
  cls->Release();  // the scripter's reference
  cls->RemoveInstance();
  EXPECT_EQ(FindScriptClass("TForm7"), cls);
  EXPECT_EQ(cls->InstanceCount(), 1);
  cls->RemoveInstance();
  EXPECT_EQ(FindScriptClass("TForm7"), nullptr);
}

}  // namespace
}  // namespace script_component::testing
