// What a call by name at one site last found through the runner, kept while the runner's
// names stay as they were, so that the next call there skips the search.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/automation/dispatch.h"
#include "script_vm/runner_services.h"

namespace script_vm {

struct TCallSiteCache {
  uint64_t Version = 0;  // the runner's NamesVersion when it was filled; 0: nothing kept
  automation::DISPID Member = automation::DISPID_UNKNOWN;
  bool IsItem = false;    // the name is one of the runner's items, the first entry
  int32_t Position = -1;  // the global item that answered: the first entry, those after it follow
  // Counted, so that an entry still in the runner's lists is the very object that answered.
  std::vector<automation::ComPtr<automation::IDispatch>> Consulted;
  TDirectCall Direct;  // the answering member, when it can be called without its item
};

}  // namespace script_vm
