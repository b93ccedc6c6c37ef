#include "script_component/engine_notifications.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/engine_context.h"

namespace script_component {
namespace {

// The lock is held while listeners are told, so that none leaves half-way; re-entrant for
// a listener whose reaction is announced in turn.
struct Listeners {
  std::recursive_mutex lock;
  std::vector<EngineListener*> items;
};

Listeners& engineListeners() { return rtl::engine().part<Listeners>(); }

}  // namespace

ScopedEngineListener::ScopedEngineListener(EngineListener& listener) : listener_(listener) {
  std::lock_guard guard(engineListeners().lock);
  engineListeners().items.push_back(&listener_);
}

ScopedEngineListener::~ScopedEngineListener() {
  std::lock_guard guard(engineListeners().lock);
  auto& items = engineListeners().items;
  items.erase(std::remove(items.begin(), items.end(), &listener_), items.end());
}

void AnnounceScriptError(const TScriptErrorRecord& record) noexcept {
  std::lock_guard guard(engineListeners().lock);
  for (EngineListener* listener : engineListeners().items) listener->Notify(kScriptErrorNotification, record);
}

void AnnounceSourceRecoded(std::string_view fileName, std::string_view codePage) noexcept {
  std::lock_guard guard(engineListeners().lock);
  for (EngineListener* listener : engineListeners().items) listener->SourceRecoded(fileName, codePage);
}

}  // namespace script_component
