#include "script_component/scripter_routines.h"

#include <dlfcn.h>

#include <bitset>
#include <map>
#include <mutex>

#include "platform/rtl/engine_context.h"
#include "script_component/call_native.h"
#include "script_component/char_sets.h"
#include "script_component/native_adapters.h"
#include "script_component/type_handlers.h"
#include "script_component/wrappers.h"

namespace script_component {

using namespace automation;

namespace {

// Handles this library gave out, with how often each was opened: only these are closed,
// so a script cannot hand an arbitrary number to the loader.
struct LoadedLibraries {
  std::mutex lock;
  std::map<int64_t, int> opened;
};
LoadedLibraries& loadedLibraries() { return rtl::engine().part<LoadedLibraries>(); }

AnsiString chr(uint8_t code) {
  char c = static_cast<char>(code);
  return AnsiString(std::string_view(&c, 1));
}

const TMethodInfo* constructorOf(const vcl::TClass* cls) {
  const TNativeRegistry& r = registry();
  for (const vcl::TClass* c = cls; c; c = c->ClassParent) {
    auto entry = r.ClassRegistry.find(c);
    if (entry == r.ClassRegistry.end()) continue;
    auto it = entry->second->Methods.find("Create");
    if (it != entry->second->Methods.end() && it->second->CallKind == ckConstructor) return it->second.get();
  }
  return nullptr;
}

}  // namespace

int64_t loadLibrary(const char* name) {
  if (!name || !*name) return 0;  // dlopen would hand out the program itself
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return 0;
  auto& libraries = loadedLibraries();
  std::lock_guard guard(libraries.lock);
  int64_t id = reinterpret_cast<intptr_t>(handle);
  ++libraries.opened[id];
  return id;
}

bool freeLibrary(int64_t handle) {
  auto& libraries = loadedLibraries();
  std::lock_guard guard(libraries.lock);
  auto it = libraries.opened.find(handle);
  if (it == libraries.opened.end()) return false;
  if (--it->second == 0) libraries.opened.erase(it);
  return dlclose(reinterpret_cast<void*>(static_cast<intptr_t>(handle))) == 0;
}

bool isLoadedLibrary(int64_t handle) {
  auto& libraries = loadedLibraries();
  std::lock_guard guard(libraries.lock);
  return libraries.opened.contains(handle);
}

// The shift count is taken modulo 32, as the processor takes it.
bool inSet(int32_t element, int32_t set) {
  return element < 32 && ((static_cast<uint32_t>(set) >> (element & 31)) & 1u) != 0;
}

// Codes up to 255 make a set of characters (an integer set while all are below 32); any
// other element keeps the 32-bit set, where it wraps to bit (n mod 32).
Variant mkSet(int32_t argCount, Variant* args) {
  uint32_t bits = 0;
  std::bitset<256> characters;
  bool allCharacters = true;
  for (int32_t i = 0; i < argCount; ++i) {
    const int32_t element = ordinalOf(variantDeref(args[i]), true);
    bits |= 1u << (element & 31);
    if (element >= 0 && element <= 255) characters.set(static_cast<size_t>(element));
    else allCharacters = false;
  }
  return allCharacters ? charSetValue(characters) : Variant::fromInt(static_cast<int32_t>(bits));
}

Variant createObject(int32_t argCount, Variant* args) {
  if (argCount < 1) return Variant::null();
  const Variant& named = variantDeref(args[argCount - 1]);
  if (named.vt != varDispatch) return Variant::null();
  ComPtr<IQzompWrapper> own;
  if (!named.pdispVal || named.pdispVal->QueryInterface(IID_IQzompWrapper, reinterpret_cast<void**>(own.out())) != S_OK)
    return Variant::null();
  auto* wrapper = static_cast<TQzompWrapper*>(own.get());
  if (!wrapper->instanceIsClass() || !IsScriptClass(wrapper->instance())) return Variant::null();
  auto* cls = static_cast<const vcl::TClass*>(wrapper->instance());
  const TMethodInfo* constructor = constructorOf(cls);
  if (!constructor) return Variant::null();

  VariantHolder made;
  CallNative(TSelfRef::ofClass(cls), *constructor, argCount - 1, args, made.get());
  vcl::TObject* object = made->vt == varDispatch ? objectBehind(made->pdispVal) : nullptr;
  if (!object) return Variant::null();
  // The script's reference is now the object's only keeper.
  ComPtr<TQzompWrapper> keeper = GetWrapper(object, nullptr, false);
  keeper->TakeOwnership();
  return Variant::fromDispatch(keeper->dispatch());
}

void registerScripterRoutines() {
  RegisterFunction("LoadLibrary", &loadLibrary, ccStdcall);
  RegisterFunction("FreeLibrary", &freeLibrary, ccStdcall);
  RegisterFunction("InSet", &inSet);
  RegisterRawFunction("MkSet", &mkSet);
  RegisterFunction("Chr", &chr);
  RegisterRawFunction("CreateObject", &createObject);
}

}  // namespace script_component
