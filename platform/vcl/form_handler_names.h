// The handler names a module's form file gives to event properties when the module's class
// has no such methods: each distinct name gets a number (1, 2, ... in reading order) that
// stands as the event's code, with the form as its data, until the events are bound to script
// routines of those names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/class_info.h"

namespace vcl {

class TReader;
class TWriter;

class TFormHandlerNames {
 public:
  // The number of Name, given on first sight (names compare without regard to case); nil
  // once every number below 65536 is taken.
  void* NumberOf(std::string_view Name);
  // The name a number stands for; empty for any other code.
  std::string_view NameOf(const void* Code) const noexcept;
  // The names, the one numbered n at index n - 1.
  const std::vector<std::string>& Names() const noexcept { return FNames; }
  // The names with their numbers as the entries of a method table.
  std::vector<TPublishedMethod> MethodTable() const;
  void Clear() noexcept { FNames.clear(); }

  // Has Reader number the handlers its root's class lacks, and Writer write their names.
  void AttachTo(TReader& Reader);
  void AttachTo(TWriter& Writer);

 private:
  std::vector<std::string> FNames;
};

}  // namespace vcl
