/*
 * Checks the formatting and parsing of numbers, currency and dates, the locale variables behind
 * them, and the records that carry times. The format settings are shared by the whole process:
 * scripts change them through the library's properties, and the routines read them on their next
 * call. Dates are day numbers with the time of day as the fraction, so 43895.5 is noon on 5 March
 * 2020. Records travel as dispatch wrappers, which are made by a routine, by wrapperFrom or by the
 * test itself.
 */
#include "platform/rtl/format_settings.h"
#include "script_library/sysutils_records.h"
#include "script_library/tests/library_test_support.h"

namespace script_library::testing {
namespace {

// Wraps one or more values in a lambda without captures, so that a row can store it as a function
// pointer and the arguments are made only when the test calls it.
#define ARGS(...) [] { std::vector<VariantHolder> v; for (auto& x : {__VA_ARGS__}) v.push_back(x); return v; }

struct CallCase {
  const char* routine;
  std::vector<VariantHolder> (*args)();
  // The result as show prints it; doubles are shortened to six significant digits, as in
  // "double:43895.3".
  std::string expected;
};

class FormattingTest : public SysutilsTest, public ::testing::WithParamInterface<CallCase> {
 protected:
  // The settings are the process's own: every test starts from the defaults.
  void SetUp() override {
    rtl::setFormatSettings(rtl::FormatSettings{});
    SysutilsTest::SetUp();
  }
  void TearDown() override {
    // Resets once more, so that a changed separator does not leak into other suites run in the
    // same process.
    rtl::setFormatSettings(rtl::FormatSettings{});
    SysutilsTest::TearDown();
  }
};

TEST_P(FormattingTest, GivesTheRunTimeRoutinesText) {
  const CallCase& c = GetParam();
  EXPECT_EQ(callGlobal(c.routine, c.args()), c.expected) << c.routine;
}

// 43895.297326... is 5 March 2020, 07:08:09.
INSTANTIATE_TEST_SUITE_P(
    Table, FormattingTest,
    ::testing::Values(
        CallCase{"Format", ARGS(str("%d items"), array({num(3)})), "str:3 items"},
        CallCase{"Format", ARGS(str("%5.2f|%-4s|%x|%s"), array({real(3.14159), str("ab"), num(255), wide(u"z")})),
                 "str: 3.14|ab  |FF|z"},
        CallCase{"Format", ARGS(str("%1:s-%0:s"), array({str("a"), str("b")})), "str:b-a"},
        CallCase{"FloatToStr", ARGS(real(1.5)), "str:1.5"},
        CallCase{"FloatToStr", ARGS(real(1e20)), "str:1E20"},
        CallCase{"FloatToStr", ARGS(real(1.0 / 3)), "str:0.333333333333333"},
        CallCase{"FloatToStrF", ARGS(real(1234.5678), num(3), num(15), num(2)), "str:1,234.57"},
        CallCase{"FloatToStrF", ARGS(real(1), num(9), num(15), num(2)), "str:"},  // no such format
        CallCase{"FormatFloat", ARGS(str("#,##0.00"), real(1234.5)), "str:1,234.50"},
        CallCase{"CurrToStr", ARGS(VariantHolder::adopt(Variant::fromCurrency(12500))), "str:1.25"},
        CallCase{"StrToFloat", ARGS(str(" 2.5e1 ")), "double:25"},
        CallCase{"StrToCurr", ARGS(str("1.23456")), "cy:12346"},
        CallCase{"FormatDateTime", ARGS(str("yyyy-mm-dd hh:nn:ss ddd mmmm"), real(43895.297326388889)),
                 "str:2020-03-05 07:08:09 Thu March"},
        CallCase{"DateToStr", ARGS(real(43895.5)), "str:05.03.2020"},
        CallCase{"TimeToStr", ARGS(real(43895.297326388889)), "str:07:08:09"},
        CallCase{"StrToDate", ARGS(str("05.03.2020")), "double:43895"},
        CallCase{"EncodeDate", ARGS(num(2020), num(3), num(5)), "double:43895"},
        CallCase{"DayOfWeek", ARGS(real(43895)), "int:5"},
        CallCase{"IsLeapYear", ARGS(num(1900)), "bool:false"},
        CallCase{"IncMonth", ARGS(real(43861), num(1)), "double:43890"},  // 31 January + 1 month = 29 February
        // The DOS form: (2020 - 1980) << 25 | 3 << 21 | 5 << 16 | 7 << 11 | 8 << 5 | 10 / 2.
        CallCase{"DateTimeToFileDate", ARGS(real(43895.297337962963)), "int:1348811013"},
        CallCase{"FileDateToDateTime", ARGS(num(1348811013)), "double:43895.3"},
        CallCase{"DateTimeToFileDate", ARGS(real(0)), "int:0"}),  // before 1980
    [](const ::testing::TestParamInfo<CallCase>& info) {
      // The index tells apart the rows that call the same routine.
      return std::string(info.param.routine) + "_" + std::to_string(info.index);
    });

TEST_F(FormattingTest, LocaleVariablesAreTheOnesTheRoutinesUse) {
  automation::IDispatch* library = script_component::LibraryWrapper();
  EXPECT_EQ(get(library, "DecimalSeparator"), "str:.");
  ASSERT_EQ(put(library, "DecimalSeparator", {str(",")}), automation::S_OK);
  EXPECT_EQ(get(library, "DecimalSeparator"), "str:,");
  EXPECT_EQ(callGlobal("FloatToStr", {real(1.5)}), "str:1,5");
  EXPECT_EQ(callGlobal("StrToFloat", {str("2,25")}), "double:2.25");
  // 0.25 is exact in binary, so this is a true tie, and it rounds away from zero to 0,3 and not to
  // the even 0,2.
  EXPECT_EQ(callGlobal("Format", {str("%.1f"), array({real(0.25)})}), "str:0,3");

  // The slash in the pattern stands for DateSeparator, so with "-" set below, the date prints as
  // 2020-03-05. StrToDate takes the order of year, month and day from the same pattern and reads
  // that text back.
  ASSERT_EQ(put(library, "ShortDateFormat", {str("yyyy/mm/dd")}), automation::S_OK);
  ASSERT_EQ(put(library, "DateSeparator", {str("-")}), automation::S_OK);
  EXPECT_EQ(callGlobal("DateToStr", {real(43895)}), "str:2020-03-05");
  EXPECT_EQ(callGlobal("StrToDate", {str("2020-03-05")}), "double:43895");

  callGlobal("GetFormatSettings");  // reloads the defaults
  EXPECT_EQ(get(library, "DecimalSeparator"), "str:.");
  EXPECT_EQ(get(library, "ShortDateFormat"), "str:dd.mm.yyyy");
}

TEST_F(FormattingTest, TimeStampsAndSystemTimesTravelInRecordWrappers) {
  VariantHolder stamp;
  callGlobal("DateTimeToTimeStamp", {real(43895.5)});
  // callGlobal gives only text, but the wrapper itself is needed here, so the routine is looked up
  // without a class and called directly.
  const script_component::TMethodInfo* info = script_component::FindMethod(nullptr, "DateTimeToTimeStamp");
  Args args({real(43895.5)});
  script_component::CallNative({}, *info, args.count(), args.data(), stamp.get());
  ASSERT_TRUE(stamp->isDispatch());
  // 43895 + 693594 = 737489: the date in a time stamp counts from an earlier day, and the
  // difference is the constant DateDelta. The time is in milliseconds, half a day being
  // 43,200,000.
  EXPECT_EQ(get(stamp->pdispVal, "Date"), "int:737489");
  EXPECT_EQ(get(stamp->pdispVal, "Time"), "int:43200000");
  EXPECT_EQ(callGlobal("TimeStampToDateTime", {stamp}), "double:43895.5");
  // 737489 * 86,400,000 + 43,200,000 = 63,719,092,800,000, shown with six digits.
  EXPECT_EQ(callGlobal("TimeStampToMSecs", {stamp}), "double:6.37191e+13");
  // Given no wrapper, or a wrapper of another record, nothing is read.
  EXPECT_EQ(callGlobal("TimeStampToDateTime", {VariantHolder::adopt(Variant::null())}), "double:0");
  EXPECT_EQ(callGlobal("TimeStampToDateTime", {wrapperFrom("LongRec")}), "double:0");
  // Without a record to fill, the routine returns quietly and raises nothing.
  EXPECT_EQ(callGlobal("DateTimeToSystemTime", {real(1), VariantHolder::adopt(Variant::null())}), "empty");
}

TEST_F(FormattingTest, SystemTimesCountWeekdaysFromSunday) {
  // Routines return this record only, so the test makes the wrapper itself.
  VariantHolder time = VariantHolder::adopt(Variant::fromDispatch(
      script_component::TQzRecordWrapper::create<sysutils::TSystemTimeWrapper>().get()));
  callGlobal("DateTimeToSystemTime", {real(43895.297326388889), time});
  // Joins three fields into one comparison. Thursday is 4 here because Sunday counts as 0, whereas
  // the DayOfWeek routine counts Sunday as 1 and gives 5 for the same date.
  EXPECT_EQ(get(time->pdispVal, "wYear") + get(time->pdispVal, "wDayOfWeek") + get(time->pdispVal, "wSecond"),
            "int:2020int:4int:9");
  // Compares the 13 characters of "double:43895." and leaves out the fraction, which is rounded
  // when shown.
  EXPECT_EQ(callGlobal("SystemTimeToDateTime", {time}).substr(0, 13), "double:43895.");
}

TEST_F(FormattingTest, FloatToDecimalFillsTheFloatRecord) {
  VariantHolder rec = wrapperFrom("TFloatRec");
  callGlobal("FloatToDecimal", {rec, real(-12.5), num(0), num(15), num(9999)});
  // The digits of 12.5 are 125 with the point after the second, that is 0.125 * 10^2, hence the
  // exponent 2. The sign is kept apart in Negative.
  EXPECT_EQ(get(rec->pdispVal, "Exponent"), "int:2");
  EXPECT_NE(get(rec->pdispVal, "Negative"), "int:0");
  EXPECT_EQ(callGlobal("FloatToDecimal", {VariantHolder::adopt(Variant::null()), real(1), num(0), num(15), num(0)}),
            "empty");
}

#undef ARGS

}  // namespace
}  // namespace script_library::testing
