// Wide strings: length-prefixed, null-terminated UTF-16, shared by reference count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace automation {

// Points at the first character; the byte length sits in the four bytes before it, as in
// OLE. A null BSTR is the empty string.
using BSTR = char16_t*;

BSTR sysAllocStringLen(const char16_t* text, uint32_t length);
BSTR sysAllocString(std::u16string_view text);
// Drops one reference; the storage goes with the last one.
void sysFreeString(BSTR s) noexcept;
uint32_t sysStringLen(BSTR s) noexcept;
// Another reference to the same storage (copy-on-write sharing).
BSTR bstrShare(BSTR s) noexcept;
bool bstrIsShared(BSTR s) noexcept;
// How many holders share the storage (0 for the null BSTR).
int32_t bstrShareCount(BSTR s) noexcept;
// Appends in place when s has one owner and room, otherwise replaces s by a new string.
void bstrAppend(BSTR& s, std::u16string_view tail);
inline std::u16string_view bstrView(BSTR s) noexcept { return {s ? s : u"", sysStringLen(s)}; }

// Conversions with the system code page (UTF-8). Invalid sequences become U+FFFD.
BSTR bstrFromUtf8(std::string_view text);
// s := bstrFromUtf8(text), writing into s's own storage when it has one owner and room of
// about the text's size (a call's result slot takes each new result so without allocating).
void bstrAssignUtf8(BSTR& s, std::string_view text);
std::string bstrToUtf8(BSTR s);
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// Owns one reference to a BSTR.
class BstrHolder {
 public:
  BstrHolder() = default;
  explicit BstrHolder(BSTR s) noexcept : s_(s) {}
  BstrHolder(const BstrHolder&) = delete;
  BstrHolder& operator=(const BstrHolder&) = delete;
  BstrHolder(BstrHolder&& o) noexcept : s_(o.release()) {}
  BstrHolder& operator=(BstrHolder&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~BstrHolder() { sysFreeString(s_); }
  BSTR get() const noexcept { return s_; }
  BSTR* out() noexcept {
    reset();
    return &s_;
  }
  BSTR release() noexcept {
    BSTR s = s_;
    s_ = nullptr;
    return s;
  }
  void reset(BSTR s = nullptr) noexcept {
    sysFreeString(s_);
    s_ = s;
  }
  std::u16string_view view() const noexcept { return bstrView(s_); }

 private:
  BSTR s_ = nullptr;
};

}  // namespace automation
