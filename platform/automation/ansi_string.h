// The 8-bit string: reference-counted, copy-on-write bytes in the system code page (UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace automation {

// Raw form, as a variant of kind varString carries it: a pointer to the first byte
// (null-terminated, counted header before it) or null for the empty string.
namespace ansi {
char* allocate(std::string_view bytes);
void addRef(char* data) noexcept;
void release(char* data) noexcept;
size_t length(const char* data) noexcept;
bool isShared(const char* data) noexcept;
// Number of characters: bytes for ASCII text, code points of UTF-8 otherwise (cached).
size_t charCount(const char* data) noexcept;
}  // namespace ansi

class AnsiString {
 public:
  AnsiString() noexcept = default;
  explicit AnsiString(std::string_view bytes) : data_(ansi::allocate(bytes)) {}
  explicit AnsiString(const char* bytes) : AnsiString(std::string_view(bytes)) {}
  explicit AnsiString(const std::string& bytes) : AnsiString(std::string_view(bytes)) {}
  AnsiString(const AnsiString& o) noexcept : data_(o.data_) { ansi::addRef(data_); }
  AnsiString(AnsiString&& o) noexcept : data_(o.data_) { o.data_ = nullptr; }
  AnsiString& operator=(const AnsiString& o) noexcept {
    ansi::addRef(o.data_);
    ansi::release(data_);
    data_ = o.data_;
    return *this;
  }
  AnsiString& operator=(AnsiString&& o) noexcept {
    if (this != &o) {
      ansi::release(data_);
      data_ = o.data_;
      o.data_ = nullptr;
    }
    return *this;
  }
  ~AnsiString() { ansi::release(data_); }

  // Takes over one reference of a raw string / gives its reference away.
  static AnsiString adopt(char* data) noexcept {
    AnsiString s;
    s.data_ = data;
    return s;
  }
  // Shares a raw string, adding a reference.
  static AnsiString share(char* data) noexcept {
    ansi::addRef(data);
    return adopt(data);
  }
  char* release() noexcept {
    char* d = data_;
    data_ = nullptr;
    return d;
  }
  char* raw() const noexcept { return data_; }

  size_t size() const noexcept { return ansi::length(data_); }
  bool empty() const noexcept { return data_ == nullptr; }
  const char* c_str() const noexcept { return data_ ? data_ : ""; }
  std::string_view view() const noexcept { return {c_str(), size()}; }
  std::string str() const { return std::string(view()); }
  size_t charCount() const noexcept { return ansi::charCount(data_); }

  // Writable bytes, unshared first; the length stays. Invalidates the cached character count.
  char* mutableData();
  void append(std::string_view tail);
  void resize(size_t length);

  friend bool operator==(const AnsiString& a, const AnsiString& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const AnsiString& a, std::string_view b) noexcept { return a.view() == b; }

 private:
  char* data_ = nullptr;
};

// Character positions (1-based) in the unit Length counts, UTF-8 characters: the position
// of the character that holds the byte at offset, and the byte offset where a position
// starts (the size for a position past the end, 0 for one before the start). ASCII text
// needs no walk.
int32_t charPosOf(const AnsiString& s, size_t byteOffset) noexcept;
size_t byteOffsetOf(const AnsiString& s, int32_t charPos) noexcept;

}  // namespace automation
