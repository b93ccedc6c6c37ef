/*
 * Keeps the shared record of live scripters and of how deeply their preparations are nested, with
 * each access made under GlobalLock. Scripters are added and removed one by one, and lookups by
 * address, file or data module name search the same sorted list. BeginLoad and EndLoad must come
 * in pairs, since the return to depth zero is what starts the creation handlers. Work that can run
 * foreign code, such as those handlers or a final Release, happens after the lock taken here is
 * dropped.
 */
#include "script_component/scripter_list.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/rtl/engine_context.h"
#include "platform/rtl/exceptions.h"
#include "platform/vcl/fixups.h"
#include "platform/vcl/forms.h"
#include "script_compiler/text_compare.h"
#include "script_component/global_lock.h"
#include "script_component/scripter.h"

namespace script_component {
namespace {

// The vectors hold plain pointers and keep no scripter alive, so a scripter has to be removed
// before it is destroyed.
struct Lists {
  std::vector<TQzScripter*> scripters;  // sorted by address
  std::vector<TQzScripter*> moduleScripters;
  int loadDepth = 0;
  const TQzScripter* visibleRoot = nullptr;  // whose data modules references find
};

Lists& lists() { return rtl::engine().part<Lists>(); }

// Called by the form reader for names it cannot resolve itself. Without a visible root it finds
// nothing, and modules that are forms are passed over.
vcl::TComponent* findRootDataModule(std::string_view name) {
  std::lock_guard lock(GlobalLock());
  const TQzScripter* root = lists().visibleRoot;
  if (!root) return nullptr;
  for (TQzScripter* s : lists().scripters) {
    vcl::TComponent* module = s->Root() == root ? s->GetModule() : nullptr;
    if (module && module->InheritsFrom(&vcl::TDataModule::staticClass()) && rtl::sameName(module->Name(), name))
      return module;
  }
  return nullptr;
}

}  // namespace

// Inserts at the sorted place, which the binary search in inScripterList depends on; a scripter
// already present is not added twice.
void addToScripterList(TQzScripter* scripter) {
  std::lock_guard lock(GlobalLock());
  auto& s = lists().scripters;
  auto it = std::lower_bound(s.begin(), s.end(), scripter, std::less<>());
  if (it == s.end() || *it != scripter) s.insert(it, scripter);
}

// Leaving moduleScripters as well keeps EndLoad from touching a destroyed scripter.
void removeFromScripterList(TQzScripter* scripter) noexcept {
  std::lock_guard lock(GlobalLock());
  std::erase(lists().scripters, scripter);
  std::erase(lists().moduleScripters, scripter);
}

// Compares addresses only and never reads through the pointer, so it can be asked about a scripter
// that may be gone.
bool inScripterList(const TQzScripter* scripter) noexcept {
  std::lock_guard lock(GlobalLock());
  return std::binary_search(lists().scripters.begin(), lists().scripters.end(), scripter, std::less<>());
}

// Hands out a copy, so the caller can walk it while the list itself changes.
std::vector<TQzScripter*> ScripterList() {
  std::lock_guard lock(GlobalLock());
  return lists().scripters;
}

TQzScripter* findScripter(std::string_view scriptFile, std::string_view filerID, const TQzScripter* root) {
  std::lock_guard lock(GlobalLock());
  // The order is by address, which says nothing about file names, so this search is linear.
  for (TQzScripter* s : lists().scripters) {
    if (s->Root() == root && s->FilerID() == filerID && compiler::sameIgnoringCase(s->ScriptFile(), scriptFile))
      return s;
  }
  return nullptr;
}

void addToModuleScripters(TQzScripter* scripter) {
  std::lock_guard lock(GlobalLock());
  lists().moduleScripters.push_back(scripter);
}

std::vector<TQzScripter*> ModuleScripters() {
  std::lock_guard lock(GlobalLock());
  return lists().moduleScripters;
}

int LoadDepth() noexcept {
  std::lock_guard lock(GlobalLock());
  return lists().loadDepth;
}

void BeginLoad() {
  std::lock_guard lock(GlobalLock());
  if (lists().loadDepth == 0) lists().moduleScripters.clear();
  ++lists().loadDepth;
}

// The outermost preparation's end raises the creation events of the modules read from form
// files, once every unit of the chain is loaded.
void EndLoad() noexcept {
  // The references keep these scripters alive while the creation handlers run, even if one of them
  // lets another scripter go.
  std::vector<automation::ComPtr<TQzScripter>> created;
  {
    std::lock_guard lock(GlobalLock());
    // An inner end, say from depth 2 to 1, stops here; only the step from 1 to 0 goes on.
    if (--lists().loadDepth > 0) return;
    for (TQzScripter* s : lists().moduleScripters)
      if (s->OwnsModule()) created.emplace_back(s);
  }
  for (const auto& s : created) s->CallModuleCreated();
}

// The previous root is kept, so an inner scope hides the outer one only until it ends.
RootModulesVisible::RootModulesVisible(const TQzScripter* root) {
  std::lock_guard lock(GlobalLock());
  saved_ = std::exchange(lists().visibleRoot, root);
  vcl::RegisterFindGlobalComponentProc(&findRootDataModule);
}

RootModulesVisible::~RootModulesVisible() {
  std::lock_guard lock(GlobalLock());
  lists().visibleRoot = saved_;
  // A null saved_ means no enclosing scope needs the lookup any more.
  if (!saved_) vcl::UnregisterFindGlobalComponentProc(&findRootDataModule);
}

void releaseAllScripters() noexcept {
  // Starts from the front again each time, because one Release may take several scripters off the
  // list. One with more references is released repeatedly until it leaves.
  for (;;) {
    TQzScripter* first;
    {
      std::lock_guard lock(GlobalLock());
      if (lists().scripters.empty()) break;
      first = lists().scripters.front();
    }
    first->Release();
  }
  std::lock_guard lock(GlobalLock());
  lists().moduleScripters.clear();
  lists().loadDepth = 0;
}

}  // namespace script_component
