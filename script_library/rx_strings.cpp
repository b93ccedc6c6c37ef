/*
 * Text routines for scripts on UTF-8 strings: searching, trimming, padding, splitting into words,
 * quoting, code pages and numbers as text. The work is done on bytes through string views;
 * positions given to or taken from the caller count characters from 1, with 0 for not found, and
 * are converted at the edges. Delimiter sets hold single bytes, so the word routines can split
 * only at one-byte characters. The word routines build on a shared pair of scanners, and the two
 * kinds of pattern search step by whole characters. Nothing changes between calls except the
 * caller's own reference arguments.
 */
#include "script_library/rx_strings.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/rtl/int_text.h"
#include "script_library/sysutils_groups.h"

namespace script_library::rx {

namespace {

// In UTF-8 every byte after the first of a character has the bits 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the UTF-8 character that starts at i (a stray continuation byte counts alone).
size_t charLength(std::string_view s, size_t i) {
  // Counting starts behind i, so the result is at least 1 and loops that step by it always move
  // on. For "é", two bytes, it is 2.
  size_t end = i + 1;
  while (end < s.size() && isContinuation(s[end])) ++end;
  return end - i;
}

// The cast is needed where char is signed: a byte above 127 would otherwise become a huge index
// outside the set.
bool inSet(const CharSet& set, char c) { return set.test(static_cast<unsigned char>(c)); }

AnsiString text(std::string_view s) { return AnsiString(s); }

// The character position (as Length counts) of the byte at index of s.
int32_t charPos(const AnsiString& s, size_t index) { return automation::charPosOf(s, index); }

// Counts of zero or less give an empty text; cast to size_t, a negative one would ask for an
// enormous string.
std::string repeat(char c, int32_t count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string(); }

int32_t charCount(const AnsiString& s) { return static_cast<int32_t>(s.charCount()); }

// Iconv, with every character the target cannot hold (or input it cannot read) as '?'.
std::string convert(std::string_view input, const char* to, const char* from, bool inputIsUtf8) {
  iconv_t cd = iconv_open(to, from);
  // When the system does not offer this conversion, the text comes back unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  // Closes the descriptor on every way out, also when growing a string throws.
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  std::string out;
  // The buffer has a size limit and is emptied after each call, so long input is converted in
  // several rounds. The extra 16 bytes leave room for very short input.
  std::string buffer(std::min<size_t>(4 * input.size() + 16, 64 * 1024), '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // iconv may stop with an error after converting part of the input, so its output is kept
    // before the error is looked at.
    out.append(buffer.data(), buffer.size() - outLeft);
    if (done != static_cast<size_t>(-1)) break;
    // The buffer was full, not the input bad; it has just been emptied, so the next round goes on
    // at the same place.
    if (errno == E2BIG) continue;
    // Skipping a whole UTF-8 character gives one '?' for it: "€" has three bytes and would
    // otherwise leave up to three marks.
    size_t skip = inputIsUtf8 ? charLength(std::string_view(in, inLeft), 0) : 1;
    in += skip;
    inLeft -= skip;
    out.push_back('?');
    // Puts the converter back into its starting state before it reads on behind the skipped input.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// Only 866 is told apart; any other number is treated as 437.
const char* codePageName(int codePage) { return codePage == 866 ? "CP866" : "CP437"; }

// The position just after the word that starts at i.
size_t wordEnd(std::string_view s, size_t i, const CharSet& delims) {
  while (i < s.size() && !inSet(delims, s[i])) ++i;
  return i;
}

// Byte index of the n-th word's first character, or npos.
size_t wordStart(int32_t n, std::string_view s, const CharSet& delims) {
  // With space and ',' as delimiters, the second word of "  ab,cd" starts at byte 5. Runs of
  // delimiters count as one, and n below 1 finds nothing because the count begins at 1.
  int32_t count = 0;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && inSet(delims, s[i])) ++i;
    if (i >= s.size()) break;
    if (++count == n) return i;
    i = wordEnd(s, i, delims);
  }
  return std::string_view::npos;
}

std::string upperText(std::string_view s) { return sysutils::ansiUpper(s); }

// Glob matching by characters: * any run, ? one character.
bool globMatch(std::string_view s, std::string_view mask) {
  // Walks both texts and remembers only the latest '*'. On a mismatch that star takes in one more
  // character and matching restarts behind it. For "aab" and "*ab", 'b' fails against the second
  // 'a', the star takes the first 'a', and the rest matches.
  size_t si = 0, mi = 0;
  size_t starMask = std::string_view::npos, starText = 0;
  while (si < s.size()) {
    // The star is tested before plain equality, so an asterisk in the text does not use it up as a
    // literal character.
    if (mi < mask.size() && mask[mi] == '*') {
      starMask = ++mi;
      starText = si;
    } else if (mi < mask.size() && mask[mi] == '?') {
      si += charLength(s, si);
      ++mi;
    } else if (mi < mask.size() && mask[mi] == s[si]) {
      ++si;
      ++mi;
    } else if (starMask != std::string_view::npos) {
      // The star grows by whole characters, so a later '?' never begins in the middle of one.
      starText += charLength(s, starText);
      si = starText;
      mi = starMask;
    } else {
      return false;
    }
  }
  while (mi < mask.size() && mask[mi] == '*') ++mi;
  // The text is used up, so what remains of the mask must be stars, which may stand for nothing.
  return mi == mask.size();
}

// Whether pattern (with ? for one character) matches s at byte i; gives the end of the match.
bool matchesAt(std::string_view s, size_t i, std::string_view pattern) {
  for (size_t p = 0; p < pattern.size();) {
    // The pattern is longer than the rest of the text, so there is no match.
    if (i >= s.size()) return false;
    if (pattern[p] == '?') {
      i += charLength(s, i);
      p += 1;
    } else {
      // A '*' has no special meaning here, unlike in globMatch; it must be found literally.
      if (s[i] != pattern[p]) return false;
      ++i;
      ++p;
    }
  }
  return true;
}

std::string hexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

}  // namespace

// Works by bytes: a character outside ASCII would add each of its bytes, so chars should be ASCII.
CharSet charSetOf(std::string_view chars) {
  CharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

// Built once on first use and then shared. Besides the listed signs it holds the codes 0 to 32, so
// tabs and line ends separate words; '-' and '_' do not.
const CharSet& stdWordDelims() {
  static const CharSet delims = [] {
    CharSet set = charSetOf(",.;/\\:'\"`");
    for (int c = 0; c <= ' '; ++c) set.set(static_cast<size_t>(c));
    return set;
  }();
  return delims;
}

// The first of the three variables that is set and not empty decides, in the order of precedence
// the locale system uses.
int oemCodePage() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Only the first two letters count: "ru_RU.UTF-8" gives "ru" and so 866. Without a locale the
  // answer is 437.
  std::string_view lang = locale ? std::string_view(locale).substr(0, 2) : std::string_view();
  return lang == "ru" || lang == "uk" || lang == "be" ? 866 : 437;
}

std::string utf8ToCodePage(std::string_view s, int codePage) { return convert(s, codePageName(codePage), "UTF-8", true); }
std::string codePageToUtf8(std::string_view s, int codePage) { return convert(s, "UTF-8", codePageName(codePage), false); }
// The result holds bytes of the code page instead of UTF-8. OemToAnsiStr restores the text only
// while the locale variables select the same page, and only characters which that page holds.
AnsiString StrToOem(const AnsiString& s) { return text(utf8ToCodePage(s.view(), oemCodePage())); }
AnsiString OemToAnsiStr(const AnsiString& s) { return text(codePageToUtf8(s.view(), oemCodePage())); }

bool IsEmptyStr(const AnsiString& s, const CharSet& emptyChars) {
  std::string_view v = s.view();
  // An empty string has no character outside the set, so it counts as empty for any set.
  return std::all_of(v.begin(), v.end(), [&](char c) { return inSet(emptyChars, c); });
}

AnsiString ReplaceStr(const AnsiString& s, const AnsiString& search, const AnsiString& replacement) {
  std::string_view v = s.view(), what = search.view();
  // An empty search text is found everywhere without moving on, so the loop below would never end.
  if (what.empty() || v.find(what) == std::string_view::npos) return s;
  std::string out;
  size_t from = 0;
  // The search continues behind the replaced part of the original, so inserted text is not
  // searched again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at; (at = v.find(what, from)) != std::string_view::npos; from = at + what.size()) {
    out.append(v.substr(from, at - from));
    out.append(replacement.view());
  }
  out.append(v.substr(from));
  return text(out);
}

