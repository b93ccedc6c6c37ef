// Classes_imp's TComponent members.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"
#include "script_library/classes_imp_groups.h"
#include "script_library/member_adapters.h"

namespace script_library::classes {

using namespace members;

namespace {

using namespace vcl;
using automation::Variant;
using script_component::ckClassMethod;
using script_component::ckConstructor;
using script_component::ckMethod;

// A component of the class the constructor is called on, owned by Owner when given.
TComponent* createComponent(const TClass* cls, TComponent* owner) {
  // Refuses a missing class, a class without an instance maker and a class that is no component.
  // The last test is what makes the downcast below valid.
  if (!cls || !cls->NewInstance || !cls->InheritsFrom(&TComponent::staticClass()))
    throw rtl::EAbstractError(std::string(rtl::messageText(rtl::Msg::SAbstractError)));
  // The instance comes from the class the script named, so a derived class yields an object of
  // that derived class.
  auto* made = static_cast<TComponent*>(cls->NewInstance());
  if (owner) {
    // If the owner refuses the component, nobody else holds it yet, so it is deleted here before
    // the error goes on. Without an owner the caller is responsible for the object.
    try {
      owner->InsertComponent(made);
    } catch (...) {
      delete made;
      throw;
    }
  }
  return made;
}

// The class argument is required by the calling form of class methods and is not used; the call
// goes to a static member.
void updateRegistry(const TClass*, bool doRegister, const AnsiString& classId, const AnsiString& progId) {
  TComponent::UpdateRegistry(doRegister, classId.view(), progId.view());
}

void notification(TComponent* self, TComponent* component, int32_t operation) {
  // The operation arrives as a plain number, so it is checked before it is cast. Values below 0 or
  // above opRemove raise ERangeError, and Notification is not called.
  if (operation < 0 || operation > static_cast<int32_t>(TOperation::opRemove))
    throw rtl::ERangeError(std::string(rtl::messageText(rtl::Msg::SRangeError)));
  self->Notification(component, static_cast<TOperation>(operation));
}
void setChildOrder(TComponent* self, TComponent* child, int32_t order) { self->SetChildOrder(child, order); }
// This wrapper and the next turn the script's string into a view that is valid for the length of
// the call.
void setName(TComponent* self, const AnsiString& name) { self->SetName(name.view()); }
TComponent* findComponent(TComponent* self, const AnsiString& name) { return self->FindComponent(name.view()); }

// The index is args[0], possibly a reference to a script variable, hence the dereference. It goes
// on to Components as given.
void readComponents(TObject* o, Variant* args, Variant& r) {
  r = toScript(instanceOf<TComponent>(o).Components(script_component::ordinalOf(automation::variantDeref(args[0]), true)));
}
// Reads as an empty value for every component. The instanceOf call is made for its effect alone,
// and its result is dropped.
void readComObject(TObject* o, Variant*, Variant& r) {
  instanceOf<TComponent>(o);
  r = Variant::empty();
}
void readVCLComObject(TObject* o, Variant*, Variant& r) { r = toScript(instanceOf<TComponent>(o).VCLComObject); }
// Stores the raw pointer in the field as it comes; no reference is counted and nothing is released
// here.
void writeVCLComObject(TObject* o, Variant* args, const script_component::TPropertyInfo&) {
  instanceOf<TComponent>(o).VCLComObject = fromScript<void*>(args[0]);
}

}  // namespace

// Members whose types the adapters can handle are registered with method. The others use the
// functions above, which convert names and the operation number by hand or build the object.
void registerComponentMethods(LibraryUnit& unit) {
  const TClass& component = TComponent::staticClass();
  // A constructor and a class method receive the class as their first argument, where an ordinary
  // method receives the object.
  unit.classRoutine(component, "Create", ckConstructor, &createComponent);
  unit.classRoutine(component, "UpdateRegistry", ckClassMethod, &updateRegistry);
  method<&TComponent::DestroyComponents>(unit, component, "DestroyComponents");
  method<&TComponent::Destroying>(unit, component, "Destroying");
  unit.classRoutine(component, "FindComponent", ckMethod, &findComponent);
  method<&TComponent::FreeNotification>(unit, component, "FreeNotification");
  method<&TComponent::FreeOnRelease>(unit, component, "FreeOnRelease");
  method<&TComponent::GetChildOwner>(unit, component, "GetChildOwner");
  method<&TComponent::GetChildParent>(unit, component, "GetChildParent");
  method<&TComponent::GetParentComponent>(unit, component, "GetParentComponent");
  method<&TComponent::HasParent>(unit, component, "HasParent");
  method<&TComponent::InsertComponent>(unit, component, "InsertComponent");
  method<&TComponent::RemoveComponent>(unit, component, "RemoveComponent");
  method<&TComponent::Loaded>(unit, component, "Loaded");
  unit.classRoutine(component, "Notification", ckMethod, &notification);
  method<&TComponent::ReadState>(unit, component, "ReadState");
  method<&TComponent::WriteState>(unit, component, "WriteState");
  unit.classRoutine(component, "SetName", ckMethod, &setName);
  unit.classRoutine(component, "SetChildOrder", ckMethod, &setChildOrder);
  method<&TComponent::SetParentComponent>(unit, component, "SetParentComponent");
  method<&TComponent::Updating>(unit, component, "Updating");
  method<&TComponent::Updated>(unit, component, "Updated");
  method<&TComponent::ValidateRename>(unit, component, "ValidateRename");
  method<&TComponent::ValidateContainer>(unit, component, "ValidateContainer");
  method<&TComponent::ValidateInsert>(unit, component, "ValidateInsert");
}

void registerComponentProperties(LibraryUnit& unit) {
  const TClass& component = TComponent::staticClass();
  // The null writer makes the array read-only; ComObject below is read-only in the same way.
  unit.arrayProperty(component, "Components", 1, &readComponents, nullptr, false);
  property<&TComponent::ComponentCount>(unit, component, "ComponentCount");
  property<&TComponent::ComponentIndex, &TComponent::SetComponentIndex>(unit, component, "ComponentIndex");
  property<&TComponent::ComponentState>(unit, component, "ComponentState");
  property<&TComponent::ComponentStyle>(unit, component, "ComponentStyle");
  unit.property(component, "ComObject", &readComObject, nullptr);
  // DesignInfo is a data member without accessor functions, so two small lambdas read and write it
  // directly. They capture nothing, which lets them serve as plain function pointers.
  unit.property(
      component, "DesignInfo", [](TObject* o, Variant*, Variant& r) { r = toScript(instanceOf<TComponent>(o).DesignInfo); },
      [](TObject* o, Variant* args, const script_component::TPropertyInfo&) {
        instanceOf<TComponent>(o).DesignInfo = fromScript<int32_t>(args[0]);
      });
  property<&TComponent::Owner>(unit, component, "Owner");
  unit.property(component, "VCLComObject", &readVCLComObject, &writeVCLComObject);
}

}  // namespace script_library::classes
