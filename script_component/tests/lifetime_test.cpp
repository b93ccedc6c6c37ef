/*
 * Exercises the wrappers that present native objects as automation objects: who frees the object,
 * when a wrapper leaves the wrapper lists, and how two threads share one wrapper. The fixture
 * registers a small class with a constructor, a destructor and a method, which the tests reach by
 * name through the library wrapper or through an object's own wrapper. The last test turns to
 * event types and stores values through type handlers.
 */
#include <thread>

#include "script_component/native_adapters.h"
#include "script_component/scripter_routines.h"
#include "script_component/tests/test_classes.h"
#include "script_component/tests/test_support.h"

namespace script_component {
namespace {

using namespace testing;
using namespace automation;

TShape* makeShape(const vcl::TClass*) { return new TShape(nullptr); }
void destroyShape(TShape* self) { delete self; }
// The slot is a reference to an object pointer, so a script variable has to become a native
// pointer before the call and the new pointer a wrapper after it. The cast leaves null in the slot
// when the partner is null or not a TShape.
void adoptPartner(TShape* self, TShape*& slot) { slot = dynamic_cast<TShape*>(self->Partner); }

class LifetimeTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegisterScriptClass(&TShape::staticClass());
    RegisterClassRoutine(TShape::staticClass(), "Create", ckConstructor, &makeShape);
    RegisterClassRoutine(TShape::staticClass(), "Free", ckDestructor, &destroyShape);
    RegisterClassRoutine(TShape::staticClass(), "AdoptPartner", ckMethod, &adoptPartner);
    registerScripterRoutines();
  }
};

TEST_F(LifetimeTest, AnOwnedObjectFreedByTheScriptIsNotFreedAgain) {
  IDispatch* library = LibraryWrapper();
  VariantHolder cls, made;
  ASSERT_EQ(invoke(library, "TShape", DISPATCH_PROPERTYGET, {}, cls), S_OK);
  ASSERT_EQ(invoke(library, "CreateObject", DISPATCH_METHOD, {cls}, made), S_OK);
  ASSERT_NE(objectBehind(made->pdispVal), nullptr);
  // Free reaches destroyShape, which deletes the object while made still holds the wrapper. The
  // wrapper outlives it with no object behind it, so dropping it later has nothing left to delete.
  EXPECT_EQ(get(made->pdispVal, "Free"), "empty");
  EXPECT_EQ(objectBehind(made->pdispVal), nullptr);
  made = VariantHolder();  // the sanitizer build sees a second delete here
}

TEST_F(LifetimeTest, AWrapperLivesAsLongAsItsObjectUnlessItOwnsIt) {
  IDispatch* library = LibraryWrapper();
  VariantHolder cls, made;
  ASSERT_EQ(invoke(library, "TShape", DISPATCH_PROPERTYGET, {}, cls), S_OK);
  // Made by the class's Create, not by CreateObject as in the test above, so the wrapper does not
  // own the object, and dropping the script's reference leaves both in place.
  ASSERT_EQ(invoke(cls->pdispVal, "Create", DISPATCH_METHOD, {}, made), S_OK);
  vcl::TObject* object = objectBehind(made->pdispVal);
  ASSERT_NE(object, nullptr);
  made = VariantHolder();
  EXPECT_NE(WrapperList().find(object), nullptr) << "the object keeps its wrapper";
  delete object;  // not owned by its wrapper: the script (here the test) frees it
  EXPECT_EQ(WrapperList().find(object), nullptr);
}

TEST_F(LifetimeTest, AWrapperMadeForAnOwnerListIsAlsoFoundGloballyAndLeavesBoth) {
  TWrapperList own;
  auto* shape = new TShape(nullptr);
  ComPtr<TQzompWrapper> w = GetWrapper(shape, &own, false);
  EXPECT_TRUE(own.contains(w.get()));
  EXPECT_EQ(WrapperList().find(shape), w.get());
  EXPECT_EQ(DispatchOf(shape).get(), w->dispatch());
  // The test's own reference goes first, so that deleting the shape is what takes the wrapper out
  // of both lists.
  w = ComPtr<TQzompWrapper>();
  delete shape;
  EXPECT_EQ(own.size(), 0u);
  EXPECT_EQ(WrapperList().find(shape), nullptr);
}

TEST_F(LifetimeTest, ObjectVarParametersAreWrittenBackAsWrappers) {
  TShape shape(nullptr), partner(nullptr);
  shape.Partner = &partner;
  // The slot goes in as a null variant and must be accepted as an object parameter; the call then
  // replaces it with a wrapper of partner.
  VariantHolder slot = VariantHolder::adopt(Variant::null());
  ComPtr<IDispatch> d = DispatchOf(&shape);
  EXPECT_EQ(get(d.get(), "AdoptPartner", {ref(slot)}), "empty");
  ASSERT_TRUE(slot->isDispatch());
  EXPECT_EQ(objectBehind(slot->pdispVal), &partner);
}

TEST_F(LifetimeTest, WrappersAreSharedSafelyBetweenThreads) {
  TShape shape(nullptr);
  // Each pass takes a reference and drops it again, so the two threads keep racing over the same
  // object's wrapper. A failed ASSERT returns from the lambda and ends only that thread's loop.
  auto churn = [&] {
    for (int i = 0; i < 2000; ++i) {
      ComPtr<IDispatch> d = DispatchOf(&shape);
      ASSERT_EQ(ObjectOf(d.get()), &shape);
    }
  };
  std::thread a(churn), b(churn);
  a.join();
  b.join();
  ComPtr<IDispatch> one = DispatchOf(&shape);
  EXPECT_EQ(one.get(), DispatchOf(&shape).get());
}

VCL_EVENT_TYPE(TCountEvent, void(vcl::TObject* Sender, int32_t& Count));
VCL_EVENT_TYPE_INFO(TCountEvent)

TEST_F(LifetimeTest, EventTypesDescribeTheirParameters) {
  TEventInfo* info = RegisterEventTypeOf<TCountEvent>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(FindEventType(&TCountEvent::typeInfo()), info);
  EXPECT_NE(info->StubEntry, nullptr);
  // The first registration stands.
  EXPECT_EQ(RegisterEventType(&TCountEvent::typeInfo(), TNativeRoutine{}, nullptr), info);
  // Self is not counted among the parameters: Sender is number 0 and Count, the var parameter,
  // number 1.
  const TMethodInfo& params = *info->Params;
  EXPECT_EQ(params.CallKind, ckMethod);
  EXPECT_TRUE(params.IsMember);
  ASSERT_EQ(params.ParamCount, 2);
  EXPECT_EQ(params.Params[1].Flags, pfVar);

  // Event parameters are stored into existing native storage.
  const TTypeHandler* integer = params.Params[1].Handler;
  int32_t storage = 0;
  // Automation keeps True as -1, yet the integer must receive 1, so the value is converted, not
  // copied.
  integer->StoreNative(*integer, Variant::fromBool(true), &storage);
  EXPECT_EQ(storage, 1);
  const TTypeHandler* text = GetTypeHandler(typeIdOf(vcl::typeInfoOf<AnsiString>()));
  AnsiString existing("old");
  // The target already holds a string, so the store has to replace a live value.
  text->StoreNative(*text, VariantHolder(str("new")).get(), &existing);
  EXPECT_EQ(existing, "new");
}

}  // namespace
}  // namespace script_component
