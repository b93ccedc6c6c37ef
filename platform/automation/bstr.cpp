/*
 * Keeps UTF-16 strings in malloc blocks behind a 12-byte header with reference count, capacity and
 * byte length, and converts them from and to UTF-8. Holders share a block through bstrShare and
 * each gives its reference back with sysFreeString. bstrAppend and bstrAssignUtf8 write in place
 * only for a single owner with suitable room; otherwise they build a new block, free the old
 * reference and replace the pointer. Conversions take a short path for ASCII and repair malformed
 * text on the general one.
 */
#include "platform/automation/bstr.h"

#include <utf8.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/exceptions.h"

namespace automation {

namespace {

// Lies directly before the characters; byteLength is last so that it is at s - 4.
struct Header {
  std::atomic<int32_t> refs;
  uint32_t capacityBytes;  // room for characters, without the terminator
  uint32_t byteLength;
};
// Padding after byteLength would move it away from s - 4, where the length prefix is expected.
static_assert(sizeof(Header) == 12);

Header* headerOf(BSTR s) noexcept {
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(s) - sizeof(Header));
}

// Doubled to bytes this is 0x7FFFFFE0, so the 32-bit header fields cannot overflow.
constexpr uint32_t kMaxChars = 0x3FFFFFF0u;

// Sets the terminator but leaves the characters before it unwritten, so each caller must fill all
// length units.
BSTR allocate(uint32_t length, uint32_t capacity) {
  if (length > kMaxChars || capacity > kMaxChars) rtl::raiseOutOfMemory();
  void* block = std::malloc(sizeof(Header) + (static_cast<size_t>(capacity) + 1) * sizeof(char16_t));
  if (!block) rtl::raiseOutOfMemory();
  auto* h = new (block) Header{{1}, capacity * 2, length * 2};
  BSTR s = reinterpret_cast<BSTR>(h + 1);
  s[length] = 0;
  return s;
}

}  // namespace

// Null text with a length gives that many zero units. Length 0 still gives a block, not the null
// BSTR.
BSTR sysAllocStringLen(const char16_t* text, uint32_t length) {
  BSTR s = allocate(length, length);
  if (text && length) std::memcpy(s, text, length * sizeof(char16_t));
  else if (length) std::memset(s, 0, length * sizeof(char16_t));
  return s;
}

BSTR sysAllocString(std::u16string_view text) {
  // Checked before the cast, which would cut a size above 32 bits down to a small number.
  if (text.size() > kMaxChars) rtl::raiseOutOfMemory();
  return sysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
}

void sysFreeString(BSTR s) noexcept {
  if (!s) return;
  Header* h = headerOf(s);
  if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    h->~Header();
    std::free(h);
  }
}

uint32_t sysStringLen(BSTR s) noexcept { return s ? headerOf(s)->byteLength / 2 : 0; }

BSTR bstrShare(BSTR s) noexcept {
  if (s) headerOf(s)->refs.fetch_add(1, std::memory_order_relaxed);
  return s;
}

// The acquire load pairs with the decrement in sysFreeString: a sole owner that sees 1 may write,
// since the former holders' reads are over.
bool bstrIsShared(BSTR s) noexcept {
  return s && headerOf(s)->refs.load(std::memory_order_acquire) > 1;
}

int32_t bstrShareCount(BSTR s) noexcept {
  return s ? headerOf(s)->refs.load(std::memory_order_acquire) : 0;
}

void bstrAppend(BSTR& s, std::u16string_view tail) {
  if (tail.empty()) return;
  uint32_t length = sysStringLen(s);
  if (tail.size() > kMaxChars - length) rtl::raiseOutOfMemory();
  uint32_t newLength = length + static_cast<uint32_t>(tail.size());
  if (s && !bstrIsShared(s) && headerOf(s)->capacityBytes / 2 >= newLength) {
    std::memcpy(s + length, tail.data(), tail.size() * sizeof(char16_t));
    s[newLength] = 0;
    headerOf(s)->byteLength = newLength * 2;
    return;
  }
  // Geometric growth keeps a loop of appends linear.
  uint32_t capacity = newLength < kMaxChars / 2 ? newLength + newLength / 2 + 8 : newLength;
  if (capacity > kMaxChars) capacity = kMaxChars;
  // For newLength 10 the room is 10 + 5 + 8 = 23 units, so a sole owner can append 13 more in
  // place.
  BSTR grown = allocate(newLength, capacity);
  if (length) std::memcpy(grown, s, length * sizeof(char16_t));
  std::memcpy(grown + length, tail.data(), tail.size() * sizeof(char16_t));
  // Freed only after both copies, because tail may be a view into s itself.
  sysFreeString(s);
  s = grown;
}

namespace {

// Most text is ASCII: it converts one unit for one byte, eight bytes checked at a time.
bool isAscii(std::string_view text) noexcept {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    // memcpy reads the word at any alignment; the mask then tests the top bit of all eight bytes
    // together.
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

bool isAscii(std::u16string_view text) noexcept {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

// Writes no terminator; out needs room for text.size() units.
void widenAscii(std::string_view text, char16_t* out) noexcept {
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  if (isAscii(text)) {
    std::u16string out(text.size(), u'\0');
    widenAscii(text, out.data());
    return out;
  }
  std::u16string out;
  // Enough for valid text: one to three bytes become one unit, and four bytes become two.
  out.reserve(text.size());
  if (utf8::is_valid(text.begin(), text.end())) {
    utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(out));
  } else {
    std::string fixed;
    // The unchecked converter needs well-formed input, so bad sequences are replaced in a copy
    // first.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(fixed));
    utf8::unchecked::utf8to16(fixed.begin(), fixed.end(), std::back_inserter(out));
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  if (isAscii(text)) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
    return out;
  }
  std::string out;
  out.reserve(text.size());
  // Lone surrogates become U+FFFD instead of stopping the conversion.
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i then
      // skips its second half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    utf8::unchecked::append(cp, std::back_inserter(out));
  }
  return out;
}

BSTR bstrFromUtf8(std::string_view text) {
  // Empty text gives the null BSTR, unlike sysAllocString, which allocates a block for it.
  if (text.empty()) return nullptr;
  if (isAscii(text)) {
    if (text.size() > kMaxChars) rtl::raiseOutOfMemory();
    BSTR s = allocate(static_cast<uint32_t>(text.size()), static_cast<uint32_t>(text.size()));
    widenAscii(text, s);
    return s;
  }
  std::u16string wide = utf8ToUtf16(text);
  return sysAllocString(wide);
}

void bstrAssignUtf8(BSTR& s, std::string_view text) {
  // ASCII only, since just then the byte count is also the number of units to store. Another
  // holder would see the overwrite, so a shared block is left alone.
  if (s && !text.empty() && !bstrIsShared(s) && isAscii(text)) {
    Header* h = headerOf(s);
    const size_t room = h->capacityBytes / 2;
    // A much larger block is let go of rather than kept for a short text.
    if (room >= text.size() && room <= 2 * text.size() + 16) {
      widenAscii(text, s);
      s[text.size()] = 0;
      h->byteLength = static_cast<uint32_t>(text.size() * 2);
      return;
    }
  }
  // Made before the old string is freed, so s stays valid if the conversion raises.
  BSTR made = bstrFromUtf8(text);
  sysFreeString(s);
  s = made;
}

std::string bstrToUtf8(BSTR s) { return utf16ToUtf8(bstrView(s)); }

}  // namespace automation
