/*
 * Checks the registry through which scripts find native functions, methods, constants, variables,
 * classes and open array types. The functions below are registered with descriptions taken from
 * their C++ signatures; the tests then look the names up, call through the entries and unregister
 * them. Methods are kept per class, with a null class standing for the globals, and a name belongs
 * to its first registration until that one is removed. Later tests cover type numbers, handler
 * sizes and the view the compiler gets of the same entries.
 */
#include "script_component/native_adapters.h"
#include "script_component/native_lookup.h"
#include "script_component/tests/test_classes.h"
#include "script_component/tests/test_support.h"

namespace script_component {
namespace {

using namespace testing;

int32_t addFirst(int32_t a, int32_t b) { return a + b; }
// Multiplies, so that the result tells which registration answered: 2 and 3 give 5 through
// addFirst and 6 through this one.
int32_t addSecond(int32_t a, int32_t b) { return a * b; }
void byVariant(automation::Variant v) { (void)v; }
// Brings together a reference, an open array, a const reference and a float, so that one signature
// shows how each kind is described.
void mixed(int32_t& counter, OpenArray<int32_t> items, const automation::AnsiString& text, float f) {
  (void)counter, (void)items, (void)text, (void)f;
}
int32_t area(TShape* self) { return self->Area(); }

TEST_F(RegistryTest, FirstRegistrationOfANameWinsAndLookupIgnoresCase) {
  TMethodInfo* first = RegisterFunction("Add", &addFirst);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RegisterFunction("ADD", &addSecond), nullptr);
  EXPECT_EQ(FindMethod(nullptr, "aDd"), first);
  EXPECT_EQ(callGlobal("add", {num(2), num(3)}), "int:5");

