/*
 * Checks the string, ordinal and set built-ins by calling them through the registry and comparing
 * results in the "kind:value" text that show produces, so a wrong result type fails as well as a
 * wrong value. Copy and the editing routines run from parameter tables; the rest loop over local
 * tables or list their checks in line. Routines that edit a variable get it through ref, and the
 * test then reads that variable instead of the call's result.
 */
#include "script_component/tests/builtins_test_support.h"

namespace script_component {
namespace {

using namespace testing;

// One Copy call and its result. Positions start at 1, and an index below 1 is raised to 1 without
// using up the count: index -3 with count 1 still gives "a". A count of zero or less, or an index
// past the end, gives an empty string, and an oversized count stops at the end.
struct CopyCase {
  const char* text;
  int32_t index, count;
  std::string expected;
};

class CopyTest : public BuiltinsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, TakesCharacters) {
  const CopyCase& c = GetParam();
  EXPECT_EQ(shown("Copy", {str(c.text), num(c.index), num(c.count)}), "str:" + c.expected)
      << "Copy('" << c.text << "', " << c.index << ", " << c.count << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyTest, ::testing::Values(
    CopyCase{"abc", 0, 2, "ab"}, CopyCase{"abc", 5, 1, ""}, CopyCase{"abc", 2, 100, "bc"},
    CopyCase{"abc", -3, 1, "a"}, CopyCase{"abc", 1, 0, ""}, CopyCase{"abc", 2, -1, ""},
    CopyCase{"abc", 1, 3, "abc"}, CopyCase{"abc", 3, 1, "c"}, CopyCase{"", 1, 1, ""},
    // UTF-8: positions and counts are characters, not bytes.
    CopyCase{"привет", 2, 3, "рив"}, CopyCase{"aéb€c", 3, 2, "b€"}, CopyCase{"aéb€c", 2, 1, "é"},
    CopyCase{"aéb€c", 5, 9, "c"}, CopyCase{"aéb€c", 6, 1, ""}));

// One call that edits a string variable. The field rest is a plain function pointer, so the
// table's lambdas must not capture anything; the argument holders are made when the test body
// calls it.
struct EditCase {
  const char* routine;
  const char* text;
  std::vector<VariantHolder> (*rest)();  // the other arguments, in natural order
  std::string expected;
};

class EditTest : public BuiltinsTest, public ::testing::WithParamInterface<EditCase> {};

// Delete(var S; Index, Count), Insert(Source; var S; Index), SetLength(var S; N): the
// variable S is passed by reference, as the interpreter passes it.
TEST_P(EditTest, ChangesTheVariable) {
  const EditCase& c = GetParam();
  VariantHolder s = str(c.text);
  std::vector<VariantHolder> args = c.rest();
  // Copied to a std::string so that the comparison below looks at the characters; == on two const
  // char pointers would compare addresses.
  std::string routine = c.routine;
  // Insert takes its variable second, so {"XY", 2} becomes {"XY", ref(s), 2}. Delete and SetLength
  // take it first. The Insert branch needs at least one argument in the list already.
  if (routine == "Insert") args.insert(args.begin() + 1, ref(s));
  else args.insert(args.begin(), ref(s));
  call(c.routine, std::move(args));
  EXPECT_EQ(show(s.get()), "str:" + c.expected) << c.routine << " on '" << c.text << "'";
}

// The routines treat bad positions differently. Delete with index 0 changes nothing, where Copy
// would start at 1, while Insert moves -5 to the front and 99 to the end. Delete(5, 10) on six
// characters removes just the last two, and a negative SetLength empties the string.
INSTANTIATE_TEST_SUITE_P(Cases, EditTest, ::testing::Values(
    EditCase{"Delete", "abcdef", [] { return std::vector<VariantHolder>{num(2), num(3)}; }, "aef"},
    EditCase{"Delete", "abcdef", [] { return std::vector<VariantHolder>{num(5), num(10)}; }, "abcd"},
    EditCase{"Delete", "abc", [] { return std::vector<VariantHolder>{num(0), num(2)}; }, "abc"},
    EditCase{"Delete", "abc", [] { return std::vector<VariantHolder>{num(4), num(1)}; }, "abc"},
    EditCase{"Delete", "abc", [] { return std::vector<VariantHolder>{num(1), num(0)}; }, "abc"},
    EditCase{"Delete", "abc", [] { return std::vector<VariantHolder>{num(1), num(3)}; }, ""},
    EditCase{"Delete", "aéb€c", [] { return std::vector<VariantHolder>{num(2), num(3)}; }, "ac"},
    EditCase{"Delete", "aéb€c", [] { return std::vector<VariantHolder>{num(4), num(1)}; }, "aébc"},
    EditCase{"Insert", "abc", [] { return std::vector<VariantHolder>{str("XY"), num(2)}; }, "aXYbc"},
    EditCase{"Insert", "abc", [] { return std::vector<VariantHolder>{str("XY"), num(-5)}; }, "XYabc"},
    EditCase{"Insert", "abc", [] { return std::vector<VariantHolder>{str("XY"), num(99)}; }, "abcXY"},
    EditCase{"Insert", "abc", [] { return std::vector<VariantHolder>{str("XY"), num(4)}; }, "abcXY"},
    EditCase{"Insert", "", [] { return std::vector<VariantHolder>{str("XY"), num(1)}; }, "XY"},
    EditCase{"Insert", "aéb", [] { return std::vector<VariantHolder>{str("€"), num(3)}; }, "aé€b"},
    EditCase{"SetLength", "abcdef", [] { return std::vector<VariantHolder>{num(2)}; }, "ab"},
    EditCase{"SetLength", "abc", [] { return std::vector<VariantHolder>{num(-1)}; }, ""},
    // The new length counts characters, as Length does.
    EditCase{"SetLength", "éa€b", [] { return std::vector<VariantHolder>{num(3)}; }, "éa€"},
    EditCase{"SetLength", "éa", [] { return std::vector<VariantHolder>{num(1)}; }, "é"}));

TEST_F(BuiltinsTest, SetLengthExtendsWithZeroBytes) {
  VariantHolder s = str("ab");
  call("SetLength", {ref(s), num(4)});
  // The explicit length 4 keeps the two zero bytes in the expected value; built from the literal
  // alone, the string would end after "ab".
  EXPECT_EQ(automation::varToUtf8(s.get()), std::string("ab\0\0", 4));
}

// Pos takes the text sought first and gives a position counted from 1, with 0 for both a missing
// and an empty one. In "éb" the letter b is at 2, though it is the third byte in UTF-8.
TEST_F(BuiltinsTest, LengthAndPosCountCharacters) {
  EXPECT_EQ(shown("Length", {str("abc")}), "int:3");
  EXPECT_EQ(shown("Length", {str("")}), "int:0");
  EXPECT_EQ(shown("Length", {str("aé€")}), "int:3");
  EXPECT_EQ(shown("Length", {wide(u"привет")}), "int:6");
  EXPECT_EQ(shown("Pos", {str("c"), str("abcabc")}), "int:3");
  EXPECT_EQ(shown("Pos", {str("b"), str("éb")}), "int:2");
  EXPECT_EQ(shown("Pos", {str("€"), str("aé€")}), "int:3");
  EXPECT_EQ(shown("Pos", {str("x"), str("abc")}), "int:0");
  EXPECT_EQ(shown("Pos", {str(""), str("abc")}), "int:0");
  EXPECT_EQ(shown("Pos", {str("abcd"), str("abc")}), "int:0");
}

TEST_F(BuiltinsTest, OrdFollowsTheKindOfItsArgument) {
  struct Case {
    VariantHolder value;
    std::string expected;
  };
  // The result kind depends on the argument: a byte widens to int, while a smallint and an int64
  // keep their own kinds. A real gives 0 instead of its whole part, and true gives 255, not 1.
  // Narrow text yields a byte, but wide text yields a whole UTF-16 unit.
  Case cases[] = {
      {boolean(true), "int:255"},
      {boolean(false), "int:0"},
      {str("A"), "int:65"},
      {str(""), "int:0"},
      {str("é"), "int:195"},  // the first byte, as Chr makes one
      {wide(u"Ж"), "int:1046"},
      {wide(u""), "int:0"},
      {num(-7), "int:-7"},
      {VariantHolder::adopt(automation::Variant::fromSmallint(300)), "kind:2"},
      {VariantHolder::adopt(automation::Variant::fromByte(200)), "int:200"},
      {VariantHolder::adopt(automation::Variant::fromInt64(1ll << 40)), "int64:1099511627776"},
      {real(3.7), "int:0"},
      {VariantHolder::adopt(automation::Variant::null()), "int:0"},
  };
  for (Case& c : cases) EXPECT_EQ(shown("Ord", {c.value}), c.expected) << show(c.value.get());
  // For a smallint, show gives only "kind:2", so the value itself is read from the variant here.
  VariantHolder small = call("Ord", {VariantHolder::adopt(automation::Variant::fromSmallint(300))});
  EXPECT_EQ(small->iVal, 300);
}

TEST_F(BuiltinsTest, PredSuccAndAssigned) {
  EXPECT_EQ(shown("Pred", {num(5)}), "int:4");
  EXPECT_EQ(shown("Succ", {num(5)}), "int:6");
  // The largest 32-bit integer wraps to the smallest instead of raising an error or widening to
  // int64.
  EXPECT_EQ(shown("Succ", {num(2147483647)}), "int:-2147483648");
  EXPECT_EQ(shown("Assigned", {num(0)}), "bool:false");
  EXPECT_EQ(shown("Assigned", {VariantHolder::adopt(automation::Variant::null())}), "bool:false");
  EXPECT_EQ(shown("Assigned", {VariantHolder::adopt(automation::Variant::fromInt64(1ll << 40))}), "bool:true");
}

TEST_F(BuiltinsTest, IncludeAndExcludeWrapElementsToTheirLowFiveBits) {
  struct Case {
    const char* routine;
    int32_t set, element, expected;
  };
  // The set is a 32-bit mask and the element a bit number modulo 32. Element 33 becomes bit 1, so
  // Include gives 2; excluding 32 clears bit 0 of -1 and leaves -2. Bit 31 is the sign bit, hence
  // INT32_MIN. Including a present element or excluding an absent one changes nothing.
  const Case cases[] = {
      {"Include", 0, 3, 8}, {"Include", 0, 33, 2}, {"Include", 0, 31, INT32_MIN}, {"Include", 8, 3, 8},
      {"Exclude", 15, 2, 11}, {"Exclude", -1, 32, -2}, {"Exclude", 0, 4, 0},
  };
  for (const Case& c : cases) {
    VariantHolder set = num(c.set);
    call(c.routine, {ref(set), num(c.element)});
    EXPECT_EQ(show(set.get()), "int:" + std::to_string(c.expected)) << c.routine << "(" << c.set << ", " << c.element << ")";
  }
}

}  // namespace
}  // namespace script_component
