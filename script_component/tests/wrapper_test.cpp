/*
 * Tests how native objects, classes, records and a script runner look from the script's side,
 * through IDispatch. Routines and properties are registered afresh for each test; get, put and
 * invoke then look a name up on a wrapper and use it, and the test compares the shown result or
 * the status with the state of the native object. An object's wrapper is shared and can outlive
 * it, so some tests delete the object first and then use the wrapper. Global counters make the
 * effects of script calls and the moment of destruction visible from outside.
 */
#include <memory>

#include "platform/automation/bstr.h"
#include "platform/rtl/exceptions.h"
#include "script_component/native_adapters.h"
#include "script_component/record_wrapper.h"
#include "script_component/scripter_routines.h"
#include "script_component/tests/test_classes.h"
#include "script_component/tests/test_support.h"

namespace script_component {
namespace {

using namespace testing;
using namespace automation;

int32_t explode(TShape*) { throw rtl::EConvertError("cannot", 77); }
// Gives -1 for nil, which lets a test see that an argument was refused on its way in.
int32_t widthOf(TShape* shape) { return shape ? shape->Width : -1; }
void* echoPointer(void* p) { return p; }
TShape* partnerShape(TShape* self) { return dynamic_cast<TShape*>(self->Partner); }

// Counts the living TCountedShape objects, to show when the script's last reference destroys one.
int liveShapes = 0;
class TCountedShape : public TShape {
  VCL_CLASS
 public:
  explicit TCountedShape(vcl::TComponent* owner) : TShape(owner) { ++liveShapes; }
  ~TCountedShape() override { --liveShapes; }
  // Registered as the constructor Create. The class passed first is not used; width comes from the
  // script. The object has no owner, so nothing but the script's wrapper will free it.
  static TCountedShape* create(const vcl::TClass*, int32_t width) {
    auto* s = new TCountedShape(nullptr);
    s->Width = width;
    return s;
  }
};
const vcl::TClass& TCountedShape::staticClass() {
  static const vcl::TClass info("TCountedShape", &TShape::staticClass(), nullptr);
  return info;
}

void readCell(vcl::TObject* o, Variant* args, Variant& r) {
  auto* s = static_cast<TShape*>(o);
  // args[0] is the only index. at() throws for an index outside the cells instead of reading past
  // them.
  r = Variant::fromInt(s->Cells.at(static_cast<size_t>(ordinalOf(args[0], true))));
}
void writeCell(vcl::TObject* o, Variant* args, const TPropertyInfo&) {
  auto* s = static_cast<TShape*>(o);
  // Arguments come last first, so the new value is args[0] and the index args[1]: Cells[1] := 99
  // arrives as 99, 1.
  s->Cells.at(static_cast<size_t>(ordinalOf(args[1], true))) = ordinalOf(args[0], true);
}
void readDoubled(vcl::TObject* o, Variant*, Variant& r) { r = Variant::fromInt(static_cast<TShape*>(o)->Width * 2); }
void readPartner(vcl::TObject* o, Variant*, Variant& r) { VarFromObject(r, static_cast<TShape*>(o)->Partner); }

int32_t counter = 0;

class WrapperTest : public RegistryTest {
 protected:
  void SetUp() override {
    const vcl::TClass* classes[] = {&TShape::staticClass(), &TSquare::staticClass(), &TCountedShape::staticClass()};
    RegisterScriptClasses(classes);
    RegisterObjectMethod<&TShape::Area>(TShape::staticClass(), "Area");
    RegisterObjectMethod<&TShape::Grow>(TShape::staticClass(), "Grow");
    RegisterClassRoutine(TShape::staticClass(), "Explode", ckMethod, &explode);
    RegisterClassRoutine(TShape::staticClass(), "PartnerShape", ckMethod, &partnerShape);
    RegisterClassRoutine(TCountedShape::staticClass(), "Create", ckConstructor, &TCountedShape::create);
    // One index, and the default property: arguments given to the object itself end up here.
    RegisterProperty(&TShape::staticClass(), "Cells", 1, &readCell, &writeCell, true);
    RegisterSimpleProperty(&TShape::staticClass(), "Doubled", &readDoubled, nullptr);
    RegisterSimpleProperty(&TShape::staticClass(), "PartnerProp", &readPartner, nullptr);
    RegisterConst("MaxWidth", Variant::fromInt(100));
    RegisterVar("Counter", [](vcl::TObject*, Variant*, Variant& r) { r = Variant::fromInt(counter); },
                [](vcl::TObject*, Variant* args) { counter = ordinalOf(args[0], true); });
    RegisterFunction("WidthOf", &widthOf);
    RegisterFunction("EchoPointer", &echoPointer);
    registerScripterRoutines();
  }
  ComPtr<IDispatch> of(vcl::TObject* o) { return DispatchOf(o); }
};

TEST_F(WrapperTest, OneWrapperPerObjectAndItOutlivesTheObject) {
  auto* shape = new TShape(nullptr);
  shape->Width = 3;
  ComPtr<IDispatch> first = of(shape);
  ComPtr<IDispatch> second = of(shape);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(ObjectOf(first.get()), shape);
  EXPECT_EQ(get(first.get(), "Area"), "int:9");
  DISPID areaId = -1;
  const char16_t* names[] = {u"Area"};
  // The id is taken while the object lives. After the deletion the name no longer resolves, so
  // only a stored id can reach the method with nil.
  ASSERT_EQ(first->GetIDsOfNames(IID_NULL, names, 1, 0, &areaId), S_OK);

  // first and second still hold the wrapper, so the deletion must cut its link to the object. The
  // wrapper must also stop being the one found for this address, or a new object placed there
  // would get the old wrapper.
  delete shape;
  EXPECT_EQ(ObjectOf(first.get()), nullptr);
  EXPECT_EQ(get(first.get(), "Width"), "hr:80020006");  // resolves against nil: no such global
  EXPECT_EQ(get(first.get(), "MaxWidth"), "int:100");
  // An id obtained while the object lived now calls on nil: an exception, not a crash.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VariantHolder result;
  EXCEPINFO excep{};
  EXPECT_EQ(first->Invoke(areaId, IID_NULL, 0, DISPATCH_METHOD, &none, &result.get(), &excep, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(bstrToUtf8(excep.bstrSource), "EAccessViolation");
  clearExcepInfo(excep);

  auto* next = std::make_unique<TShape>(nullptr).release();
  ComPtr<IDispatch> fresh = of(next);
  EXPECT_NE(fresh.get(), first.get());  // even if the memory was reused
  delete next;
}

TEST_F(WrapperTest, PublishedPropertiesReadAndWriteByTheirKind) {
  TShape shape(nullptr);
  TShape partner(nullptr);
  shape.Visible = true;
  ComPtr<IDispatch> d = of(&shape);
  // A Boolean property reads as the ordinal -1 and not as a script Boolean. In writing, 5 counts
  // as true just as well, and a script true written to an integer property becomes 1.
  EXPECT_EQ(get(d.get(), "Visible"), "int:-1");
  EXPECT_EQ(put(d.get(), "Visible", {num(0)}), S_OK);
  EXPECT_FALSE(shape.Visible);
  EXPECT_EQ(put(d.get(), "visible", {num(5)}), S_OK);
  EXPECT_TRUE(shape.Visible);
  EXPECT_EQ(put(d.get(), "Width", {boolean(true)}), S_OK);
  EXPECT_EQ(shape.Width, 1);
  EXPECT_EQ(put(d.get(), "Title", {str("Box")}), S_OK);
  EXPECT_EQ(get(d.get(), "Title"), "str:Box");
  EXPECT_EQ(get(d.get(), "Ratio"), "double:0.5");
  EXPECT_EQ(put(d.get(), "Ratio", {real(1)}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(get(d.get(), "Partner"), "null");

  VariantHolder partnerValue = VariantHolder::adopt(Variant::fromDispatch(of(&partner).get()));
  EXPECT_EQ(put(d.get(), "Partner", {partnerValue}), S_OK);
  EXPECT_EQ(shape.Partner, &partner);
  EXPECT_EQ(put(d.get(), "Partner", {num(7)}), S_OK);  // neither nil nor an object: unchanged
  EXPECT_EQ(shape.Partner, &partner);
  // Null assigns nil, unlike the number before it, which left the partner alone.
  EXPECT_EQ(put(d.get(), "Partner", {VariantHolder::adopt(Variant::null())}), S_OK);
  EXPECT_EQ(shape.Partner, nullptr);
}

TEST_F(WrapperTest, RegisteredAndDefaultPropertiesCheckTheirIndexCount) {
  TShape shape(nullptr);
  shape.Cells = {10, 20, 30, 40};
  ComPtr<IDispatch> d = of(&shape);
  EXPECT_EQ(get(d.get(), "Cells", {num(2)}), "int:30");
  // Without its index the read fails with the status for a bad parameter count. A write needs one
  // argument more than a read, so a single one is too few.
  EXPECT_EQ(get(d.get(), "Cells"), "hr:8002000E");
  EXPECT_EQ(put(d.get(), "Cells", {num(1), num(99)}), S_OK);
  EXPECT_EQ(shape.Cells[1], 99);
  EXPECT_EQ(put(d.get(), "Cells", {num(1)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(put(d.get(), "Doubled", {num(1)}), DISP_E_MEMBERNOTFOUND);  // read-only

  // Member 0 with arguments is the default property.
  Args index({num(3)});
  DISPPARAMS params{index.data(), nullptr, 1, 0};
  VariantHolder result;
  ASSERT_EQ(d->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(show(result.get()), "int:40");

  // A property without indexes given arguments reads the default property of its object.
  TShape partner(nullptr);
  partner.Cells = {5, 6, 7, 8};
  shape.Partner = &partner;
  // PartnerProp takes no index itself, so the 0 goes to the default property of the partner: its
  // Cells[0] is 5. With no partner there is nothing to index, and the argument is one too many.
  EXPECT_EQ(get(d.get(), "PartnerProp", {num(0)}), "int:5");
  EXPECT_EQ(get(d.get(), "Partner", {num(3)}), "int:8");  // the same through a published object property
  shape.Partner = nullptr;
  EXPECT_EQ(get(d.get(), "PartnerProp", {num(0)}), "hr:8002000E");
}

TEST_F(WrapperTest, NamesResolveWithoutCaseAndTheLastOneIsRemembered) {
  TShape shape(nullptr);
  ComPtr<IDispatch> d = of(&shape);
  DISPID lower = -1, upper = -1, again = -1;
  const char16_t* a[] = {u"width"};
  const char16_t* b[] = {u"WIDTH"};
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, a, 1, 0, &lower), S_OK);
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, b, 1, 0, &upper), S_OK);
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, b, 1, 0, &again), S_OK);
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(upper, again);
  const char16_t* unknown[] = {u"Nowhere"};
  DISPID id = 0;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  // A failed lookup overwrites id with -1, and Invoke answers -1 as a member not found.
  EXPECT_EQ(id, -1);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(d->Invoke(-1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  // Reading and calling use 1, 2 or both, writing uses 4. A mixture such as 6, which is get and
  // put at once, is refused, and so is a call with no flag at all.
  for (uint16_t flags : {0, 6, 7, 16})
    EXPECT_EQ(d->Invoke(lower, IID_NULL, 0, flags, &none, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND) << flags;
}

TEST_F(WrapperTest, MethodsConstantsAndVariablesThroughAnObject) {
  TSquare square(nullptr);
  square.Width = 2;
  ComPtr<IDispatch> d = of(&square);
  EXPECT_EQ(get(d.get(), "Grow", {num(3)}), "empty");
  EXPECT_EQ(square.Width, 5);
  EXPECT_EQ(get(d.get(), "Area"), "int:25");  // registered on the base class
  EXPECT_EQ(get(d.get(), "Area", {num(1)}), "hr:8002000E");
  // Constants and variables belong to no class, yet a name that the object lacks is looked up
  // among them. A constant takes neither arguments nor a write.
  EXPECT_EQ(get(d.get(), "MaxWidth"), "int:100");
  EXPECT_EQ(get(d.get(), "MaxWidth", {num(1)}), "hr:8002000E");
  EXPECT_EQ(put(d.get(), "MaxWidth", {num(1)}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(put(d.get(), "Counter", {num(12)}), S_OK);
  EXPECT_EQ(get(d.get(), "Counter"), "int:12");
}

TEST_F(WrapperTest, NativeExceptionsBecomeDispatchExceptions) {
  TShape shape(nullptr);
  ComPtr<IDispatch> d = of(&shape);
  VariantHolder result;
  EXCEPINFO excep{};
  // The native exception must not leave the dispatch call. Its class name goes to the source, its
  // message to the description and its help context 77 along with them; the code is 9999.
  EXPECT_EQ(invoke(d.get(), "Explode", DISPATCH_METHOD, {}, result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.wCode, 9999);
  EXPECT_EQ(bstrToUtf8(excep.bstrSource), "EConvertError");
  EXPECT_EQ(bstrToUtf8(excep.bstrDescription), "cannot");
  EXPECT_EQ(excep.dwHelpContext, 77u);
  clearExcepInfo(excep);
  EXPECT_EQ(invoke(d.get(), "Explode", DISPATCH_METHOD, {}, result, nullptr), DISP_E_EXCEPTION);
}

TEST_F(WrapperTest, ObjectParametersAndResultsTravelAsWrappers) {
  TShape shape(nullptr);
  TShape partner(nullptr);
  TStranger stranger(nullptr);
  shape.Width = 8;
  shape.Partner = &partner;
  IDispatch* library = LibraryWrapper();
  VariantHolder shapeValue = VariantHolder::adopt(Variant::fromDispatch(of(&shape).get()));
  VariantHolder strangerValue = VariantHolder::adopt(Variant::fromDispatch(of(&stranger).get()));
  EXPECT_EQ(get(library, "WidthOf", {shapeValue}), "int:8");
  EXPECT_EQ(get(library, "WidthOf", {strangerValue}), "int:-1");  // not a shape: arrives as nil
  // 12345 is no live object, so the routine gets nil and answers -1; the number must not be taken
  // for an address.
  EXPECT_EQ(get(library, "WidthOf", {num(12345)}), "int:-1");

  VariantHolder result;
  ASSERT_EQ(invoke(of(&shape).get(), "PartnerShape", DISPATCH_METHOD, {}, result), S_OK);
  EXPECT_EQ(ObjectOf(result->pdispVal), &partner);

  ASSERT_EQ(invoke(library, "EchoPointer", DISPATCH_METHOD, {shapeValue}, result), S_OK);
  EXPECT_EQ(result->pdispVal, shapeValue->pdispVal);  // an address with a wrapper comes back as it
  EXPECT_EQ(get(library, "EchoPointer", {num(1234)}), "int64:1234");
}

TEST_F(WrapperTest, OwnedComponentsByNameAndIndex) {
  vcl::TComponent form(nullptr);
  auto* button = new TShape(&form);
  button->SetName("OkButton");
  button->Cells = {1, 2, 3, 4};
  ComPtr<IDispatch> d = of(&form);
  VariantHolder result;
  // okbutton is no registered member; it is found among the components the form owns, without
  // regard to case.
  ASSERT_EQ(invoke(d.get(), "okbutton", DISPATCH_PROPERTYGET, {}, result), S_OK);
  EXPECT_EQ(ObjectOf(result->pdispVal), button);
  EXPECT_EQ(get(d.get(), "OkButton", {num(1)}), "int:2");  // with arguments: its default property
  EXPECT_EQ(put(d.get(), "OkButton", {num(1)}), DISP_E_MEMBERNOTFOUND);
  delete button;
  // The status is "member not found" and not "unknown name": the lookup still succeeds from the
  // remembered name, and the call then fails.
  EXPECT_EQ(get(d.get(), "OkButton"), "hr:80020003");  // the cached index now names nothing
}

TEST_F(WrapperTest, ClassesCastAndCreateObjectOwnsWhatItMakes) {
  IDispatch* library = LibraryWrapper();
  VariantHolder cls;
  ASSERT_EQ(invoke(library, "TShape", DISPATCH_PROPERTYGET, {}, cls), S_OK);
  // A class is wrapped like an object, with ObjectOf giving the class description itself.
  // objectBehind finds no instance there, hence null.
  EXPECT_EQ(ObjectOf(cls->pdispVal), &TShape::staticClass());
  EXPECT_EQ(objectBehind(cls->pdispVal), nullptr);

  TShape shape(nullptr);
  VariantHolder shapeValue = VariantHolder::adopt(Variant::fromDispatch(of(&shape).get()));
  VariantHolder cast;
  // The cast does not check the class: a plain TShape passes as TSquare and remains the same
  // object.
  ASSERT_EQ(invoke(library, "TSquare", DISPATCH_METHOD, {shapeValue}, cast), S_OK);
  EXPECT_EQ(ObjectOf(cast->pdispVal), &shape);
  // A number that is the address of a live object can be cast too, while one that is not gives
  // null and must not be followed.
  VariantHolder address = VariantHolder::adopt(Variant::fromAddress(&shape));
  ASSERT_EQ(invoke(library, "TShape", DISPATCH_METHOD, {address}, cast), S_OK);
  EXPECT_EQ(ObjectOf(cast->pdispVal), &shape);
  VariantHolder bogus = VariantHolder::adopt(Variant::fromInt64(0x12345678));
  EXPECT_EQ(get(library, "TShape", {bogus}), "null");  // no live object there

  VariantHolder counted;
  ASSERT_EQ(invoke(library, "TCountedShape", DISPATCH_PROPERTYGET, {}, counted), S_OK);
  VariantHolder made;
  // The arguments after the class go to the registered constructor: width 6, area 36. made holds
  // the only reference, and an object made this way dies with its wrapper.
  ASSERT_EQ(invoke(library, "CreateObject", DISPATCH_METHOD, {counted, num(6)}, made), S_OK);
  EXPECT_EQ(liveShapes, 1);
  EXPECT_EQ(get(made->pdispVal, "Area"), "int:36");
  made = VariantHolder();  // the script drops its only reference
  EXPECT_EQ(liveShapes, 0);
  EXPECT_EQ(get(library, "CreateObject", {cls}), "null");  // TShape has no constructor
  EXPECT_EQ(get(library, "CreateObject", {num(1)}), "null");
}

struct TPointRec {
  int32_t X;
  int32_t Y;
  double Scale;
};

int livePoints = 0;
class TPointWrapper : public TRecordWrapperOf<TPointRec> {
  VCL_CLASS
 public:
  TPointWrapper() { ++livePoints; }
  ~TPointWrapper() override { --livePoints; }
};
const vcl::TClass& TPointWrapper::staticClass() {
  static const vcl::TClass info("__TPoint__Wrapper", &TQzRecordWrapper::staticClass(), nullptr,
                                {recordField<TPointWrapper, &TPointRec::X>("X"),
                                 recordField<TPointWrapper, &TPointRec::Y>("Y"),
                                 recordField<TPointWrapper, &TPointRec::Scale>("Scale")});
  return info;
}
ComPtr<IDispatch> newPoint() { return TQzRecordWrapper::create<TPointWrapper>(); }
// A native routine that takes the record, through its adapter: nil gives 0 without a call.
int32_t pointSum(const Variant& point) {
  TPointRec* p = recordOf<TPointRec>(point);
  return p ? p->X + p->Y : 0;
}

TEST_F(WrapperTest, RecordWrappersKeepTheirFieldsAndGoWithTheLastReference) {
  RegisterRecord("TPoint", &newPoint);
  RegisterFunction("PointSum", &pointSum);
  IDispatch* library = LibraryWrapper();
  VariantHolder point;
  ASSERT_EQ(invoke(library, "TPoint", DISPATCH_METHOD, {}, point), S_OK);
  ASSERT_TRUE(point->isDispatch());
  EXPECT_EQ(livePoints, 1);
  EXPECT_EQ(get(point->pdispVal, "X"), "int:0");
  EXPECT_EQ(put(point->pdispVal, "X", {num(3)}), S_OK);
  EXPECT_EQ(put(point->pdispVal, "y", {num(4)}), S_OK);
  EXPECT_EQ(put(point->pdispVal, "Scale", {real(1.5)}), S_OK);
  EXPECT_EQ(get(point->pdispVal, "X"), "int:3");
  EXPECT_EQ(get(point->pdispVal, "Scale"), "double:1.5");
  // 3 + 4 gives 7 through the same record the script filled. For null, recordOf gives a null
  // pointer, and pointSum answers 0.
  EXPECT_EQ(get(library, "PointSum", {point}), "int:7");
  EXPECT_EQ(get(library, "PointSum", {VariantHolder::adopt(Variant::null())}), "int:0");
  EXPECT_EQ(recordOf<TPointRec>(point.get())->Y, 4);

  // Its fields, in declaration order, make an array of const.
  RegisterFunction("CountItems", +[](ConstArray items) { return static_cast<int32_t>(items.size()); });
  EXPECT_EQ(get(library, "CountItems", {point}), "int:3");

  point = VariantHolder();
  EXPECT_EQ(livePoints, 0);
}

const vcl::TClass& fakeRunnerClass() {
  static const vcl::TClass info("TFakeRunner", &vcl::TObject::staticClass(), nullptr);
  return info;
}

class FakeRunner final : public IScriptRunnerLink {
 public:
  const vcl::TClass* RunnerClass() const override { return &fakeRunnerClass(); }
  // HostVar is the single variable, at index 0; -1 lets the search go on to other names.
  int GetUserVarIndex(std::string_view name) override { return rtl::sameName(name, "HostVar") ? 0 : -1; }
  void GetUserVar(int, Variant& value) override { variantCopy(value, hostValue.get()); }
  HRESULT SetUserVar(int, const Variant& value) override {
    hostValue = VariantHolder(value);
    return S_OK;
  }
  std::string ModuleClassName() const override { return "TShape"; }
  const vcl::TClass* ModuleClass() const override { return &TShape::staticClass(); }
  VariantHolder hostValue = num(42);
};

int32_t twice(int32_t x) { return 2 * x; }

TEST_F(WrapperTest, RunnerWrapperAnswersBuiltinsHostVariablesAndTheModuleClass) {
  RegisterRunnerFunction(fakeRunnerClass(), "Twice", &twice);
  FakeRunner runner;
  ComPtr<IDispatch> own = TQzompWrapper::createRunnerWrapper(&runner);
  EXPECT_EQ(get(own.get(), "twice", {num(4)}), "int:8");
  EXPECT_EQ(get(own.get(), "HostVar"), "int:42");
  EXPECT_EQ(put(own.get(), "HostVar", {str("set")}), S_OK);
  EXPECT_EQ(show(runner.hostValue.get()), "str:set");
  VariantHolder cls;
  ASSERT_EQ(invoke(own.get(), "tshape", DISPATCH_PROPERTYGET, {}, cls), S_OK);
  EXPECT_EQ(ObjectOf(cls->pdispVal), &TShape::staticClass());
  EXPECT_EQ(get(own.get(), "WidthOf"), "hr:80020006");  // library routines are the library's
  EXPECT_EQ(get(LibraryWrapper(), "Twice"), "hr:80020006");

  // This read makes HostVar the remembered name again after WidthOf. With the runner detached the
  // lookup still succeeds from memory, and the call must then fail instead of reaching for the
  // runner.
  EXPECT_EQ(get(own.get(), "HostVar"), "str:set");
  static_cast<TQzompWrapper*>(own.get())->detachRunner();
  EXPECT_EQ(get(own.get(), "HostVar"), "hr:80020003");  // a cached id after the runner went
}

TEST_F(WrapperTest, ModuleWrapperActsOnTheInstanceWhoseEventRuns) {
  TShape module(nullptr), otherInstance(nullptr);
  TSquare otherClass(nullptr);
  module.Width = 1;
  otherInstance.Width = 2;
  otherClass.Width = 3;
  ComPtr<IDispatch> d = ModuleDispatch(&module);
  EXPECT_NE(d.get(), of(&module).get());  // a module wrapper is a wrapper of its own kind
  EXPECT_EQ(ModuleDispatch(&module).get(), d.get());
  EXPECT_EQ(get(d.get(), "Width"), "int:1");
  // An instance of the module's own class takes its place, so Width reads 2. A TSquare is another
  // class, though derived from TShape, and the module answers with 1.
  CurrentInstance() = &otherInstance;
  EXPECT_EQ(get(d.get(), "Width"), "int:2");
  CurrentInstance() = &otherClass;  // another class: the module itself
  EXPECT_EQ(get(d.get(), "Width"), "int:1");
  CurrentInstance() = &otherInstance;
  {
    TShape shortLived(nullptr);
    ComPtr<IDispatch> w = of(&shortLived);
    // The pointer is still set when the block ends and shortLived is destroyed, so the destruction
    // must clear it.
    CurrentInstance() = &shortLived;
  }
  EXPECT_EQ(CurrentInstance(), nullptr);  // cleared when the instance went
}

TEST_F(WrapperTest, ScripterRoutines) {
  IDispatch* library = LibraryWrapper();
  // The set is a mask: 8 has only bit 3, so 3 is in it and 2 is not. 32 is outside the range even
  // with all bits set; it must not wrap to bit 0.
  EXPECT_EQ(get(library, "InSet", {num(3), num(8)}), "bool:true");
  EXPECT_EQ(get(library, "InSet", {num(2), num(8)}), "bool:false");
  EXPECT_EQ(get(library, "InSet", {num(32), num(-1)}), "bool:false");
  // Codes up to 255 make a set of characters: an integer while all are below 32, else
  // the array of the codes; other elements keep the 32-bit set with its wrap.
  EXPECT_EQ(get(library, "MkSet", {num(0), num(3)}), "int:9");
  // 8204 is 8192 for an array plus 12 for variant elements.
  EXPECT_EQ(get(library, "MkSet", {num(0), num(3), num(35)}), "kind:8204");
  // 300 wraps to bit 12, as 300 mod 32 is 12: 1 + 8 + 4096 gives 4105. In the same way -1 wraps to
  // bit 31, which gives the smallest 32-bit integer.
  EXPECT_EQ(get(library, "MkSet", {num(0), num(3), num(300)}), "int:4105");
  EXPECT_EQ(get(library, "MkSet", {num(-1)}), "int:" + std::to_string(int32_t(0x80000000)));
  EXPECT_EQ(get(library, "Chr", {num(65)}), "str:A");
  EXPECT_EQ(get(library, "LoadLibrary", {num(0)}), "int64:0");
  // A number that LoadLibrary did not give out is refused, as is a handle already closed.
  EXPECT_EQ(get(library, "FreeLibrary", {VariantHolder::adopt(Variant::fromInt64(0x1234))}), "bool:false");
  VariantHolder handle;
  ASSERT_EQ(invoke(library, "LoadLibrary", DISPATCH_METHOD, {str("libm.so.6")}, handle), S_OK);
  ASSERT_NE(handle->llVal, 0);
  EXPECT_EQ(get(library, "FreeLibrary", {handle}), "bool:true");
  EXPECT_EQ(get(library, "FreeLibrary", {handle}), "bool:false");  // closed once only
}

}  // namespace
}  // namespace script_component
