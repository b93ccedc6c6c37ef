#include "script_component/scripter_list.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/rtl/engine_context.h"
#include "script_compiler/text_compare.h"
#include "script_component/global_lock.h"
#include "script_component/scripter.h"

namespace script_component {
namespace {

struct Lists {
  std::vector<TQzScripter*> scripters;  // sorted by address
  std::vector<TQzScripter*> moduleScripters;
  int loadDepth = 0;
};

Lists& lists() { return rtl::engine().part<Lists>(); }

}  // namespace

void addToScripterList(TQzScripter* scripter) {
  std::lock_guard lock(GlobalLock());
  auto& s = lists().scripters;
  auto it = std::lower_bound(s.begin(), s.end(), scripter, std::less<>());
  if (it == s.end() || *it != scripter) s.insert(it, scripter);
}

void removeFromScripterList(TQzScripter* scripter) noexcept {
  std::lock_guard lock(GlobalLock());
  std::erase(lists().scripters, scripter);
  std::erase(lists().moduleScripters, scripter);
}

bool inScripterList(const TQzScripter* scripter) noexcept {
  std::lock_guard lock(GlobalLock());
  return std::binary_search(lists().scripters.begin(), lists().scripters.end(), scripter, std::less<>());
}

std::vector<TQzScripter*> ScripterList() {
  std::lock_guard lock(GlobalLock());
  return lists().scripters;
}

TQzScripter* findScripter(std::string_view scriptFile, std::string_view filerID, const TQzScripter* root) {
  std::lock_guard lock(GlobalLock());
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

// The creation events of modules read from form files are raised here once forms exist;
// until then no scripter owns a module.
void EndLoad() noexcept {
  std::lock_guard lock(GlobalLock());
  --lists().loadDepth;
}

void releaseAllScripters() noexcept {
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
