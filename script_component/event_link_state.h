// The engine-wide state of event linking: the live stubs (StubList) and the event restorer.
// Guarded by GlobalLock.
#pragma once

#include <map>
#include <memory>

#include "script_component/event_stubs.h"

namespace script_component {

class TEventRestorer;

// A part of the engine context: the engine's stop forgets every stub and frees the restorer.
struct EventLinkState {
  EventLinkState();
  ~EventLinkState();
  std::map<const void*, std::shared_ptr<TEventStub>> StubList;  // by handler record
  std::unique_ptr<TEventRestorer> EventRestorer;                // made on first use
};

EventLinkState& eventLinkState();
// The live stub whose handler record code is, or nil; under GlobalLock.
std::shared_ptr<TEventStub> findStub(const void* code);

}  // namespace script_component
