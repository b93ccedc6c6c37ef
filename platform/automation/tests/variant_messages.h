// The outcomes of failed variant operations, as outcome() describes them.
#pragma once

namespace automation::testing {

// Each text joins an exception's class name and its Russian message with a colon and a space, the
// form outcome() builds, so a test comparing against one notices a change in the class as well as
// in the wording.
inline constexpr const char* kInvalidOp = "EVariantError: Неверная variant-операция";
inline constexpr const char* kInvalidCast = "EVariantError: Неверное преобразование типа variant";
inline constexpr const char* kDivByZero = "EDivByZero: Деление на ноль";
inline constexpr const char* kIntOverflow = "EIntOverflow: Целочисленное переполнение";
inline constexpr const char* kOverflow = "EOverflow: Переполнение при операции с плавающей точкой";
inline constexpr const char* kZeroDivide = "EZeroDivide: Плавающая точка: деление на ноль";
inline constexpr const char* kInvalidFloatOp = "EInvalidOp: Неверная операция с плавающей точкой";

}  // namespace automation::testing
