#include "script_component/error_announcements.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/engine_context.h"

namespace script_component {
namespace {

struct ErrorListeners {
  std::mutex lock;
  std::vector<ScriptErrorListener*> listeners;
};
ErrorListeners& errorListeners() { return rtl::engine().part<ErrorListeners>(); }

}  // namespace

void AnnounceScriptError(const ScriptErrorRecord& record) {
  ErrorListeners& state = errorListeners();
  std::vector<ScriptErrorListener*> listeners;
  {
    std::lock_guard guard(state.lock);
    listeners = state.listeners;
  }
  for (ScriptErrorListener* listener : listeners) listener->ScriptErrorAnnounced(kScriptErrorAnnouncement, record);
}

ScopedScriptErrorListener::ScopedScriptErrorListener(ScriptErrorListener& listener) : FListener(listener) {
  ErrorListeners& state = errorListeners();
  std::lock_guard guard(state.lock);
  state.listeners.push_back(&FListener);
}

ScopedScriptErrorListener::~ScopedScriptErrorListener() {
  ErrorListeners& state = errorListeners();
  std::lock_guard guard(state.lock);
  std::erase(state.listeners, &FListener);
}

}  // namespace script_component
