// Class-information records: a class's name, parent, published properties (events
// included) and published methods, the accessors behind each property, and the list of
// classes known by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/automation/variant.h"
#include "platform/vcl/type_info.h"

namespace vcl {

// How a published property's value travels; decided by the kind of its type.
enum class TPropAccess : uint8_t { Ordinal, Float, String, Object, Method, Variant };

// The default of a property that has none: it is always written.
inline constexpr int64_t kNoDefault = INT64_MIN;

// One published property. Only the getter/setter pair of its Access is set; a nil setter
// makes the property read-only.
struct TPropInfo {
  const TTypeInfo* PropType = nullptr;
  const char* Name = "";
  TPropAccess Access = TPropAccess::Ordinal;
  int64_t (*GetOrd)(const TObject*) = nullptr;
  void (*SetOrd)(TObject*, int64_t) = nullptr;
  double (*GetFloat)(const TObject*) = nullptr;
  void (*SetFloat)(TObject*, double) = nullptr;
  std::string (*GetStr)(const TObject*) = nullptr;  // UTF-8
  void (*SetStr)(TObject*, std::string_view) = nullptr;
  TObject* (*GetObj)(const TObject*) = nullptr;
  void (*SetObj)(TObject*, TObject*) = nullptr;
  TMethod (*GetMethod)(const TObject*) = nullptr;
  void (*SetMethod)(TObject*, TMethod) = nullptr;
  automation::VariantHolder (*GetVariant)(const TObject*) = nullptr;
  void (*SetVariant)(TObject*, const automation::Variant&) = nullptr;
  // An ordinal property holding its default is not written to a form file.
  int64_t Default = kNoDefault;
  // A property that is not stored is never written to a form file.
  bool Stored = true;
  // Whether this instance's value is written, when that depends on the instance (a font
  // taken from the parent is not); nil: as Stored says.
  bool (*IsStored)(const TObject*) = nullptr;

  bool isReadOnly() const noexcept;
  bool isStoredIn(const TObject* instance) const { return Stored && (!IsStored || IsStored(instance)); }
  bool isBoolean() const noexcept;
};

struct TPublishedMethod {
  const char* Name;
  void* Code;
};

// How a script value names an object and how an object becomes a script value. The caller of
// a public method supplies both: the wrappers that stand for objects live above this library.
struct TObjectValues {
  TObject* (*ToObject)(const automation::Variant& value);  // nil for anything but an object
  void (*FromObject)(automation::Variant& value, TObject* object);
};

// A public method scripts call by name: its parameter count and a typed adapter that takes
// the arguments as variants in dispatch order (the last argument first) and stores the
// result, cleared beforehand, into a variant. Made by publicMethod (public_methods.h).
struct TPublicMethod {
  const char* Name;
  int32_t ParamCount;
  void (*Call)(TObject* self, automation::Variant* args, automation::Variant& result, const TObjectValues& objects);
};

// A slot of a class's virtual method table (byte offset) or dynamic method table (index).
struct TMethodSlot {
  int32_t Slot;
  void* Code;
};

struct TClass {
  TClass(const char* name, const TClass* parent, TObject* (*factory)(),
         std::vector<TPropInfo> properties = {}, std::vector<TPublishedMethod> methods = {},
         std::vector<TMethodSlot> virtualMethods = {}, std::vector<TMethodSlot> dynamicMethods = {},
         std::vector<TPublicMethod> publicMethods = {});
  // A class with public methods and no published or virtual ones.
  TClass(const char* name, const TClass* parent, TObject* (*factory)(), std::vector<TPropInfo> properties,
         std::vector<TPublicMethod> publicMethods);
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const char* ClassName;
  const TClass* ClassParent;
  TTypeInfo TypeInfo;                    // kind tkClass, pointing back here
  TObject* (*NewInstance)();             // a default-constructed instance, or nil
  // Instead of NewInstance, for a class made at run time: the instance learns its class.
  TObject* (*NewInstanceOf)(const TClass& cls) = nullptr;
  std::vector<TPropInfo> Properties;     // this class's own, in declaration order
  std::vector<TPublishedMethod> Methods;
  std::vector<TMethodSlot> VirtualMethods;
  std::vector<TMethodSlot> DynamicMethods;
  std::vector<TPublicMethod> PublicMethods;  // this class's own; scripts reach them by name

