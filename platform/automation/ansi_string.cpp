/*
 * Keeps byte strings in malloc blocks with a counted header directly before the first byte, so a
 * string is a single char pointer and null stands for the empty one. Copies share a block, and
 * bytes or length change only in a block with one owner; each such change also drops the cached
 * character count. charPosOf and byteOffsetOf convert between byte offsets and 1-based character
 * positions, and that count tells them when the text needs no walk.
 */
#include "platform/automation/ansi_string.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/exceptions.h"

namespace automation {

namespace {

struct Header {
  std::atomic<int32_t> refs;
  uint32_t capacity;  // room for bytes, without the terminator
  std::atomic<int64_t> charCount;  // -1 until counted
  uint64_t length;
};

Header* headerOf(const char* data) noexcept {
  return reinterpret_cast<Header*>(const_cast<char*>(data) - sizeof(Header));
}

constexpr size_t kMaxLength = 0x7FFFFFF0u;

// Writes the header and the terminator only; the caller fills the first length bytes. Capacity
// must be at least length, or the terminator lands outside the block.
char* allocateRaw(size_t length, size_t capacity) {
  if (length > kMaxLength || capacity > kMaxLength) rtl::raiseOutOfMemory();
  void* block = std::malloc(sizeof(Header) + capacity + 1);
  if (!block) rtl::raiseOutOfMemory();
  auto* h = new (block) Header{{1}, static_cast<uint32_t>(capacity), {-1}, length};
  char* data = reinterpret_cast<char*>(h + 1);
  data[length] = 0;
  return data;
}

size_t countChars(const char* data, size_t length) noexcept {
  size_t count = 0;
  for (size_t i = 0; i < length; ++i)
    // Every byte but a continuation byte starts a character.
    count += (static_cast<unsigned char>(data[i]) & 0xC0) != 0x80;
  return count;
}

}  // namespace

namespace ansi {

char* allocate(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  char* data = allocateRaw(bytes.size(), bytes.size());
  std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

void addRef(char* data) noexcept {
  if (data) headerOf(data)->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(char* data) noexcept {
  if (!data) return;
  Header* h = headerOf(data);
  // fetch_sub returns the count before the drop, so 1 means the last holder. The acquire half puts
  // the other holders' accesses before the free.
  if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    h->~Header();
    std::free(h);
  }
}

size_t length(const char* data) noexcept { return data ? headerOf(data)->length : 0; }

bool isShared(const char* data) noexcept {
  return data && headerOf(data)->refs.load(std::memory_order_acquire) > 1;
}

size_t charCount(const char* data) noexcept {
  if (!data) return 0;
  Header* h = headerOf(data);
  // Threads that find -1 together count the same bytes and store the same number, so relaxed order
  // is enough.
  int64_t cached = h->charCount.load(std::memory_order_relaxed);
  if (cached < 0) {
    cached = static_cast<int64_t>(countChars(data, h->length));
    h->charCount.store(cached, std::memory_order_relaxed);
  }
  return static_cast<size_t>(cached);
}

}  // namespace ansi

char* AnsiString::mutableData() {
  if (!data_) return nullptr;
  if (ansi::isShared(data_)) {
    // Copied before the old reference goes, so a failed allocation leaves the string unchanged.
    char* copy = ansi::allocate(view());
    ansi::release(data_);
    data_ = copy;
  }
  // Write before asking for charCount again: a count taken in between would be cached for the old
  // bytes.
  headerOf(data_)->charCount.store(-1, std::memory_order_relaxed);
  return data_;
}

void AnsiString::resize(size_t newLength) {
  size_t oldLength = size();
  if (newLength == oldLength) return;
  if (newLength == 0) {
    ansi::release(data_);
    data_ = nullptr;
    return;
  }
  if (newLength > kMaxLength) rtl::raiseOutOfMemory();
  // Shrinking also stays in place and keeps the capacity for later growth.
  if (data_ && !ansi::isShared(data_) && headerOf(data_)->capacity >= newLength) {
    Header* h = headerOf(data_);
    if (newLength > oldLength) std::memset(data_ + oldLength, 0, newLength - oldLength);
    h->length = newLength;
    h->charCount.store(-1, std::memory_order_relaxed);
    data_[newLength] = 0;
    return;
  }
  // Geometric growth keeps a loop of appends linear.
  size_t capacity = newLength < kMaxLength / 2 ? newLength + newLength / 2 + 16 : newLength;
  if (capacity > kMaxLength) capacity = kMaxLength;
  // For newLength 10 the room is 10 + 5 + 16 = 31 bytes, so an unshared string then grows to 31
  // without moving.
  char* grown = allocateRaw(newLength, capacity);
  size_t kept = oldLength < newLength ? oldLength : newLength;
  if (kept) std::memcpy(grown, data_, kept);
  if (newLength > kept) std::memset(grown + kept, 0, newLength - kept);
  ansi::release(data_);
  data_ = grown;
}

void AnsiString::append(std::string_view tail) {
  if (tail.empty()) return;
  size_t oldLength = size();
  // Subtracting from the limit cannot wrap around, as adding the two sizes could.
  if (tail.size() > kMaxLength - oldLength) rtl::raiseOutOfMemory();
  // The tail may live inside this string's own storage, which resize can move.
  if (data_ && tail.data() >= data_ && tail.data() < data_ + oldLength) {
    std::string copy(tail);
    resize(oldLength + copy.size());
    std::memcpy(data_ + oldLength, copy.data(), copy.size());
    return;
  }
  resize(oldLength + tail.size());
  std::memcpy(data_ + oldLength, tail.data(), tail.size());
}

int32_t charPosOf(const AnsiString& s, size_t byteOffset) noexcept {
  const std::string_view bytes = s.view();
  if (byteOffset > bytes.size()) byteOffset = bytes.size();
  // Equal counts mean no continuation bytes, so offset 2 is simply position 3.
  if (s.charCount() == bytes.size()) return static_cast<int32_t>(byteOffset + 1);
  // The end offset is one past the last character: "aéb" has 4 bytes and 3 characters, so offset 4
  // gives 4, while offset 2, inside the é, gives 2.
  if (byteOffset == bytes.size()) return static_cast<int32_t>(s.charCount() + 1);
  // The characters that start up to and including the byte: the one holding it is the last
  // (a stray continuation byte at the start belongs to the first).
  return static_cast<int32_t>(std::max<size_t>(countChars(bytes.data(), byteOffset + 1), 1));
}

size_t byteOffsetOf(const AnsiString& s, int32_t charPos) noexcept {
  const std::string_view bytes = s.view();
  if (charPos <= 1) return 0;
  const size_t wanted = static_cast<size_t>(charPos - 1);
  if (s.charCount() == bytes.size()) return std::min(wanted, bytes.size());
  size_t chars = 0;
  // chars advances only on bytes that start a character. In "aéb", position 3 makes wanted 2, and
  // the third start is found at byte 3.
  for (size_t i = 0; i < bytes.size(); ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80 && chars++ == wanted) return i;
  return bytes.size();
}

}  // namespace automation
