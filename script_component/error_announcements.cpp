/*
 * Passes script errors and recoding notices to a listener list that is a part of the engine
 * context. Each announcement copies the list under its lock and then calls the listeners from the
 * copy, while a scoped object enters its listener on construction and takes it out on destruction.
 */
#include "script_component/error_announcements.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/engine_context.h"

namespace script_component {
namespace {

// The pointers are not owned; the scope that entered a listener removes it again.
struct ErrorListeners {
  std::mutex lock;
  std::vector<ScriptErrorListener*> listeners;
};
ErrorListeners& errorListeners() { return rtl::engine().part<ErrorListeners>(); }

// A copy, so that a listener may stop listening while it is told.
std::vector<ScriptErrorListener*> currentListeners() {
  ErrorListeners& state = errorListeners();
  // Held only for the copy: std::mutex is not recursive, so a listener that starts or stops
  // listening from within its call would deadlock if the lock were still held.
  std::lock_guard guard(state.lock);
  return state.listeners;
}

}  // namespace

void AnnounceScriptError(const ScriptErrorRecord& record) {
  for (ScriptErrorListener* listener : currentListeners())
    listener->ScriptErrorAnnounced(kScriptErrorAnnouncement, record);
}

void AnnounceSourceRecoded(std::string_view fileName, std::string_view codePage) {
  for (ScriptErrorListener* listener : currentListeners()) listener->SourceRecoded(fileName, codePage);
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