AnsiString DelChars(const AnsiString& s, char c) {
  std::string out(s.view());
  std::erase(out, c);
  return text(out);
}

AnsiString DelSpace(const AnsiString& s) { return DelChars(s, ' '); }

AnsiString DelBSpace(const AnsiString& s) {
  std::string_view v = s.view();
  size_t first = v.find_first_not_of(' ');
  // A text of nothing but spaces becomes empty. Tabs are not trimmed.
  return first == std::string_view::npos ? AnsiString() : text(v.substr(first));
}

AnsiString DelESpace(const AnsiString& s) {
  std::string_view v = s.view();
  size_t last = v.find_last_not_of(' ');
  return last == std::string_view::npos ? AnsiString() : text(v.substr(0, last + 1));
}

// Trims both ends, by first cutting the trailing spaces and then the leading ones.
AnsiString DelRSpace(const AnsiString& s) { return DelBSpace(DelESpace(s)); }

AnsiString DelSpace1(const AnsiString& s) {
  std::string out;
  // A space is dropped when the output already ends in one, so "a   b" becomes "a b" and a leading
  // run shrinks to a single space.
  for (char c : s.view())
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  return text(out);
}

// Each tab becomes the same number of spaces, without regard to its column; 0 removes the tabs.
AnsiString Tab2Space(const AnsiString& s, uint8_t spaces) {
  std::string out;
  for (char c : s.view()) {
    if (c == '\t') out.append(spaces, ' ');
    else out.push_back(c);
  }
  return text(out);
}

