/* Exported C routines that the external-procedure tests declare and call. */
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int32_t lastValue;

EXPORT int32_t ext_add(int32_t a, int32_t b) { return a + b; }

/* Remembers its argument, so a procedure's effect can be observed. */
EXPORT void ext_remember(int32_t value) { lastValue = value; }
EXPORT int32_t ext_last(void) { return lastValue; }

EXPORT void ext_double_it(int32_t* value) { *value *= 2; }

EXPORT int32_t ext_length(const char* text) { return text ? (int32_t)strlen(text) : -1; }

/* A var Double: the routine scales the script's variable. */
EXPORT void ext_scale(double factor, double* value) { *value *= factor; }

EXPORT double ext_half(double value) { return value / 2; }

EXPORT long double ext_third(long double value) { return value / 3; }

EXPORT float ext_square(float value) { return value * value; }

EXPORT int64_t ext_wide(int64_t value) { return value * 4; }

EXPORT int8_t ext_negate_byte(int8_t value) { return (int8_t)-value; }

/* An untyped var parameter: the routine gets the address of a scratch area. */
EXPORT void ext_fill(void* area, int32_t byte) { memset(area, byte, 4); }

/* An open array: the elements and the index of the last one. */
EXPORT int32_t ext_sum(const int32_t* items, int32_t high) {
  int32_t sum = 0;
  for (int32_t i = 0; i <= high; ++i) sum += items[i];
  return sum;
}

EXPORT int32_t ext_wide_length(const uint16_t* text) {
  int32_t n = 0;
  while (text && text[n]) ++n;
  return n;
}

EXPORT int32_t ext_is_true(int32_t flag) { return flag != 0; }

EXPORT void ext_set_flag(uint8_t* flag) { *flag = 7; }

/* Returns a pointer that outlives the call, as a PChar result must. */
EXPORT const char* ext_greeting(void) { return "hello"; }

/* Faults: a write through the pointer given (nil), and a recursion without end. The fault
   itself is the point, also in a build that checks for undefined behaviour. */
EXPORT __attribute__((no_sanitize_undefined)) void ext_poke(int32_t* where, int32_t value) {
  *(volatile int32_t*)where = value;
}
EXPORT int32_t ext_recurse(int32_t depth) {
  volatile char frame[256];
  frame[0] = (char)depth;
  return depth == -1 ? 0 : ext_recurse(depth + 1) + frame[0];
}
