// The registration records: how a native routine, property, variable, constant, class and
// event type is described to scripts, and the type ids that name parameter types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"
#include "platform/vcl/object.h"

namespace script_component {

using automation::Variant;

// A parameter or result type: the address of a type-information record, or a small number.
using TypeId = intptr_t;
constexpr TypeId kTypePChar = 1;
constexpr TypeId kTypePWideChar = 2;
constexpr TypeId kTypeReal48 = 3;
constexpr TypeId kTypeUntyped = 4;
constexpr TypeId kTypeConstArray = 5;
constexpr TypeId kTypePointer = 6;
constexpr TypeId kTypeCharSet = 7;  // a set of the 8-bit characters (CharSet)
constexpr TypeId kOpenArrayFirst = 1000;
constexpr TypeId kOpenArrayLast = 32999;
inline TypeId typeIdOf(const vcl::TTypeInfo* info) noexcept { return reinterpret_cast<TypeId>(info); }

enum TCallKind : uint8_t {
  ckRoutine = 0, ckMethod = 1, ckClassMethod = 2, ckConstructor = 3, ckDestructor = 4,
  ckRawRoutine = 5, ckRawMethod = 6
};
enum TCallConv : uint8_t { ccRegister = 0, ccPascal = 1, ccCdecl = 2, ccStdcall = 3, ccSafecall = 4 };

// Parameter flags of a method type.
enum : uint8_t { pfVar = 1, pfConst = 2, pfArray = 4, pfAddress = 8, pfReference = 16, pfOut = 32 };

enum class TMethodKind : uint8_t { mkProcedure, mkFunction, mkConstructor, mkDestructor };

struct TParamData {
  uint8_t Flags;
  const char* Name;      // p0, p1, ...
  const char* TypeName;
};

// The type data of a method type: its kind and parameters (Self not counted).
struct TMethodTypeData {
  TMethodKind MethodKind;
  std::span<const TParamData> Params;
};

// What the registry knows of Self when it calls a member: an object, or a class.
struct TSelfRef {
  vcl::TObject* Object = nullptr;
  const vcl::TClass* Class = nullptr;
  static TSelfRef of(vcl::TObject* o) noexcept { return {o, o ? o->ClassType() : nullptr}; }
  static TSelfRef ofClass(const vcl::TClass* c) noexcept { return {nullptr, c}; }
};

struct TTypeHandler;
struct TMethodInfo;

// Calls a typed routine: Self (for members), the parameter slots of the argument buffer,
// and the slot the result is constructed in. Generated from the routine's C++ signature.
using NativeInvoker = void (*)(const TMethodInfo& info, void* code, TSelfRef self,
                               std::byte* slots, void* result);
// The native forms of raw routines and raw methods: the argument variants unchanged, in
// dispatch order; the result is handed to the caller.
using RawRoutine = Variant (*)(int32_t argCount, Variant* args);
using RawMethod = Variant (*)(TSelfRef self, int32_t argCount, Variant* args);

// A routine as a registration names it: its code (an address, or a virtual method table
// offset or dynamic index), how to call it, and its parameter and result types.
struct TNativeRoutine {
  intptr_t Code = 0;
  NativeInvoker Invoker = nullptr;   // nil for raw routines
  std::span<const TypeId> Types;     // parameters, then the result for functions
  const TMethodTypeData* MethodType = nullptr;
};

struct TParamDescriptor {
  uint32_t Size = 0;        // bytes of the native value
  uint32_t Offset = 0;      // of its slot in the argument buffer
  bool InRegister = false;  // would travel in one register word (two for arrays)
  uint8_t Flags = 0;
  uint16_t Reserved = 0;
  TypeId Type = 0;
  const TTypeHandler* Handler = nullptr;  // nil for a type without handler
};

struct TMethodInfo {
  int32_t ParamCount = 0;
  intptr_t Code = 0;
  TypeId ResultType = 0;
  int32_t ArgBufferSize = 0;
  std::vector<TParamDescriptor> Params;
  const TMethodTypeData* MethodType = nullptr;
  TCallKind CallKind = ckRoutine;
  TCallConv CallConv = ccRegister;
  bool IsMember = false;
  bool IsVirtual = false;
  bool IsDynamic = false;
  NativeInvoker Invoker = nullptr;
  const TTypeHandler* ResultHandler = nullptr;
  uint32_t ResultSize = 0;
};

struct TPropertyInfo;
using PropertyReadProc = void (*)(vcl::TObject* instance, Variant* args, Variant& result);
using PropertyWriteProc = void (*)(vcl::TObject* instance, Variant* args, const TPropertyInfo& info);

struct TPropertyInfo {
  int32_t ParamCount = 0;  // index parameters
  PropertyReadProc ReadProc = nullptr;
  PropertyWriteProc WriteProc = nullptr;
};

using VarGetter = void (*)(vcl::TObject* instance, Variant* args, Variant& result);
using VarSetter = void (*)(vcl::TObject* instance, Variant* args);

struct TVarInfo {
  VarGetter Getter = nullptr;
  VarSetter Setter = nullptr;
};

struct TRegisteredConstInfo {
  automation::VariantHolder Value;
};

// Script names are compared without regard to (ASCII) case.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
      const unsigned char x = fold(a[i]), y = fold(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }

 private:
  static unsigned char fold(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
  }
};

template <class T>
using NameMap = std::map<std::string, std::unique_ptr<T>, NameLess>;

struct TRegisteredClassInfo {
  const vcl::TClass* ClassRef = nullptr;  // nil: the global routines
  NameMap<TMethodInfo> Methods;
  NameMap<TPropertyInfo> Properties;
  const TPropertyInfo* DefaultProperty = nullptr;
};

struct TEventInfo {
  const vcl::TTypeInfo* EventType = nullptr;
  std::unique_ptr<TMethodInfo> Params;
  // The typed entry of stubs bound to events of this type (erased).
  void (*StubEntry)() = nullptr;
};

}  // namespace script_component