AnsiString MakeStr(char c, int32_t count) { return text(repeat(c, count)); }

// The length counts characters, not bytes. A text that is already long enough is returned whole
// and never cut.
AnsiString AddChar(char c, const AnsiString& s, int32_t length) {
  int32_t have = charCount(s);
  return have < length ? text(repeat(c, length - have) + s.str()) : s;
}

AnsiString AddCharR(char c, const AnsiString& s, int32_t length) {
  int32_t have = charCount(s);
  return have < length ? text(s.str() + repeat(c, length - have)) : s;
}

// Aligns to the left by padding on the right: "ab" to length 5 gets three spaces behind it.
// RightStr pads in front.
AnsiString LeftStr(const AnsiString& s, int32_t length) { return AddCharR(' ', s, length); }
AnsiString RightStr(const AnsiString& s, int32_t length) { return AddChar(' ', s, length); }

AnsiString CenterStr(const AnsiString& s, int32_t length) {
  int32_t missing = length - charCount(s);
  if (missing <= 0) return s;
  // An odd space goes to the right: "ab" in a length of 5 gets one space before and two after.
  return text(repeat(' ', missing / 2) + s.str() + repeat(' ', missing - missing / 2));
}

int32_t CompStr(const AnsiString& a, const AnsiString& b) { return sysutils::ansiCompare(a.view(), b.view(), false); }
int32_t CompText(const AnsiString& a, const AnsiString& b) { return sysutils::ansiCompare(a.view(), b.view(), true); }

// Each search starts one byte after the previous find, so overlapping occurrences count.
int32_t NPos(const AnsiString& sub, const AnsiString& s, int32_t n) {
  std::string_view what = sub.view(), v = s.view();
  if (what.empty() || n < 1) return 0;
  size_t at = std::string_view::npos;
  // For the third "aa" in "aaaa" the finds are at bytes 0, 1 and 2, so the result is position 3.
  for (int32_t i = 0; i < n; ++i) {
    at = v.find(what, at == std::string_view::npos ? 0 : at + 1);
    if (at == std::string_view::npos) return 0;
  }
  return charPos(s, at);
}

int32_t FindPart(const AnsiString& helpWilds, const AnsiString& input) {
  std::string_view pattern = helpWilds.view(), v = input.view();
  if (pattern.find('?') == std::string_view::npos) {
    // find reports an empty pattern at byte 0, which would come out as position 1 instead of not
    // found.
    if (pattern.empty()) return 0;
    size_t at = v.find(pattern);
    return at == std::string_view::npos ? 0 : charPos(input, at);
  }
  // Tries only the first bytes of characters, so that '?' covers a whole one: "a?c" in "xabc"
  // matches at byte 1, position 2.
  for (size_t i = 0; i < v.size(); i += charLength(v, i))
    if (matchesAt(v, i, pattern)) return charPos(input, i);
  return 0;
}

bool IsWild(const AnsiString& input, const AnsiString& wilds, bool ignoreCase) {
  // Both sides are converted to upper case; the wildcards are not letters and pass through
  // unchanged.
  if (ignoreCase) return globMatch(upperText(input.view()), upperText(wilds.view()));
  return globMatch(input.view(), wilds.view());
}