  bool InheritsFrom(const TClass* ancestor) const noexcept;
  // A new default instance, through NewInstanceOf or NewInstance; nil without either.
  TObject* CreateInstance() const;
  // Searched from this class up through its ancestors; names compared without case.
  const TPropInfo* FindProperty(std::string_view name) const noexcept;
  bool OwnsProperty(const TPropInfo* info) const noexcept;  // here or in an ancestor
  void* MethodAddress(std::string_view name) const noexcept;
  // The name under which code is published here or in an ancestor, or nil.
  const char* MethodName(const void* code) const noexcept;
  // Searched like FindProperty; the most derived class's entry wins.
  const TPublicMethod* FindPublicMethod(std::string_view name) const noexcept;
  bool OwnsPublicMethod(const TPublicMethod* method) const noexcept;  // here or in an ancestor
  void* VirtualMethod(int32_t offset) const noexcept;
  void* DynamicMethod(int32_t index) const noexcept;
  // Every published property, the root class's first, in declaration order.
  std::vector<const TPropInfo*> AllProperties() const;
};

// The classes findable by name, as the streaming system and scripts need them.
void RegisterClass(const TClass& cls);
void UnRegisterClass(const TClass& cls);
const TClass* GetClass(std::string_view name) noexcept;  // nil when unknown
// Unregisters every class whose record lies in the module loaded at Module (its base address).
void UnRegisterModuleClasses(uintptr_t Module);
// The class group the streaming system works in (-1: none); nothing here depends on it.
int32_t CurrentGroup() noexcept;
void SetCurrentGroup(int32_t Group) noexcept;

// Whether instance is not nil and of class cls or a descendant.
bool objectInheritsFrom(const TObject* instance, const TClass* cls) noexcept;

// The published property Name of an instance (searched through its class), or nil.
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) noexcept;

namespace detail {
template <class T>
struct MemberValue;
template <class C, class T>
struct MemberValue<T C::*> {
  using Class = C;
  using Type = std::remove_cvref_t<T>;
};
template <class C, class T>
struct MemberValue<T (C::*)() const> {
  using Class = C;
  using Type = std::remove_cvref_t<T>;
};
template <class C, class T>
struct MemberValue<T (C::*)() const noexcept> {
  using Class = C;
  using Type = std::remove_cvref_t<T>;
};
template <class C, class T>
struct MemberValue<void (C::*)(T)> {
  using Class = C;
  using Type = std::remove_cvref_t<T>;
};

template <auto Get, class C, class T>
T readMember(const TObject* o) {
  const C* self = static_cast<const C*>(o);
  if constexpr (std::is_member_object_pointer_v<decltype(Get)>)
    return self->*Get;
  else
    return (self->*Get)();
}
template <auto Set, class C, class T>
void writeMember(TObject* o, T value) {
  C* self = static_cast<C*>(o);
  if constexpr (std::is_member_object_pointer_v<decltype(Set)>)
    self->*Set = std::move(value);
  else
    (self->*Set)(std::move(value));
}
}  // namespace detail

