#include <gtest/gtest.h>

#include "platform/automation/tests/variant_messages.h"
#include "platform/automation/tests/variant_test_values.h"
#include "platform/automation/variant_ops.h"

namespace automation {
namespace {

using namespace testing;

std::string compare(const char* left, const char* right) {
  return outcome([&]() -> std::string {
    VariantHolder a = value(left), b = value(right);
    switch (VarCmp(a.get(), b.get())) {
      case VarCompareResult::Less: return "<";
      case VarCompareResult::Equal: return "=";
      default: return ">";
    }
  });
}

TEST(VarCmp, FollowsTheMachinesOrderingRules) {
  struct Case {
    const char* left;
    const char* right;
    const char* expected;
  } cases[] = {
      // Null is below everything and equal to itself.
      {"N", "N", "="},
      {"N", "i:-5", "<"},
      {"i:-5", "N", ">"},
      {"N", "a:", "<"},
      // Empty and objects cannot be ordered, even against null.
      {"E", "i:1", kInvalidOp},
      {"i:1", "E", kInvalidOp},
      {"N", "E", kInvalidOp},
      {"D", "D", kInvalidOp},
      {"D", "N", kInvalidOp},
      // An integer and a string compare as numbers, two strings byte by byte.
      {"i:2", "a:10", "<"},
      {"a:10", "i:2", ">"},
      {"a:10", "a:2", "<"},
      {"i:3", "a:abc", kInvalidCast},
      {"a:abc", "a:abd", "<"},
      {"a:ab", "a:abc", "<"},
      {"a:B", "a:a", "<"},
      {"w:abc", "a:abc", "="},
      {"w:é", "a:z", ">"},
      {"w:𝄞", "w:｡", ">"},  // code point order, as the UTF-8 bytes sort
      {"a:", "w:", "="},
      // Integers of any width, and an integer against a Boolean (True is -1).
      {"s:7", "y:7", "="},
      {"l:9223372036854775807", "l:9223372036854775806", ">"},
      {"i:1", "B:1", ">"},
      {"B:0", "i:0", "="},
      // Booleans, and a Boolean against text: False before True.
      {"B:0", "B:1", "<"},
      {"a:True", "B:0", ">"},
      {"a:false", "B:0", "="},
      {"a:x", "B:1", kInvalidCast},
      // Doubles, currency and dates.
      {"d:2.5", "i:2", ">"},
      {"f:2.5", "a:2.5", "="},
      {"c:2.5", "d:2.5", "="},
      {"c:2.5", "a:2.5001", "<"},
      {"t:1", "i:1", "="},
      {"t:45356", "a:05.03.2024", "="},
      {"t:1", "a:1.5", "<"},
      {"t:1", "a:someday", kInvalidCast},
  };
  for (const auto& c : cases) EXPECT_EQ(compare(c.left, c.right), c.expected) << c.left << " vs " << c.right;
}

}  // namespace
}  // namespace automation