AnsiString Copy2Symb(const AnsiString& s, char symbol) {
  std::string_view v = s.view();
  // Without the symbol, find gives npos and substr then takes the whole text.
  return text(v.substr(0, v.find(symbol)));
}

AnsiString Copy2SymbDel(AnsiString& s, char symbol) {
  std::string_view v = s.view();
  size_t at = v.find(symbol);
  // Must be copied before s is assigned, because v looks into the storage of s. From "a=b" with
  // '=' the result is "a" and s becomes "b"; without the symbol the result is all of s, and s
  // becomes empty.
  AnsiString head = text(v.substr(0, at));
  s = at == std::string_view::npos ? AnsiString() : text(v.substr(at + 1));
  return head;
}

AnsiString Copy2Space(const AnsiString& s) { return Copy2Symb(s, ' '); }

AnsiString Copy2SpaceDel(AnsiString& s) { return Copy2SymbDel(s, ' '); }

AnsiString AnsiProperCase(const AnsiString& s, const CharSet& delims) {
  // The whole text is lowered first, so only the first character of each word has to be raised:
  // "hELLO wORLD" becomes "Hello World".
  std::string lower = sysutils::ansiLower(s.view());
  std::string out;
  std::string_view v = lower;
  for (size_t i = 0; i < v.size();) {
    if (inSet(delims, v[i])) {
      out.push_back(v[i++]);
      continue;
    }
    // The first character may have several bytes, which must be converted together.
    size_t first = charLength(v, i);
    out.append(upperText(v.substr(i, first)));
    size_t end = wordEnd(v, i + first, delims);
    out.append(v.substr(i + first, end - i - first));
    i = end;
  }
  return text(out);
}

// Empty words do not count: "a,,b" has two words.
int32_t WordCount(const AnsiString& s, const CharSet& delims) {
  std::string_view v = s.view();
  int32_t count = 0;
  for (size_t i = 0; i < v.size();) {
    while (i < v.size() && inSet(delims, v[i])) ++i;
    if (i >= v.size()) break;
    ++count;
    i = wordEnd(v, i, delims);
  }
  return count;
}

int32_t WordPosition(int32_t n, const AnsiString& s, const CharSet& delims) {
  size_t at = wordStart(n, s.view(), delims);
  return at == std::string_view::npos ? 0 : charPos(s, at);
}

AnsiString ExtractWord(int32_t n, const AnsiString& s, const CharSet& delims) {
  int32_t pos = 0;
  return ExtractWordPos(n, s, delims, pos);
}

AnsiString ExtractWordPos(int32_t n, const AnsiString& s, const CharSet& delims, int32_t& pos) {
  std::string_view v = s.view();
  size_t at = wordStart(n, v, delims);
  if (at == std::string_view::npos) {
    pos = 0;
    return {};
  }
  // at is a byte index and is used for cutting; the caller gets the character position.
  pos = charPos(s, at);
  return text(v.substr(at, wordEnd(v, at, delims) - at));
}

// Unlike ExtractWord, each delimiter ends a field, so fields can be empty: in "a,,b" field 2 is
// empty and field 3 is "b".
AnsiString ExtractDelimited(int32_t n, const AnsiString& s, const CharSet& delims) {
  std::string out;
  int32_t field = 1;
  for (char c : s.view()) {
    if (inSet(delims, c)) {
      if (++field > n) break;
    } else if (field == n) {
      out.push_back(c);
    }
  }
  return text(out);
}

// A position before the start reads from the first character.
AnsiString ExtractSubstr(const AnsiString& s, int32_t& pos, const CharSet& delims) {
  std::string_view v = s.view();
  // Behind the end nothing is read and pos stays as it is, so a caller can loop until pos exceeds
  // the length.
  if (pos > static_cast<int32_t>(s.charCount())) return {};
  pos = std::max(pos, 1);
  size_t from = automation::byteOffsetOf(s, pos);
  size_t end = wordEnd(v, from, delims);
  AnsiString result = text(v.substr(from, end - from));
  // Steps over the one delimiter that ended the part: "ab,cd" from 1 gives "ab" and sets pos to 4.
  // Two delimiters in a row therefore give an empty part between them.
  pos = end < v.size() ? charPos(s, end) + 1 : charPos(s, end);
  return result;
}

