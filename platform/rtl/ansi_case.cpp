/*
 * Changes the case of UTF-8 text and compares it by decoding one code point at a time, mapping it
 * with a C library wide-character function and encoding the result again. mapLetters builds a
 * whole new string this way, while LowerBytes does it lazily, so that a comparison can stop at the
 * first differing byte. Malformed bytes travel as negative numbers and come out unchanged. The
 * mappings share one C.UTF-8 locale object, whatever setlocale has selected.
 */
#include "platform/rtl/ansi_case.h"

#include <locale.h>

#include <cstdint>
#include <cwctype>

namespace rtl {

namespace {

locale_t utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// One code point from UTF-8 at text[i], advancing i; a malformed byte stands for itself
// (negative, so that it is never mapped).
int32_t nextCodePoint(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b = byte(i);
  int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  // A sequence cut off by the end of the text is malformed too. One byte is consumed, so the bytes
  // after it are decoded afresh.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return -static_cast<int32_t>(b) - 1;
  }
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
  // D0 96 that gives 0x10, then 0x10 << 6 | 0x16 = 0x416.
  int32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return -static_cast<int32_t>(b) - 1;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

// The UTF-8 bytes of a code point (a malformed byte as itself); returns their count.
int encodeCodePoint(int32_t cp, char* out) {
  if (cp < 0) {
    out[0] = static_cast<char>(-cp - 1);
    return 1;
  }
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

int32_t mapped(int32_t cp, wint_t (*map)(wint_t, locale_t)) {
  return cp < 0 ? cp : static_cast<int32_t>(map(static_cast<wint_t>(cp), utf8Locale()));
}

std::string mapLetters(std::string_view text, wint_t (*map)(wint_t, locale_t)) {
  std::string out;
  out.reserve(text.size());
  char bytes[4];
  for (size_t i = 0; i < text.size();) out.append(bytes, encodeCodePoint(mapped(nextCodePoint(text, i), map), bytes));
  return out;
}

// The lower-case form of a text, produced a byte at a time, so that two texts compare
// without being copied.
class LowerBytes {
 public:
  explicit LowerBytes(std::string_view text) : text_(text) {}
  // Both conditions matter: the source may be used up while bytes of its last letter still wait in
  // the buffer.
  bool atEnd() const { return next_ == count_ && pos_ == text_.size(); }
  unsigned char take() {
    if (next_ == count_) {
      unsigned char b = static_cast<unsigned char>(text_[pos_]);
      if (b < 0x80) {  // ASCII needs no locale
        ++pos_;
        return b >= 'A' && b <= 'Z' ? b + 32 : b;
      }
      count_ = encodeCodePoint(mapped(nextCodePoint(text_, pos_), towlower_l), bytes_);
      next_ = 0;
    }
    return static_cast<unsigned char>(bytes_[next_++]);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  char bytes_[4] = {};
  int count_ = 0;
  int next_ = 0;
};

int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

std::string ansiUpper(std::string_view text) { return mapLetters(text, towupper_l); }
std::string ansiLower(std::string_view text) { return mapLetters(text, towlower_l); }

int ansiCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  // char_traits compares chars as unsigned bytes, and for well-formed UTF-8 byte order equals
  // code-point order.
  if (!ignoreCase) return sign(a.compare(b));
  LowerBytes x(a), y(b);
  while (!x.atEnd() && !y.atEnd()) {
    unsigned char p = x.take(), q = y.take();
    if (p != q) return p < q ? -1 : 1;
  }
  // Here one lower-case form is a prefix of the other, and the shorter sorts first.
  return x.atEnd() ? (y.atEnd() ? 0 : -1) : 1;
}

}  // namespace rtl