  UnregisterMethod(nullptr, "add", first);
  EXPECT_EQ(FindMethod(nullptr, "Add"), nullptr);
  // The pointer is no longer a registered entry and is only asked about, not read through.
  EXPECT_FALSE(IsMethodInfo(first));
  EXPECT_NE(RegisterFunction("Add", &addSecond), nullptr);  // the name is free again
  EXPECT_EQ(callGlobal("Add", {num(2), num(3)}), "int:6");
}

TEST_F(RegistryTest, MethodsAreFoundThroughAncestorsButGlobalsNotThroughClasses) {
  const TMethodInfo* onBase = RegisterClassRoutine(TShape::staticClass(), "Area", ckMethod, &area);
  RegisterFunction("Global", &addFirst);
  // TSquare has no entry of its own and finds the one of TShape. The class lookup does not fall
  // back to the globals, nor does the global lookup see methods.
  EXPECT_EQ(FindMethod(&TSquare::staticClass(), "area"), onBase);
  EXPECT_EQ(FindMethod(&vcl::TComponent::staticClass(), "Area"), nullptr);
  EXPECT_EQ(FindMethod(&TSquare::staticClass(), "Global"), nullptr);
  EXPECT_EQ(FindMethod(nullptr, "Area"), nullptr);
  EXPECT_TRUE(onBase->IsMember);
}

TEST_F(RegistryTest, MethodInfoDescribesParametersFromTheSignature) {
  const TMethodInfo* info = RegisterFunction("Mixed", &mixed);
  ASSERT_EQ(info->ParamCount, 4);
  // Zero stands for no result, as mixed returns void.
  EXPECT_EQ(info->ResultType, 0);
  EXPECT_EQ(info->Params[0].Flags, pfVar);
  EXPECT_EQ(info->Params[1].Flags, pfArray);  // open arrays never get the var flag
  EXPECT_GE(info->Params[1].Type, kOpenArrayFirst);
  EXPECT_EQ(info->Params[2].Flags, pfConst);
  EXPECT_TRUE(info->Params[2].InRegister);
  EXPECT_FALSE(info->Params[3].InRegister);  // Single travels apart
  EXPECT_EQ(info->ArgBufferSize % 16, 0);
  // A C++ signature carries no parameter names, so they are made from the index: the fourth
  // parameter is p3.
  EXPECT_STREQ(info->MethodType->Params[3].Name, "p3");

  const TMethodInfo* variant = RegisterFunction("ByVariant", &byVariant);
  EXPECT_TRUE(variant->Params[0].Flags & pfVar);  // variants always travel by address

  EXPECT_EQ(RegisterFunction("Add", &addFirst)->ResultType, typeIdOf(vcl::typeInfoOf<int32_t>()));
}

TEST_F(RegistryTest, SmallCodesAreVirtualOffsetsOrDynamicIndexes) {
  using SidesForm = int32_t(TShape*);
  // The slot carries a small number where a code address would otherwise stand. 8 is kept as an
  // offset into the virtual table, while -201 is taken as a dynamic index and stored as 2.
  const TMethodInfo* virt = RegisterMethod(&TShape::staticClass(), "SidesV", ckMethod, ccRegister,
                                           nativeSlot<SidesForm>(8).routine());
  const TMethodInfo* dyn = RegisterMethod(&TShape::staticClass(), "SidesD", ckMethod, ccRegister,
                                          nativeSlot<SidesForm>(-201).routine());
  const TMethodInfo* missing = RegisterMethod(&TShape::staticClass(), "Missing", ckMethod, ccRegister,
                                              nativeSlot<SidesForm>(16).routine());
  EXPECT_TRUE(virt->IsVirtual);
  EXPECT_EQ(virt->Code, 8);
  EXPECT_TRUE(dyn->IsDynamic);
  EXPECT_EQ(dyn->Code, 2);

  TShape shape(nullptr);
  TSquare square(nullptr);
  VariantHolder result;
  // The slot is read from the class of the object passed, not from the class of the registration:
  // the same entry gives 40 for the square and 0 for the plain shape.
  CallNative(TSelfRef::of(&square), *virt, 0, nullptr, result.get());
  EXPECT_EQ(show(result.get()), "int:40");  // the derived class's slot
  CallNative(TSelfRef::of(&shape), *virt, 0, nullptr, result.get());
  EXPECT_EQ(show(result.get()), "int:0");
  CallNative(TSelfRef::of(&square), *dyn, 0, nullptr, result.get());
  EXPECT_EQ(show(result.get()), "int:4");  // inherited dynamic entry, virtual call inside
  // The entry could be registered without complaint; that offset 16 has no implementation to call
  // shows only at the call, as an abstract error.
  EXPECT_THROW(CallNative(TSelfRef::of(&shape), *missing, 0, nullptr, result.get()), rtl::EAbstractError);
}

TEST_F(RegistryTest, ConstantsVariablesAndClassesFirstWinsAndUnregister) {
  TRegisteredConstInfo* k = RegisterConst("MaxShapes", Variant::fromInt(10));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(RegisterConst("MAXSHAPES", Variant::fromInt(11)), nullptr);
  // Still 10: the refused second registration must not have changed the value.
  EXPECT_EQ(show(FindConst("maxshapes")->Value.get()), "int:10");
  EXPECT_TRUE(IsConstInfo(k));
  UnregisterConst("MaxShapes", k);
  EXPECT_EQ(FindConst("MaxShapes"), nullptr);
  EXPECT_FALSE(IsConstInfo(k));

  auto getter = [](vcl::TObject*, Variant*, Variant& r) { r = Variant::fromInt(1); };
  TVarInfo* v = RegisterVar("Counter", getter, nullptr);
  EXPECT_EQ(RegisterVar("counter", getter, nullptr), nullptr);
  EXPECT_TRUE(IsVarInfo(v));
  UnregisterVar("COUNTER", v);
  EXPECT_EQ(FindVar("Counter"), nullptr);

  const vcl::TClass* classes[] = {&TShape::staticClass(), &TSquare::staticClass()};
  RegisterScriptClasses(classes);
  const TMethodInfo* m = RegisterClassRoutine(TShape::staticClass(), "Area", ckMethod, &area);
  EXPECT_TRUE(IsScriptClass(&TSquare::staticClass()));
  EXPECT_FALSE(IsScriptClass(&vcl::TComponent::staticClass()));
  EXPECT_FALSE(IsScriptClass(nullptr));
  EXPECT_EQ(FindScriptClass("tsquare"), &TSquare::staticClass());
  // Takes the routines of these classes along, so m is a dead pointer afterwards and may only be
  // handed to IsMethodInfo.
  UnregisterScriptClasses(classes);
  EXPECT_EQ(FindScriptClass("TShape"), nullptr);
  EXPECT_FALSE(IsMethodInfo(m));  // the class's routines went with its entry
  // The registration cache forgot the entry: registering again makes a fresh one.
  EXPECT_NE(RegisterClassRoutine(TShape::staticClass(), "Area", ckMethod, &area), nullptr);
  // Nobody registered the class again; registering a routine for it was enough to bring its entry
  // back.
  EXPECT_TRUE(IsScriptClass(&TShape::staticClass()));
}

TEST_F(RegistryTest, OpenArrayTypesAreNumberedFromOneThousand) {
  // Numbers follow the order of registration, integers 1000 and doubles 1001, so the exact values
  // hold only if no open array type was registered before this test.
  TypeId ints = RegisterOpenArrayType(typeIdOf(vcl::typeInfoOf<int32_t>()));
  EXPECT_EQ(ints, 1000);
  EXPECT_EQ(RegisterOpenArrayType(typeIdOf(vcl::typeInfoOf<double>())), 1001);
  EXPECT_EQ(openArrayTypeOf(typeIdOf(vcl::typeInfoOf<int32_t>())), 1000);
  ASSERT_NE(GetTypeHandler(1001), nullptr);
  EXPECT_EQ(GetTypeHandler(1001)->Element, GetTypeHandler(typeIdOf(vcl::typeInfoOf<double>())));
  // The next number has not been given out yet, so it must yield null and not a neighbouring
  // handler.
  EXPECT_EQ(GetTypeHandler(1002), nullptr);
  EXPECT_EQ(GetTypeHandler(8), nullptr);
}

TEST_F(RegistryTest, HandlerSizesFollowTheNativeTypes) {
  // Sizes are in bytes of native storage. A ShortString takes 256, a length byte and 255
  // characters, and a Real48 takes 6, its 48 bits. The size of long double differs between
  // platforms, so it is compared with sizeof.
  struct Row {
    TypeId type;
    uint32_t size;
  } rows[] = {
      {typeIdOf(vcl::typeInfoOf<bool>()), 1},          {typeIdOf(vcl::typeInfoOf<uint16_t>()), 2},
      {typeIdOf(vcl::typeInfoOf<int32_t>()), 4},       {typeIdOf(vcl::typeInfoOf<long double>()), sizeof(long double)},
      {typeIdOf(vcl::typeInfoOf<vcl::ShortString>()), 256}, {typeIdOf(vcl::typeInfoOf<automation::Variant>()), 16},
      {kTypeReal48, 6},                                 {kTypePChar, sizeof(char*)},
  };
  for (const Row& row : rows) {
    ASSERT_NE(GetTypeHandler(row.type), nullptr);
    EXPECT_EQ(GetTypeHandler(row.type)->Size, row.size);
  }
}

TEST_F(RegistryTest, CompilerLookupSeesConstantsAndClassNames) {
  RegisterConst("Greeting", VariantHolder(str("hello")).get());
  RegisterScriptClass(&TShape::staticClass());
  compiler::INativeLookup& lookup = registryLookup();
  // Starts as a number, so that the string found afterwards must have been written by the lookup.
  VariantHolder value = num(1);
  EXPECT_TRUE(lookup.findConstant("GREETING", value.get()));
  EXPECT_EQ(show(value.get()), "str:hello");
  EXPECT_FALSE(lookup.findConstant("Missing", value.get()));
  EXPECT_TRUE(lookup.isClassName("tshape"));
  // Only TShape was registered, and a registered ancestor does not make TSquare a class name.
  EXPECT_FALSE(lookup.isClassName("TSquare"));
}

}  // namespace
}  // namespace script_component