bool IsWordPresent(const AnsiString& word, const AnsiString& s, const CharSet& delims) {
  std::string_view v = s.view();
  for (size_t i = 0; i < v.size();) {
    while (i < v.size() && inSet(delims, v[i])) ++i;
    size_t end = wordEnd(v, i, delims);
    // The test end > i matters when only delimiters were left: without it an empty word would be
    // found there. The comparison respects case.
    if (end > i && v.substr(i, end - i) == word.view()) return true;
    i = end;
  }
  return false;
}

// Quotes inside are doubled, which ExtractQuotedString undoes: it's becomes 'it''s'.
AnsiString QuotedString(const AnsiString& s, char quote) {
  std::string out(1, quote);
  for (char c : s.view()) {
    out.push_back(c);
    if (c == quote) out.push_back(c);
  }
  out.push_back(quote);
  return text(out);
}

AnsiString ExtractQuotedString(const AnsiString& s, char quote) {
  std::string_view v = s.view();
  // The text is returned unchanged unless it is quoted at both ends; the size test keeps a single
  // quote from serving as both.
  if (v.size() < 2 || v.front() != quote || v.back() != quote) return s;
  // The array has no terminating NUL, so its view below is given the length 2.
  const char doubled[] = {quote, quote};
  return ReplaceStr(text(v.substr(1, v.size() - 2)), text(std::string_view(doubled, 2)), text(std::string_view(&quote, 1)));
}

vcl::ShortString XorString(const vcl::ShortString& key, const vcl::ShortString& source) {
  // Starting from a copy keeps the length. The key repeats over the text, and applying the same
  // key again restores the source.
  vcl::ShortString result = source;
  if (key.Length == 0) return result;
  for (size_t i = 0; i < source.Length; ++i)
    result.Data[i] = static_cast<char>(key.Data[i % key.Length] ^ source.Data[i]);
  return result;
}

AnsiString XorEncode(const AnsiString& key, const AnsiString& source) {
  std::string_view k = key.view();
  std::string out;
  size_t i = 0;
  for (char c : source.view()) {
    // The combined bytes may be no valid text, so each is written as two hexadecimal digits: "A"
    // (41) with key "B" (42) gives "03".
    auto b = static_cast<uint8_t>(k.empty() ? c : c ^ k[i % k.size()]);
    out.append(hexByte(b));
    ++i;
  }
  return text(out);
}

// A pair that is no hexadecimal number decodes as a space, before the key is applied.
AnsiString XorDecode(const AnsiString& key, const AnsiString& source) {
  std::string_view k = key.view(), v = source.view();
  std::string out;
  // i counts decoded bytes, so it picks the same key byte as in XorEncode. A single digit left at
  // the end is ignored.
  for (size_t i = 0; 2 * i + 1 < v.size(); ++i) {
    // The "$" makes the number parser read the pair as hexadecimal.
    auto c = static_cast<char>(rtl::strToIntDef("$" + std::string(v.substr(2 * i, 2)), ' '));
    out.push_back(k.empty() ? c : static_cast<char>(c ^ k[i % k.size()]));
  }
  return text(out);
}

AnsiString cmdLineArg(std::span<const std::string> args, const AnsiString& name, const CharSet& switchChars) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // An empty set makes each argument a candidate, but its first character is still left out of
    // the comparison below.
    bool isSwitch = switchChars.none() || (arg.size() > 1 && inSet(switchChars, arg[0]));
    if (isSwitch && !arg.empty() && sysutils::ansiCompare(arg.substr(1), name.view(), true) == 0) {
      // The value is the argument after the switch. A switch in last place has none, and the
      // result is then empty.
      if (i + 1 < args.size()) return text(args[i + 1]);
    }
  }
  return {};
}

AnsiString GetCmdLineArg(const AnsiString& name, const CharSet& switchChars) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t from = 0; from < all.size();) {
    size_t end = all.find('\0', from);
    // Each argument ends with a NUL; should the last one lack it, the rest of the data is taken.
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all.substr(from, end - from));
    from = end + 1;
  }
  // The first entry is the program itself, not an argument.
  if (!args.empty()) args.erase(args.begin());
  return cmdLineArg(args, name, switchChars);
}

// A leading sign stays outside the groups, so -1234 reads -1,234.
AnsiString Numb2USA(const AnsiString& s) {
  std::string_view v = s.view();
  size_t sign = !v.empty() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
  std::string out(v.substr(0, sign));
  std::string_view digits = v.substr(sign);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma is due where the number of characters left is a multiple of three: in "1234" that is
    // before the 2. All characters after the sign count as digits, so a whole number is expected.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return text(out);
}