// A published property over a reader `T(const TObject*)` and a writer `void(TObject*, T)`
// (nullptr for read-only), both constant function pointers or captureless lambdas.
template <class T, auto Read, auto Write = nullptr>
TPropInfo accessorProperty(const char* name, int64_t defaultValue = kNoDefault) {
  constexpr bool writable = !std::is_null_pointer_v<decltype(Write)>;
  TPropInfo p;
  p.Name = name;
  p.Default = defaultValue;
  if constexpr (std::is_same_v<T, std::string>) {
    p.Access = TPropAccess::String;
    p.PropType = typeInfoOf<automation::AnsiString>();
    p.GetStr = [](const TObject* o) { return std::string(Read(o)); };
    if constexpr (writable) p.SetStr = [](TObject* o, std::string_view v) { Write(o, T(v)); };
  } else if constexpr (std::is_floating_point_v<T>) {
    p.Access = TPropAccess::Float;
    p.PropType = typeInfoOf<T>();
    p.GetFloat = [](const TObject* o) { return static_cast<double>(Read(o)); };
    if constexpr (writable) p.SetFloat = [](TObject* o, double v) { Write(o, static_cast<T>(v)); };
  } else if constexpr (IsObjectPointer<T>::value) {
    p.Access = TPropAccess::Object;
    p.PropType = typeInfoOf<T>();
    p.GetObj = [](const TObject* o) -> TObject* { return Read(o); };
    if constexpr (writable)
      p.SetObj = [](TObject* o, TObject* v) {
        using Target = std::remove_pointer_t<T>;
        // Only an instance of the property's class may be stored; anything else clears it.
        Write(o, objectInheritsFrom(v, &Target::staticClass()) ? static_cast<T>(v) : nullptr);
      };
  } else if constexpr (std::is_base_of_v<TMethod, T>) {
    // An event: its type information names its event type.
    p.Access = TPropAccess::Method;
    p.PropType = typeInfoOf<T>();
    p.GetMethod = [](const TObject* o) { return static_cast<TMethod>(Read(o)); };
    if constexpr (writable) p.SetMethod = [](TObject* o, TMethod v) { Write(o, T(v)); };
  } else if constexpr (std::is_same_v<T, automation::VariantHolder>) {
    p.Access = TPropAccess::Variant;
    p.PropType = typeInfoOf<automation::Variant>();
    p.GetVariant = [](const TObject* o) { return automation::VariantHolder(Read(o)); };
    if constexpr (writable)
      p.SetVariant = [](TObject* o, const automation::Variant& v) { Write(o, automation::VariantHolder(v)); };
  } else if constexpr (IsSet<T>::value) {
    p.Access = TPropAccess::Ordinal;
    p.PropType = typeInfoOf<T>();
    p.GetOrd = [](const TObject* o) { return static_cast<int64_t>(Read(o).Bits); };
    if constexpr (writable) p.SetOrd = [](TObject* o, int64_t v) { Write(o, T::fromBits(static_cast<uint32_t>(v))); };
  } else {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "no published form for this type");
    p.Access = TPropAccess::Ordinal;
    p.PropType = typeInfoOf<T>();
    p.GetOrd = [](const TObject* o) { return static_cast<int64_t>(Read(o)); };
    if constexpr (writable) p.SetOrd = [](TObject* o, int64_t v) { Write(o, static_cast<T>(v)); };
  }
  return p;
}

// A published property read through Get (a field or a const member function) and written
// through Set (a field, a member function taking the value, or nullptr for read-only).
template <auto Get, auto Set = nullptr>
TPropInfo publishedProperty(const char* name, int64_t defaultValue = kNoDefault) {
  using C = typename detail::MemberValue<decltype(Get)>::Class;
  using T = typename detail::MemberValue<decltype(Get)>::Type;
  if constexpr (std::is_null_pointer_v<decltype(Set)>)
    return accessorProperty<T, &detail::readMember<Get, C, T>>(name, defaultValue);
  else
    return accessorProperty<T, &detail::readMember<Get, C, T>, &detail::writeMember<Set, C, T>>(name, defaultValue);
}

// Prop, read but never written (another property holds its value).
inline TPropInfo notStored(TPropInfo Prop) {
  Prop.Stored = false;
  return Prop;
}

// Prop, written only for the instances whose Pred (a const member function) says so.
template <auto Pred>
TPropInfo storedWhen(TPropInfo Prop) {
  using C = typename detail::MemberValue<decltype(Pred)>::Class;
  Prop.IsStored = [](const TObject* o) { return (static_cast<const C*>(o)->*Pred)(); };
  return Prop;
}

}  // namespace vcl
