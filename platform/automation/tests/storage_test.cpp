/*
 * Checks the storage rules under the variant code: the memory layout of Variant, AnsiString and
 * BSTR text, and arrays. Much of it compares raw pointers, because equal content alone cannot show
 * whether a block was shared, reused or replaced. The sharing tests follow one pattern: take a
 * second holder, write through one of them, then check that the other still sees the old content.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/bstr.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/safe_array.h"
#include "platform/automation/variant.h"

namespace automation {
namespace {

// The kind sits at byte 0 and the payload at byte 8. Reading the kind through a single byte relies
// on a little-endian machine and a kind below 256.
TEST(VariantLayout, MatchesOleVariant) {
  Variant v = Variant::fromInt(7);
  auto* bytes = reinterpret_cast<const uint8_t*>(&v);
  EXPECT_EQ(bytes[0], varInteger);
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + 8), 7);
}

// The é takes two bytes in UTF-8, hence 6 bytes but 5 characters.
TEST(AnsiString, SharesUntilWrittenAndCountsUtf8Characters) {
  AnsiString a("héllo");
  AnsiString b = a;
  EXPECT_EQ(a.raw(), b.raw());
  EXPECT_EQ(a.size(), 6u);
  EXPECT_EQ(a.charCount(), 5u);
  // Asking for writable data must detach b from the shared block first, otherwise the H would show
  // up in a as well.
  b.mutableData()[0] = 'H';
  EXPECT_NE(a.raw(), b.raw());
  EXPECT_EQ(a, "héllo");
  EXPECT_EQ(b, "Héllo");
}

TEST(AnsiString, AppendGrowsInPlaceWhenUnshared) {
  AnsiString s;
  for (int i = 0; i < 1000; ++i) s.append("ab");
  EXPECT_EQ(s.size(), 2000u);
  const char* before = s.raw();
  s.append("c");  // room was reserved by geometric growth
  EXPECT_EQ(s.raw(), before);
  // The argument points into the string being extended, so append must still read the right bytes
  // if it has to move the storage. The old length is 2001, so the tail starts there.
  s.append(s.view().substr(0, 3));  // a tail from its own storage
  EXPECT_EQ(s.view().substr(2001), "aba");
}

// Byte offsets and 1-based character positions map onto each other; an offset inside a
// character belongs to that character.
TEST(AnsiString, CharacterPositionsAndByteOffsets) {
  struct Case {
    const char* text;
    size_t offset;
    int32_t position;
  } cases[] = {
      {"abc", 0, 1}, {"abc", 2, 3}, {"abc", 3, 4}, {"abc", 9, 4},
      {"éa€b", 0, 1}, {"éa€b", 1, 1}, {"éa€b", 2, 2}, {"éa€b", 3, 3}, {"éa€b", 6, 4}, {"éa€b", 7, 5},
      {"", 0, 1}, {"\x80" "ab", 0, 1}, {"\x80" "ab", 1, 1},
  };
  // In "éa€b" the characters start at bytes 0, 2, 3 and 6, and the end is 7. Offset 1 lies inside
  // é and gives position 1, and an offset past the end, such as 9 in "abc", gives the position
  // after the last character. A stray continuation byte counts as one character.
  for (const Case& c : cases) EXPECT_EQ(charPosOf(AnsiString(c.text), c.offset), c.position) << c.text << " " << c.offset;
  const AnsiString mixed("éa€b");
  // The opposite direction clamps too: positions below 1 give offset 0 and positions past the end
  // give the byte length. The index is position + 1 because the loop starts at -1.
  const size_t starts[] = {0, 0, 0, 2, 3, 6, 7, 7};  // positions -1 .. 6
  for (int32_t position = -1; position <= 6; ++position)
    EXPECT_EQ(byteOffsetOf(mixed, position), starts[position + 1]) << position;
  EXPECT_EQ(byteOffsetOf(AnsiString("abc"), 3), 2u);
  EXPECT_EQ(byteOffsetOf(AnsiString("abc"), 7), 3u);
}

TEST(Bstr, RoundTripsUtf8AndKeepsOleLengthPrefix) {
  BstrHolder s(bstrFromUtf8("Привет, 𝄞"));
  EXPECT_EQ(sysStringLen(s.get()), 10u);  // the clef is a surrogate pair
  // The four bytes before the text hold its length in bytes without the terminator: 10 UTF-16
  // units make 20.
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(s.get()) - 4), 20u);
  EXPECT_EQ(bstrToUtf8(s.get()), "Привет, 𝄞");
  EXPECT_EQ(bstrToUtf8(nullptr), "");
}

TEST(Bstr, InvalidUtf8BecomesReplacementCharacter) {
  // The literal is split because b is a hexadecimal digit and would otherwise become part of the
  // \xFF escape.
  EXPECT_EQ(bstrToUtf8(BstrHolder(bstrFromUtf8("a\xFF" "b")).get()), "a\xEF\xBF\xBD" "b");
}

TEST(Bstr, AssignReusesOnlyAnUnsharedBlockOfAboutTheTextsSize) {
  struct Case {
    const char* before;
    bool shared;
    const char* text;
    bool sameBlock;
  };
  // Must outlive the table below, which keeps only the pointer from c_str().
  const std::string longText(100, 'x');
  const Case cases[] = {
      {"12345", false, "678", true},        // shorter, in the same block
      {"12345", false, "67890", true},      // as long
      {"123", false, "45678", false},       // no room
      {"12345", true, "678", false},        // the other holder keeps its text
      {longText.c_str(), false, "7", false},  // a much larger block is let go of
      {"12345", false, "äö", false},        // not ASCII: converted anew
      {"12345", false, "", false},          // the empty string is no block at all
      {"", false, "abc", false},
  };
  for (const Case& c : cases) {
    BSTR s = bstrFromUtf8(c.before);
    // A second holder makes the block shared, so the assignment must leave it alone. Without
    // sharing this holder stays null.
    BstrHolder other(c.shared ? bstrShare(s) : nullptr);
    const BSTR block = s;
    bstrAssignUtf8(s, c.text);
    // Takes ownership only after the assignment, since that call may have replaced the pointer in
    // s.
    BstrHolder held(s);
    EXPECT_EQ(bstrToUtf8(s), c.text) << c.before << " <- " << c.text;
    // The null check keeps two empty strings, which have no block, from counting as a reused one.
    EXPECT_EQ(s == block && s != nullptr, c.sameBlock) << c.before << " <- " << c.text;
    if (s) {
      EXPECT_EQ(s[sysStringLen(s)], u'\0') << c.text;
    }
    if (c.shared) {
      EXPECT_EQ(bstrToUtf8(other.get()), c.before);
    }
  }
}

TEST(VariantCopy, SharesStringsAndArraysAndFollowsReferencesOnlyWhenAsked) {
  VariantHolder s = VariantHolder::adopt(Variant::fromString("text"));
  VariantHolder t(s.get());
  EXPECT_EQ(s->strVal, t->strVal);
  EXPECT_TRUE(ansi::isShared(s->strVal));

  Variant ref = Variant::refTo(&s.get());
  VariantHolder copied;
  // A plain copy of a reference is again a reference to s. variantCopyInd then replaces it with
  // the value it points to.
  variantCopy(copied.get(), ref);
  EXPECT_EQ(copied->vt, varValueRef);
  variantCopyInd(copied.get(), ref);
  EXPECT_EQ(copied->vt, varString);
  EXPECT_EQ(copied->asString(), "text");
}

TEST(SafeArray, BoundsAndCopyOnWrite) {
  SafeArrayBound bounds[] = {{3, 1}, {2, -1}};  // [1..3, -1..0]
  VariantHolder a = VariantHolder::adopt(Variant::adoptArray(safeArrayCreate(varVariant, bounds)));
  ASSERT_NE(a->parray, nullptr);
  EXPECT_EQ(safeArrayLowBound(a->parray, 2), -1);
  EXPECT_EQ(safeArrayHighBound(a->parray, 1), 3);
  int32_t at[] = {3, 0};
  *safeArrayElement(a->parray, at) = Variant::fromInt(5);
  int32_t outside[] = {4, 0};
  EXPECT_EQ(safeArrayElement(a->parray, outside), nullptr);

  VariantHolder b(a.get());
  EXPECT_EQ(a->parray, b->parray);
  // The address stored in the variant is passed by reference, so b is redirected to the new copy
  // while a keeps the old array. Elements must be looked up again afterwards, as the next line
  // does.
  safeArrayMakeUnique(b->parray);
  EXPECT_NE(a->parray, b->parray);
  safeArrayElement(b->parray, at)->lVal = 6;
  EXPECT_EQ(safeArrayElement(a->parray, at)->lVal, 5);
}

TEST(SafeArray, RefusesUnusableBounds) {
  // 2^20 * 2^20 is 2^40 elements, far above the limit, though each dimension alone would be
  // accepted.
  SafeArrayBound huge[] = {{1u << 20, 0}, {1u << 20, 0}};
  EXPECT_EQ(safeArrayCreate(varVariant, huge), nullptr);
  EXPECT_EQ(safeArrayCreate(varVariant, {}), nullptr);
}

}  // namespace
}  // namespace automation
