// Loud failure for programmer errors, and the once-only log line for repeating conditions.
#include <gtest/gtest.h>

#include "engine/core/assert.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"

namespace gw {
namespace {

// Checks logOnce by its return value and by what reaches the log, then programmer errors by the
// message a dying child process prints. GW_ASSERTS decides which assert tests are built: the death
// tests, or one for asserts compiled away.
TEST(LogOnce, OneLinePerKeyUntilTheLogIsCleared) {
  logClear();
  EXPECT_TRUE(logOnce("test.key", "first"));
  EXPECT_FALSE(logOnce("test.key", "second")) << "the key decides, not the text";
  EXPECT_TRUE(logOnce("test.other", "other"));
  EXPECT_EQ(logCountOf("first"), 1u);
  EXPECT_FALSE(logContains("second"));
  logClear();
  EXPECT_TRUE(logOnce("test.key", "again")) << "a cleared log forgets its keys";
}

#if defined(GW_ASSERTS)
TEST(AssertDeathTest, AFailedAssertNamesTheConditionAndStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected message is a regular expression, hence the escaped parentheses and plus.
  EXPECT_DEATH(GW_ASSERT(1 + 1 == 3, "arithmetic"), "assertion failed: arithmetic \\(1 \\+ 1 == 3\\)");
}

TEST(AssertDeathTest, RemovingAHandleTwiceIsAProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int target = 0;
  EXPECT_DEATH(
      {
        SlotTable t;
        const Handle h = t.add(&target, SlotTable::Kind::Object);
        t.remove(h);
        t.remove(h);
      },
      "a handle removed twice");
}
#else
TEST(AssertDeathTest, CompiledAwayInRelease) {
  int evaluated = 0;
  // Had the condition run, evaluated would be 1; code must not rely on side effects inside
  // GW_ASSERT.
  GW_ASSERT(++evaluated == 5, "never evaluated");
  EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
}  // namespace gw
