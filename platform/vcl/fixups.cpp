/*
 * Keeps component references whose target root cannot be found yet, and sets them once a
 * registered finder returns that root. GlobalFixupReferences tries the pending entries and keeps
 * those still without a root; other functions list, redirect or drop them. Beside this runs a
 * stack of loading brackets: components gather in the innermost list, NotifyGlobalLoading calls
 * Loaded on them, and EndGlobalLoading discards the list.
 */
#include "platform/vcl/fixups.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/filer.h"
#include "platform/vcl/string_list.h"

namespace vcl {

namespace {

// For a reference to Edit1 on Form2, RootName is "Form2" and Name is "Edit1", the path looked up
// below that root.
struct GlobalFixup {
  TPersistent* Instance;
  const TPropInfo* Prop;
  TComponent* Owner;
  TComponent* InstanceRoot;
  std::string RootName;
  std::string Name;
};

// The references waiting for their roots, the finders of roots, and the lists of global
// loading; one lock, as the streaming system's name space.
struct FixupState {
  // Recursive, because GlobalFixupReferences holds it while calling FindGlobalComponent, which
  // locks again, and while property setters run.
  std::recursive_mutex lock;
  std::vector<GlobalFixup> fixups;
  std::vector<TFindGlobalComponent> finders;
  std::vector<std::vector<TComponent*>> loading;  // one list per open bracket
};

FixupState& state() { return rtl::engine().part<FixupState>(); }

}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  if (std::find(s.finders.begin(), s.finders.end(), Proc) == s.finders.end()) s.finders.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  std::erase(s.finders, Proc);
}

// Finders are asked in order of registration, and the first to return a component wins.
TComponent* FindGlobalComponent(std::string_view Name) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  for (TFindGlobalComponent find : s.finders)
    if (TComponent* found = find(Name)) return found;
  return nullptr;
}

void AddGlobalFixup(TPersistent* Instance, const TPropInfo& Prop, TComponent* Owner, TComponent* InstanceRoot,
                    std::string_view RootName, std::string_view Name) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  // The last reference read for a property is the one that counts.
  std::erase_if(s.fixups, [&](const GlobalFixup& f) { return f.Instance == Instance && f.Prop == &Prop; });
  s.fixups.push_back({Instance, &Prop, Owner, InstanceRoot, std::string(RootName), std::string(Name)});
  if (Owner) Owner->IncludeState(csFixups);
}

void GlobalFixupReferences() {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  // Setting a property may run code that reads again; work on what is pending now.
  std::vector<GlobalFixup> pending = std::move(s.fixups);
  // A moved-from vector has no promised contents, so it is emptied before setters can add to it.
  s.fixups.clear();
  // An entry whose root is found is finished even if the path below it leads nowhere; the property
  // is then set to nil.
  std::vector<GlobalFixup> waiting;
  for (GlobalFixup& f : pending) {
    if (TComponent* root = FindGlobalComponent(f.RootName))
      f.Prop->SetObj(f.Instance, FindNestedComponent(root, f.Name));
    else
      waiting.push_back(std::move(f));
  }
  // Entries added by setters during the loop join those still waiting and are tried at the next
  // call.
  for (GlobalFixup& f : s.fixups) waiting.push_back(std::move(f));
  s.fixups = std::move(waiting);
}

void GetFixupReferenceNames(TComponent* Root, TStrings& Names) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  for (const GlobalFixup& f : s.fixups)
    if (f.InstanceRoot == Root && Names.IndexOf(f.RootName) < 0) Names.Add(f.RootName);
}

void GetFixupInstanceNames(TComponent* Root, std::string_view ReferenceRootName, TStrings& Names) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  for (const GlobalFixup& f : s.fixups)
    if (f.InstanceRoot == Root && rtl::sameName(f.RootName, ReferenceRootName) && f.Owner &&
        Names.IndexOf(f.Owner->Name()) < 0)
      Names.Add(f.Owner->Name());
}

void RedirectFixupReferences(TComponent* Root, std::string_view OldRootName, std::string_view NewRootName) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  for (GlobalFixup& f : s.fixups)
    if ((!Root || f.InstanceRoot == Root) && rtl::sameName(f.RootName, OldRootName)) f.RootName = NewRootName;
}

// A null Root and an empty RootName each match everything, so passing both drops all pending
// entries.
void RemoveFixupReferences(TComponent* Root, std::string_view RootName) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  std::erase_if(s.fixups, [&](const GlobalFixup& f) {
    return (!Root || f.InstanceRoot == Root) && (RootName.empty() || rtl::sameName(f.RootName, RootName));
  });
}

// Matches all three roles, since each of these pointers would dangle once Instance is destroyed.
void RemoveFixups(const TPersistent* Instance) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  std::erase_if(s.fixups, [&](const GlobalFixup& f) {
    return f.Instance == Instance || f.Owner == Instance || f.InstanceRoot == Instance;
  });
}

void BeginGlobalLoading() {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  s.loading.emplace_back();
}

// Walks a copy after releasing its lock, so a Loaded that adds components does not disturb the
// loop. The bracket stays open until EndGlobalLoading.
void NotifyGlobalLoading() {
  FixupState& s = state();
  std::vector<TComponent*> loaded;
  {
    std::lock_guard guard(s.lock);
    if (s.loading.empty()) return;
    loaded = s.loading.back();
  }
  for (TComponent* c : loaded) c->Loaded();
}

void EndGlobalLoading() {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  if (!s.loading.empty()) s.loading.pop_back();
}

namespace detail {

// False means no bracket is open and nothing was recorded. A component already in the innermost
// list is not added twice.
bool addGlobalLoaded(TComponent* Component) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  if (s.loading.empty()) return false;
  auto& list = s.loading.back();
  if (std::find(list.begin(), list.end(), Component) == list.end()) list.push_back(Component);
  return true;
}

// Searches every open bracket, not just the innermost, so that no list keeps the pointer.
void forgetLoaded(TComponent* Component) {
  FixupState& s = state();
  std::lock_guard guard(s.lock);
  for (auto& list : s.loading) std::erase(list, Component);
}

}  // namespace detail

}  // namespace vcl
