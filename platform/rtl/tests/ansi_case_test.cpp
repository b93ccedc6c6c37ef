#include "platform/rtl/ansi_case.h"

#include <gtest/gtest.h>

namespace rtl {
namespace {

TEST(AnsiCase, MapsEveryLetterAndKeepsMalformedBytes) {
  EXPECT_EQ(ansiUpper("abc жук ä"), "ABC ЖУК Ä");
  EXPECT_EQ(ansiLower("ABC ЖУК Ä"), "abc жук ä");
  EXPECT_EQ(ansiLower("A\xD0Z\xFF"), "a\xD0z\xFF");
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Ignoring case means comparing the lower-case forms byte by byte; the comparison must
// give that answer without building them.
TEST(AnsiCase, ComparisonIgnoringCaseIsThatOfTheLowerCaseForms) {
  const char* texts[] = {"", "a", "A", "ab", "aB", "b", "_", "Z", "10", "9", "ä", "Ä", "az", "жук", "ЖУКИ",
                         "ё", "я", "\xD0", "\xD0\xB0", "a\xFF", "a\xC3", "Straße", "STRASSE"};
  for (const char* a : texts)
    for (const char* b : texts)
      EXPECT_EQ(ansiCompare(a, b, true), sign(ansiLower(a).compare(ansiLower(b)))) << a << " / " << b;
  EXPECT_EQ(ansiCompare("a", "B", false), 1);  // 'a' follows 'B' in code-point order
  EXPECT_EQ(ansiCompare("a", "B", true), -1);
}

}  // namespace
}  // namespace rtl
