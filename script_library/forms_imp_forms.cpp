// FORMS_imp's forms: scrolling controls, scroll boxes, forms, data modules and the designer,
// with their class routines, methods and properties.
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "script_library/forms_imp_groups.h"
#include "script_library/member_adapters.h"

namespace script_library::forms {

namespace {

using automation::AnsiString;
using automation::Variant;
using script_component::ckConstructor;
using script_component::ckMethod;
using vcl::TClass;
using vcl::TComponent;
using vcl::TControl;
using vcl::TCustomForm;
using vcl::TDataModule;
using vcl::TDesigner;
using vcl::TForm;
using vcl::TObject;
using vcl::TWinControl;

// A new instance of the class the script names (a form or data module class), owned by
// owner when there is one.
template <class Base>
Base* createNew(const TClass* cls, TComponent* owner, Base* (*plain)(TComponent*)) {
  // The plain maker serves when the script names no class, Base itself, TForm, or a class without
  // a NewInstance function. The TForm test holds for both instantiations, so asking for a data
  // module by the class TForm also ends in plain(owner).
  if (!cls || cls == &Base::staticClass() || cls == &TForm::staticClass() || !cls->NewInstance) return plain(owner);
  TObject* made = cls->NewInstance();
  // NewInstance returns only a TObject, so the cast checks that the class really descends from
  // Base. It gives null for a foreign class and also when nothing was made.
  auto* instance = dynamic_cast<Base*>(made);
  if (!instance) {
    // No owner was given to this object, so it would leak if it were not deleted before the
    // fallback; deleting null does nothing.
    delete made;
    return plain(owner);
  }
  // Unlike plain, NewInstance takes no owner, so the link is made here, once the object is known
  // to be a Base. Without an owner the instance is left for its user to free.
  if (owner) owner->InsertComponent(instance);
  return instance;
}
TCustomForm* CreateNewForm(const TClass* cls, TComponent* owner) {
  return createNew<TCustomForm>(cls, owner, &TCustomForm::CreateNew);
}
// The same choice with TDataModule as Base. For example, a form class other than TForm that has a
// NewInstance is made, fails the cast, is deleted, and a plain data module comes back instead.
TDataModule* CreateNewDataModule(const TClass* cls, TComponent* owner) {
  return createNew<TDataModule>(cls, owner, &TDataModule::CreateNew);
}

// What the class library keeps protected for the form's own use.
struct ControlResize : TControl {
  using TControl::Resize;
};
// The using-declaration only opens access: &ControlResize::Resize still has the type of a TControl
// member, so it can be applied to any TControl without casting the object to ControlResize.
void Resize(TControl* self) { (self->*&ControlResize::Resize)(); }

// The form's image would be drawn on a canvas, which forms do not have here.
TObject* GetFormImage(TCustomForm*) { return nullptr; }
// No window messages reach the controls here.
bool WantChildKey(TCustomForm*, TControl*, Variant) { return false; }
bool IsDesignMsg(TDesigner*, TControl*, Variant) { return false; }
// The script passes the operation as a number. Comparing with zero first keeps the cast within two
// values: 0 stays 0, while 1, 5 or -1 all become 1.
void DesignerNotification(TDesigner* self, TComponent* component, int32_t operation) {
  self->Notification(component, static_cast<vcl::TOperation>(operation != 0));
}
// The script side passes AnsiString and the member is given views, so the names are borrowed for
// the length of this call.
void ValidateRename(TDesigner* self, TComponent* component, const AnsiString& curName, const AnsiString& newName) {
  self->ValidateRename(component, curName.view(), newName.view());
}
void DefocusControl(TCustomForm* self, TWinControl* control, bool removing) { self->DefocusControl(control, removing); }

}  // namespace

// Both go in as constructors, so the class named by the script arrives as the first argument,
// where a method gets its object. This belongs to the class routine step: called after event
// types, classes or anything later, the unit throws.
void registerFormClassRoutines(LibraryUnit& unit) {
  unit.classRoutine(TCustomForm::staticClass(), "CreateNew", ckConstructor, &CreateNewForm);
  unit.classRoutine(TDataModule::staticClass(), "CreateNew", ckConstructor, &CreateNewDataModule);
}

// Two forms of registration are mixed here. objectMethod takes the member itself, while
// classRoutine with ckMethod takes a free function whose first parameter is the object, used where
// an adapter or a fixed answer stands in for the member. Neither adds to the unit's lists, as
// these entries go with their class.
void registerFormMethods(LibraryUnit& unit) {
  const TClass& scrolling = vcl::TScrollingWinControl::staticClass();
  unit.objectMethod<&vcl::TScrollingWinControl::DisableAutoRange>(scrolling, "DisableAutoRange");
  unit.objectMethod<&vcl::TScrollingWinControl::EnableAutoRange>(scrolling, "EnableAutoRange");
  unit.objectMethod<&vcl::TScrollingWinControl::ScrollInView>(scrolling, "ScrollInView");
  // The adapter takes a TControl, so the one function serves scroll boxes here and forms below.
  unit.classRoutine(vcl::TScrollBox::staticClass(), "Resize", ckMethod, &Resize);

  const TClass& form = TCustomForm::staticClass();
  unit.objectMethod<&TCustomForm::Activate>(form, "Activate");
  unit.objectMethod<&TCustomForm::ActiveChanged>(form, "ActiveChanged");
  unit.objectMethod<&TCustomForm::Close>(form, "Close");
  unit.objectMethod<&TCustomForm::CloseQuery>(form, "CloseQuery");
  unit.objectMethod<&TCustomForm::Deactivate>(form, "Deactivate");
  unit.classRoutine(form, "DefocusControl", ckMethod, &DefocusControl);
  unit.objectMethod<&TCustomForm::DoHide>(form, "DoHide");
  unit.objectMethod<&TCustomForm::DoShow>(form, "DoShow");
  unit.objectMethod<&TCustomForm::FocusControl>(form, "FocusControl");
  unit.classRoutine(form, "GetFormImage", ckMethod, &GetFormImage);
  unit.objectMethod<&TCustomForm::Hide>(form, "Hide");
  unit.objectMethod<&TCustomForm::Paint>(form, "Paint");
  unit.objectMethod<&TCustomForm::Print>(form, "Print");
  unit.objectMethod<&TCustomForm::Release>(form, "Release");
  unit.classRoutine(form, "Resize", ckMethod, &Resize);
  unit.objectMethod<&TCustomForm::SendCancelMode>(form, "SendCancelMode");
  unit.objectMethod<&TCustomForm::SetFocusedControl>(form, "SetFocusedControl");
  unit.objectMethod<&TCustomForm::Show>(form, "Show");
  unit.objectMethod<&TCustomForm::ShowModal>(form, "ShowModal");
  unit.classRoutine(form, "WantChildKey", ckMethod, &WantChildKey);

  // These are registered for TForm and not for TCustomForm, so they belong to the narrower class,
  // like the MDI properties further down.
  const TClass& plainForm = TForm::staticClass();
  unit.objectMethod<&TForm::ArrangeIcons>(plainForm, "ArrangeIcons");
  unit.objectMethod<&TForm::Cascade>(plainForm, "Cascade");
  unit.objectMethod<&TForm::Next>(plainForm, "Next");
  unit.objectMethod<&TForm::Previous>(plainForm, "Previous");
  unit.objectMethod<&TForm::Tile>(plainForm, "Tile");

  // Modified and PaintGrid are bound directly; the other three go through the free functions
  // above, which convert the arguments or give a fixed answer.
  const TClass& designer = TDesigner::staticClass();
  unit.classRoutine(designer, "IsDesignMsg", ckMethod, &IsDesignMsg);
  unit.objectMethod<&TDesigner::Modified>(designer, "Modified");
  unit.classRoutine(designer, "Notification", ckMethod, &DesignerNotification);
  unit.objectMethod<&TDesigner::PaintGrid>(designer, "PaintGrid");
  unit.classRoutine(designer, "ValidateRename", ckMethod, &ValidateRename);
}

namespace {

// Members with no meaning here: no form is designed, no OLE object or drop target is
// attached, and forms draw on no canvas. They read as nothing, and a value written is
// dropped.
void readNothing(TObject*, Variant*, Variant& result) { result = Variant::null(); }
// For a property read as a Boolean, where null would not be a truth value.
void readFalse(TObject*, Variant*, Variant& result) { result = Variant::fromBool(false); }
// The value is not even converted, so a script may assign anything without an error. This differs
// from a nil writer, which makes the property read-only.
void writeNothing(TObject*, Variant*, const script_component::TPropertyInfo&) {}

}  // namespace

// Runs in the properties step, after the constants and before the variables. The property template
// builds the read and write procedures from the members given; the members without meaning here
// pass their procedures to the unit directly.
void registerFormProperties(LibraryUnit& unit) {
  using members::indexedProperty;
  using members::property;
  const TClass& bar = vcl::TControlScrollBar::staticClass();
  // With one template argument the setter stays nil, so the property is read-only.
  property<&vcl::TControlScrollBar::Kind>(unit, bar, "Kind");
  property<&vcl::TControlScrollBar::ScrollPos>(unit, bar, "ScrollPos");

  const TClass& form = TCustomForm::staticClass();
  property<&TCustomForm::Active>(unit, form, "Active");
  // With two arguments, a write converts the script's value to the setter's parameter type before
  // the setter is called, so a value that cannot be converted raises an error and leaves the form
  // untouched.
  property<&TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>(unit, form, "ActiveControl");
  unit.property(form, "ActiveOleControl", &readNothing, &writeNothing);
  // Read-only through the nil writer, while ActiveOleControl, Designer and OleFormObject also read
  // as null but accept and drop a value.
  unit.property(form, "Canvas", &readNothing, nullptr);
  property<&TCustomForm::Caption, &TCustomForm::SetCaption>(unit, form, "Caption");
  property<&TCustomForm::Color, &TCustomForm::SetColor>(unit, form, "Color");
  unit.property(form, "Designer", &readNothing, &writeNothing);
  unit.property(form, "DropTarget", &readFalse, &writeNothing);
  property<&TCustomForm::Font, &TCustomForm::SetFont>(unit, form, "Font");
  property<&TCustomForm::HelpFile, &TCustomForm::SetHelpFile>(unit, form, "HelpFile");
  property<&TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview>(unit, form, "KeyPreview");
  property<&TCustomForm::Menu, &TCustomForm::SetMenu>(unit, form, "Menu");
  property<&TCustomForm::ModalResult, &TCustomForm::SetModalResult>(unit, form, "ModalResult");
  unit.property(form, "OleFormObject", &readNothing, &writeNothing);
  property<&TCustomForm::WindowState, &TCustomForm::SetWindowState>(unit, form, "WindowState");

  const TClass& plainForm = TForm::staticClass();
  property<&TForm::ActiveMDIChild>(unit, plainForm, "ActiveMDIChild");
  property<&TForm::ClientHandle>(unit, plainForm, "ClientHandle");
  property<&TForm::MDIChildCount>(unit, plainForm, "MDIChildCount");
  // Takes one index, converted to a 32-bit integer and handed to MDIChildren as it is; no range is
  // checked on the way. It is read-only and not the default property.
  indexedProperty<&TForm::MDIChildren>(unit, plainForm, "MDIChildren");
  // The same field is given twice, so a write assigns it directly and no setter runs. The data
  // module and designer properties below work the same way.
  property<&TForm::TileMode, &TForm::TileMode>(unit, plainForm, "TileMode");

  const TClass& module = TDataModule::staticClass();
  property<&TDataModule::DesignOffset, &TDataModule::DesignOffset>(unit, module, "DesignOffset");
  property<&TDataModule::DesignSize, &TDataModule::DesignSize>(unit, module, "DesignSize");

  const TClass& designer = TDesigner::staticClass();
  property<&TDesigner::Form, &TDesigner::Form>(unit, designer, "Form");
  property<&TDesigner::IsControl, &TDesigner::IsControl>(unit, designer, "IsControl");
}

}  // namespace script_library::forms
