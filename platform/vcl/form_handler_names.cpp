/*
 * Stands in for the methods a form's class lacks: while reading, unresolved handler names become
 * small numbers used as event codes, and while writing those numbers become names again. Both
 * directions share FNames, where a name's index plus one is its number.
 */
#include "platform/vcl/form_handler_names.h"

#include "platform/rtl/exceptions.h"
#include "platform/vcl/events.h"
#include "platform/vcl/filer.h"

namespace vcl {

void* TFormHandlerNames::NumberOf(std::string_view Name) {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (rtl::sameName(FNames[i], Name)) return reinterpret_cast<void*>(i + 1);
  // Numbers stay below kFirstHandlerAddress; the nil returned at that limit makes the reading hook
  // set error.
  if (FNames.size() + 1 >= kFirstHandlerAddress) return nullptr;
  FNames.emplace_back(Name);
  return reinterpret_cast<void*>(FNames.size());
}

std::string_view TFormHandlerNames::NameOf(const void* Code) const noexcept {
  auto number = reinterpret_cast<uintptr_t>(Code);
  if (number == 0 || number > FNames.size()) return {};
  return FNames[number - 1];
}

std::vector<TPublishedMethod> TFormHandlerNames::MethodTable() const {
  std::vector<TPublishedMethod> table;
  table.reserve(FNames.size());
  for (size_t i = 0; i < FNames.size(); ++i) table.push_back({FNames[i].c_str(), reinterpret_cast<void*>(i + 1)});
  return table;
}

void TFormHandlerNames::AttachTo(TReader& Reader) {
  Reader.OnFindMethod = [this](TReader&, std::string_view name, void*& address, bool& error) {
    // An address already found is kept, so real methods win over numbers.
    if (address) return;
    address = NumberOf(name);
    error = address == nullptr;
  };
}

void TFormHandlerNames::AttachTo(TWriter& Writer) {
  Writer.OnFindMethodName = [this](TWriter&, const TMethod& method) { return std::string(NameOf(method.Code)); };
}

}  // namespace vcl
