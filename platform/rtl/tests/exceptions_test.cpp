/*
 * Checks that a raised run-time error, caught by reference to its base class, still knows its own
 * name, message and ancestors, and that the message catalogue returns exact texts with their
 * placeholders unfilled.
 */
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace rtl {
namespace {

TEST(Exceptions, CarryClassNameMessageAndLineage) {
  try {
    raiseDivByZero();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.className(), "EDivByZero");
    EXPECT_EQ(e.message(), "Деление на ноль");
    // Names match without regard to letter case, and a class counts as its own ancestor.
    EXPECT_TRUE(e.inheritsFrom("edivbyzero"));
    EXPECT_TRUE(e.inheritsFrom("EIntError"));
    EXPECT_TRUE(e.inheritsFrom("EExternal"));
    EXPECT_TRUE(e.inheritsFrom("Exception"));
    EXPECT_FALSE(e.inheritsFrom("EMathError"));
    // Leaves before the FAIL below, which is reached when nothing was thrown.
    return;
  }
  FAIL() << "no exception";
}

TEST(Exceptions, CatalogueKeepsTextsByteForByte) {
  EXPECT_EQ(messageText(Msg::SInvalidVarOp), "Неверная variant-операция");
  EXPECT_EQ(messageText(Msg::SInvalidVarCast), "Неверное преобразование типа variant");
  EXPECT_EQ(messageText(Msg::SVarArrayBounds), "Индекс Variant-массива вне границ");
  EXPECT_EQ(messageText(Msg::SException), "Исключение %s в модуле %s по адресу %p.\n%s%s");
  EXPECT_EQ(messageName(Msg::SUnkWin32Error), "SUnkWin32Error");
}

}  // namespace
}  // namespace rtl
