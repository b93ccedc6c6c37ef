// The arguments of one call by name or external call, last argument first.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/automation/variant.h"

namespace script_vm {

// Calls with a few arguments, the common case, keep them inline: no heap work per call.
class ArgumentList {
 public:
  ArgumentList() noexcept = default;
  ArgumentList(const ArgumentList&) = delete;
  ArgumentList& operator=(const ArgumentList&) = delete;

  // Makes room for count empty values; the list must be empty.
  void resize(size_t count) {
    if (count > kInline) {
      heap_.assign(count, automation::Variant::empty());
      data_ = heap_.data();
    } else {
      for (size_t i = 0; i < count; ++i) inline_[i] = automation::Variant::empty();
      data_ = inline_;
    }
    size_ = count;
  }
  // Forgets the values without clearing them (the owner clears first).
  void reset() noexcept {
    heap_.clear();
    data_ = inline_;
    size_ = 0;
  }

  automation::Variant* data() noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  automation::Variant& operator[](size_t i) noexcept { return data_[i]; }
  automation::Variant* begin() noexcept { return data_; }
  automation::Variant* end() noexcept { return data_ + size_; }

 private:
  static constexpr size_t kInline = 8;
  automation::Variant inline_[kInline];
  std::vector<automation::Variant> heap_;
  automation::Variant* data_ = inline_;
  size_t size_ = 0;
};

}  // namespace script_vm