AnsiString Dec2Hex(int32_t n, uint8_t digits) { return text(rtl::intToHex(n, digits)); }

int32_t Hex2Dec(const AnsiString& s) {
  // The prefix is added only when the text has no '$' yet; text that is no number gives 0.
  std::string hex = s.view().find('$') == std::string_view::npos ? "$" + s.str() : s.str();
  return rtl::strToIntDef(hex, 0);
}

// A base outside 2..36 has no digits: the text is empty (and the number 0).
AnsiString Dec2Numb(int32_t n, uint8_t length, uint8_t base) {
  if (base < 2 || base > 36) return {};
  // Negative numbers are written as their unsigned 32-bit pattern: -1 in base 16 is "FFFFFFFF".
  auto number = static_cast<uint32_t>(n);
  std::string out;
  // The loop runs at least once, so 0 gives "0". Digits come out lowest first and are therefore
  // put in front.
  do {
    uint32_t digit = number % base;
    // 55 + 10 is 'A' and 48 is '0'.
    out.insert(out.begin(), static_cast<char>(digit > 9 ? digit + 55 : digit + 48));
    number /= base;
  } while (number > 0);
  // The length is a minimum: 10 in base 2 with length 8 gives "00001010", and a longer number is
  // not cut.
  return AddChar('0', text(out), length);
}

// Digits are not checked, as the library's routine does not check them; the sum wraps.
int32_t Numb2Dec(const AnsiString& s, uint8_t base) {
  if (base < 2 || base > 36) return 0;
  uint32_t result = 0;
  for (char c : upperText(s.view())) {
    // The reverse of Dec2Numb: 'F' is 70 - 55 = 15, so "1F" in base 16 is 1 * 16 + 15 = 31.
    auto digit = static_cast<uint32_t>(static_cast<unsigned char>(c) > '@' ? c - 55 : c - 48);
    result = result * base + digit;
  }
  return static_cast<int32_t>(result);
}

AnsiString IntToBin(int32_t value, int32_t digits, int32_t spaces) {
  // The value has 32 bits, and shifting by more than 31 places would be undefined.
  digits = std::min(digits, 32);
  std::string out;
  for (int32_t d = digits; d > 0; --d) {
    // Groups are counted from the right, without a space in front: 10 with 8 digits and groups of
    // 4 is "0000 1010".
    if (spaces > 0 && d != digits && d % spaces == 0) out.push_back(' ');
    out.push_back(((static_cast<uint32_t>(value) >> (d - 1)) & 1) != 0 ? '1' : '0');
  }
  return text(out);
}

AnsiString IntToRoman(int32_t value) {
  // Pairs such as CM have entries of their own and the amounts fall, so taking the largest that
  // fits is enough: 1994 gives M, CM, XC, IV. Zero and negative values give an empty text.
  static constexpr struct {
    int32_t value;
    const char* numeral;
  } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                   {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& [amount, numeral] : kNumerals)
    for (; value >= amount; value -= amount) out.append(numeral);
  return text(out);
}

// Text with any other character is no numeral: 0.
int32_t RomanToInt(const AnsiString& s) {
  auto valueOf = [](char c) -> int32_t {
    // Clearing this bit turns a small letter into its capital, so both are accepted.
    switch (c & ~0x20) {
      case 'I': return 1;
      case 'V': return 5;
      case 'X': return 10;
      case 'L': return 50;
      case 'C': return 100;
      case 'D': return 500;
      case 'M': return 1000;
      default: return 0;
    }
  };
  std::string_view v = s.view();
  bool negative = !v.empty() && v[0] == '-';
  // Wider than the result, so that adding up a long text does not overflow along the way.
  int64_t result = 0;
  for (size_t i = negative ? 1 : 0; i < v.size(); ++i) {
    int32_t current = valueOf(v[i]);
    if (current == 0) return 0;
    // At the end, or before an invalid character, next is 0 and the current letter is simply
    // added; the invalid one then ends the loop with 0 on the next round.
    int32_t next = i + 1 < v.size() ? valueOf(v[i + 1]) : 0;
    // A smaller letter before a larger one is subtracted and both are used up: "MCMXCIV" adds
    // 1000, 900, 90 and 4 to 1994.
    if (current < next) {
      result += next - current;
      ++i;
    } else {
      result += current;
    }
  }
  return static_cast<int32_t>(negative ? -result : result);
}

}  // namespace script_library::rx
