/*
 * Holds notifiers by plain pointer, without duplicates and in the order they were added; a null
 * one is ignored.
 */
#include "script_compiler/simple_parser.h"

#include <algorithm>

namespace compiler {

void TSimpleParser::AddNotifier(TParserNotifier* notifier) {
  if (notifier && std::find(FNotifiers.begin(), FNotifiers.end(), notifier) == FNotifiers.end())
    FNotifiers.push_back(notifier);
}

void TSimpleParser::RemoveNotifier(TParserNotifier* notifier) {
  std::erase(FNotifiers, notifier);
}

void TSimpleParser::NotifyChanged() {
  // A notifier may remove itself while being told.
  std::vector<TParserNotifier*> notifiers = FNotifiers;
  // One that another notifier removes during the round is still called, so it must live until the
  // round ends.
  for (TParserNotifier* notifier : notifiers) notifier->ParserChanged(*this);
}

}  // namespace compiler
