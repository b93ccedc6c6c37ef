// TSimpleParser: the base of the tokenizers; the line counter and the list of notifiers.
#pragma once

#include <vector>

namespace compiler {

class TSimpleParser;

// Told when a tokenizer's settings (keywords, case sensitivity) change, so that views
// built on the tokenizer can rescan.
class TParserNotifier {
 public:
  virtual void ParserChanged(TSimpleParser& parser) = 0;

 protected:
  ~TParserNotifier() = default;
};

class TSimpleParser {
 public:
  TSimpleParser() = default;
  TSimpleParser(const TSimpleParser&) = delete;
  TSimpleParser& operator=(const TSimpleParser&) = delete;
  virtual ~TSimpleParser() = default;

  // 0-based number of the line the scanner is in; SetSource does not reset it.
  int LineNumber = 0;

  // Notifiers are not owned; one added twice is told once.
  void AddNotifier(TParserNotifier* notifier);
  void RemoveNotifier(TParserNotifier* notifier);

 protected:
  void NotifyChanged();

 private:
  std::vector<TParserNotifier*> FNotifiers;
};

}  // namespace compiler
