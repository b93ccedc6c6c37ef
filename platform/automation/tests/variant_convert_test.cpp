/*
 * Checks reading a variant as a number, a Boolean or text, and changing its kind with
 * varChangeType. Each table pairs an operand in short text form with the expected text, which is
 * the converted value or the message of the error raised. Small adapters turn the numeric results
 * into text, so one helper serves all the single-target conversions. varChangeType has its own
 * table, because it also needs a target kind and writes to a destination variant. The last test
 * covers destinations that are also the source, and references.
 */
#include <gtest/gtest.h>

#include "platform/automation/tests/variant_messages.h"
#include "platform/automation/tests/variant_test_values.h"
#include "platform/automation/variant_ops.h"

namespace automation {
namespace {

using namespace testing;

struct ConversionCase {
  const char* operand;
  const char* expected;
};

// Convert is any callable that takes a variant and returns text, which is why varToUtf8 can be
// passed as it is. Operand and conversion both run inside outcome, so an error becomes comparable
// text.
template <class Convert>
void expectConversions(Convert convert, std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(outcome([&] {
                VariantHolder v = value(c.operand);
                return convert(v.get());
              }),
              c.expected)
        << c.operand;
  }
}

std::string asInt32(const Variant& v) { return std::to_string(varToInt32(v)); }
std::string asInt64(const Variant& v) { return std::to_string(varToInt64(v)); }
// Wrapped in a variant again so that describe formats the number the way the other tables expect,
// with the kind in front: 2.5 reads "5:2.5".
std::string asDouble(const Variant& v) { return describe(Variant::fromDouble(varToDouble(v))); }
std::string asCurrency(const Variant& v) { return describe(Variant::fromCurrency(varToCurrency(v))); }
std::string asBool(const Variant& v) { return varToBool(v) ? "True" : "False"; }

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, for doubles and currency alike. Text
// may have spaces around it or be hexadecimal after a $. Empty counts as 0, but Null and empty
// text are refused and not read as 0.
TEST(VariantConversion, ToIntegersRoundHalfToEvenAndCheckTheRange) {
  expectConversions(asInt32, {
                                 {"E", "0"},
                                 {"B:1", "-1"},
                                 {"d:2.5", "2"},
                                 {"d:3.5", "4"},
                                 {"d:-2.5", "-2"},
                                 {"c:2.5", "2"},
                                 {"c:3.5", "4"},
                                 {"t:1.75", "2"},
                                 {"a:$FF", "255"},
                                 {"a: 12 ", "12"},
                                 {"w:3.7", "4"},
                                 {"l:2147483647", "2147483647"},
                                 {"l:3000000000", kOverflow},
                                 {"d:1e10", kOverflow},
                                 {"a:abc", kInvalidCast},
                                 {"a:", kInvalidCast},
                                 {"N", kInvalidCast},
                                 {"D", kInvalidCast},
                             });
  // 9007199254740993 is 2^53 + 1, which a double cannot hold and would turn into ...992. The last
  // row is exactly -2^63, the lowest 64-bit value, so the range check must accept that end.
  expectConversions(asInt64, {
                                 {"a:9007199254740993", "9007199254740993"},  // read exactly, not through a double
                                 {"a:99999999999999999999", kOverflow},
                                 {"d:1e19", kOverflow},
                                 {"d:-9.2233720368547758e18", "-9223372036854775808"},
                             });
}

TEST(VariantConversion, ToDoubleAndCurrency) {
  expectConversions(asDouble, {
                                  {"E", "5:0"},
                                  {"B:1", "5:-1"},
                                  {"a:1e3", "5:1000"},
                                  {"c:2.5", "5:2.5"},
                                  {"t:2.25", "5:2.25"},
                                  {"a:1e400", kOverflow},
                                  {"N", kInvalidCast},
                              });
  // Currency keeps four decimals. From text, 0.00025 is a tie and goes to the even 0.0002, while
  // 0.00035 goes to 0.0004. 1000000000000000 fits in 64 bits as an integer but not once scaled by
  // 10000, so it must be refused.
  expectConversions(asCurrency, {
                                    {"d:0.00016", "6:0.0002"},
                                    {"d:-0.00016", "6:-0.0002"},
                                    {"a:0.00025", "6:0.0002"},
                                    {"a:0.00035", "6:0.0004"},
                                    {"i:-7", "6:-7"},
                                    {"l:1000000000000000", kOverflow},
                                    {"d:1e20", kOverflow},
                                    {"a:x", kInvalidCast},
                                });
}

// The words True and False are matched in any case; other text must be a number, where anything
// but zero is True. So "yes" fails, and 0.1 is True because it is not rounded to an integer first.
TEST(VariantConversion, ToBoolean) {
  expectConversions(asBool, {
                                {"E", "False"},
                                {"a:TRUE", "True"},
                                {"w:false", "False"},
                                {"a:2", "True"},
                                {"a:0", "False"},
                                {"d:0.1", "True"},
                                {"c:0", "False"},
                                {"a:yes", kInvalidCast},
                                {"N", kInvalidCast},
                                {"D", kInvalidCast},
                            });
}

// Null becomes empty text here, though the numeric conversions refuse it. A single is widened
// before it is printed, so 0.1 shows the digits of its nearest single value. A date at midnight is
// written without a time.
TEST(VariantConversion, ToText) {
  expectConversions(varToUtf8, {
                                   {"E", ""},
                                   {"N", ""},
                                   {"B:1", "True"},
                                   {"B:0", "False"},
                                   {"i:-42", "-42"},
                                   {"l:-9223372036854775808", "-9223372036854775808"},
                                   {"d:0.1", "0.1"},
                                   {"d:1e15", "1E15"},
                                   {"f:0.1", "0.100000001490116"},
                                   {"c:-0.0001", "-0.0001"},
                                   {"t:45356.5", "05.03.2024 12:00:00"},
                                   {"t:0", "30.12.1899"},
                                   {"t:1e300", kInvalidFloatOp},
                                   {"w:Привет", "Привет"},
                                   {"D", kInvalidCast},
                               });
  VariantHolder wide = value("i:7");
  BstrHolder text(varToBstr(wide.get()));
  EXPECT_EQ(text.view(), u"7");
  VariantHolder ansi = value("a:shared");
  // Equal pointers show that the conversion shares the text the variant already holds and does not
  // copy it.
  EXPECT_EQ(varToAnsiString(ansi.get()).raw(), ansi->strVal);
}

// The range of the target kind applies, so 70000 is too large for a smallint and -1 too small for
// a byte. Text that is not written as a date may still be a number of days: 1.5 is noon on
// 31.12.1899. Asking for varVariant keeps the kind as it is. Null converts to Null but not to
// text, which is stricter than varToUtf8.
TEST(VariantConversion, ChangeTypeConvertsOrFailsWithTheCatalogueMessage) {
  struct Case {
    const char* operand;
    VARTYPE type;
    const char* expected;
  } cases[] = {
      {"a:42", varInteger, "3:42"},
      {"a:70000", varSmallint, kOverflow},
      {"i:255", varByte, "17:255"},
      {"i:300", varByte, kOverflow},
      {"i:-1", varByte, kOverflow},
      {"d:2.5", varOleStr, "8:2.5"},
      {"d:2.5", varSingle, "4:2.5"},
      {"d:1e39", varSingle, kOverflow},
      {"i:1", varBoolean, "11:True"},
      {"B:1", varString, "256:True"},
      {"a:05.03.2024", varDate, "7:05.03.2024"},
      {"a:1.5", varDate, "7:31.12.1899 12:00:00"},
      {"a:someday", varDate, kInvalidCast},
      {"d:2.5", varCurrency, "6:2.5"},
      {"i:5", varInt64, "20:5"},
      {"w:abc", varVariant, "8:abc"},
      {"E", varOleStr, "8:"},
      {"E", varInteger, "3:0"},
      {"N", varNull, "1:"},
      {"N", varInteger, kInvalidCast},
      {"N", varOleStr, kInvalidCast},
      {"a:x", varDispatch, kInvalidCast},
      {"a:x", varValueArray, kInvalidCast},
      {"i:1", varError, kInvalidCast},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] {
                VariantHolder src = value(c.operand);
                VariantHolder dst;
                varChangeType(dst.get(), src.get(), c.type);
                return describe(dst.get());
              }),
              c.expected)
        << c.operand << " to " << c.type;
  }
}

TEST(VariantConversion, ChangeTypeInPlaceAndThroughReferences) {
  VariantHolder v = value("a:12");
  // Source and destination are the same variant, so the new value has to be complete before the
  // old text is let go.
  varChangeType(v.get(), v.get(), varOleStr);
  EXPECT_EQ(describe(v.get()), "8:12");
  VariantHolder ref = VariantHolder::adopt(Variant::refTo(&v.get()));
  // The value is read through the reference, but the result replaces the reference itself. The
  // variant it pointed to keeps its wide text, as the last check shows.
  varChangeType(ref.get(), ref.get(), varInteger);
  EXPECT_EQ(describe(ref.get()), "3:12");
  EXPECT_EQ(describe(v.get()), "8:12");

  // A reference to nothing must end in the invalid cast message and not in a read through the null
  // pointer.
  Variant dangling = Variant::refTo(nullptr);
  EXPECT_EQ(outcome([&] { return std::to_string(varToInt32(dangling)); }), kInvalidCast);
}

}  // namespace
}  // namespace automation
