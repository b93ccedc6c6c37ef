/*
 * Checks VarAdd on strings by its visible effects: how often the buffer moves in a long append
 * loop, and whether another holder of the same storage, or the target of a reference, keeps its
 * text. The last test changes the current format settings to show that printing and parsing both
 * follow the decimal separator. It puts the saved settings back before its expectations run, so a
 * failed expectation cannot leave the comma in force.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/automation/tests/variant_test_values.h"
#include "platform/automation/variant_ops.h"
#include "platform/rtl/format_settings.h"

namespace automation {
namespace {

using namespace testing;

TEST(VariantConcatenation, AnAppendLoopGrowsTheStringInPlace) {
  VariantHolder s = value("a:");
  VariantHolder piece = value("a:ab");
  std::set<const char*> buffers;
  for (int i = 0; i < 2000; ++i) {
    VarAdd(s.get(), piece.get());
    // The set holds distinct addresses, so appends that leave the buffer where it was add nothing
    // to its size.
    buffers.insert(s->strVal);
  }
  EXPECT_EQ(ansi::length(s->strVal), 4000u);
  EXPECT_LT(buffers.size(), 40u);  // geometric growth, not a copy per append

  VariantHolder w = value("w:");
  VariantHolder widePiece = value("w:ab");
  std::set<const char16_t*> wideBuffers;
  for (int i = 0; i < 2000; ++i) {
    VarAdd(w.get(), widePiece.get());
    wideBuffers.insert(w->bstrVal);
  }
  EXPECT_EQ(sysStringLen(w->bstrVal), 4000u);
  EXPECT_LT(wideBuffers.size(), 40u);
}

TEST(VariantConcatenation, SharedAndSelfOperandsStayIntact) {
  for (const char* spec : {"a:ab", "w:ab"}) {
    VariantHolder s = value(spec);
    VariantHolder other(s.get());  // shares the storage
    // Both operands are the same variant while a second holder shares the buffer, so the result
    // has to be built without disturbing either source.
    VarAdd(s.get(), s.get());
    EXPECT_EQ(varToUtf8(s.get()), "abab") << spec;
    EXPECT_EQ(varToUtf8(other.get()), "ab") << spec;
    VarAdd(s.get(), other.get());
    EXPECT_EQ(varToUtf8(s.get()), "ababab") << spec;
    EXPECT_EQ(varToUtf8(other.get()), "ab") << spec;
  }
  VariantHolder target = value("a:ab");
  VariantHolder left = VariantHolder::adopt(Variant::refTo(&target.get()));
  VariantHolder tail = value("w:c");
  VarAdd(left.get(), tail.get());
  // The result replaces the reference in left and is not written through it. Mixing 8-bit and wide
  // text gives kind 8, varOleStr, while target keeps kind 256, varString.
  EXPECT_EQ(describe(left.get()), "8:abc");
  EXPECT_EQ(describe(target.get()), "256:ab");
}

TEST(VariantText, FollowsTheDecimalSeparatorSetting) {
  const rtl::FormatSettings saved = rtl::formatSettings();
  rtl::FormatSettings comma = saved;
  comma.decimalSeparator = ',';
  rtl::setFormatSettings(comma);
  VariantHolder half = value("d:2.5");
  VariantHolder text = VariantHolder::adopt(Variant::fromString("2,5"));
  VariantHolder one = value("i:1");
  std::string printed = varToUtf8(half.get());
  VarAdd(text.get(), one.get());
  rtl::setFormatSettings(saved);
  EXPECT_EQ(printed, "2,5");
  // The text was parsed under the comma, but describe() runs after the restore and prints with the
  // saved separator.
  EXPECT_EQ(describe(text.get()), "5:3.5");
}

}  // namespace
}  // namespace automation
