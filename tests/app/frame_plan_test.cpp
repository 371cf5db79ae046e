// The window loop's plan for each frame: the frame-rate setting, --frame-cap, vsync and the
// quality choice together, decided by the same function the loop calls (no clock involved).
#include <gtest/gtest.h>

#include <string>

#include "app/play.h"

namespace {

using gw::app::FramePlan;
using gw::app::planFrame;
using gw::app::PlayOptions;

TEST(FramePlan, TheCommandLineCapWinsTheSettingCapsOtherwiseAndQualityPacesNothing) {
  struct Case {
    int setting;      // ControlSettings::frameCap: 30, 60, 0 = uncapped
    int commandLine;  // --frame-cap; 0 = not given
    int quality;      // 0..5; 3 and below is low
    int cap;
  };
  const Case cases[] = {
      {30, 0, 5, 30},  {60, 0, 5, 60},  {0, 0, 5, 0},    // the setting alone
      {30, 0, 1, 30},  {60, 0, 1, 60},  {0, 0, 1, 0},    // low quality: the same pacing
      {30, 45, 5, 45}, {60, 45, 5, 45}, {0, 45, 5, 45},  // the command line wins
      {30, 45, 1, 45}, {60, 45, 1, 45}, {0, 45, 1, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting) + ", --frame-cap " + std::to_string(c.commandLine) +
                 ", quality " + std::to_string(c.quality));
    for (bool vsync : {true, false}) {
      PlayOptions options;
      options.frameCap = c.commandLine;
      options.vsync = vsync;
      const FramePlan played = planFrame(options, /*fixedStep=*/false, c.setting, c.quality);
      EXPECT_EQ(played.cap, c.cap);
      EXPECT_DOUBLE_EQ(played.interval(), c.cap > 0 ? 1.0 / c.cap : 0.0);
      EXPECT_EQ(played.vsync, vsync) << "the cap sleeps on top of vsync, never instead of it";
      // What quality draws does not depend on the pacing.
      const bool low = c.quality <= 3;
      EXPECT_EQ(played.drawDistance, low ? 60.0f : 0.0f);
      EXPECT_EQ(played.maxLights, low ? 4 : 8);

      // The driver and pictures step by a fixed delta: no wait, no sync, the same drawing.
      const FramePlan fixed = planFrame(options, /*fixedStep=*/true, c.setting, c.quality);
      EXPECT_EQ(fixed.cap, 0);
      EXPECT_EQ(fixed.interval(), 0.0);
      EXPECT_FALSE(fixed.vsync);
      EXPECT_EQ(fixed.drawDistance, played.drawDistance);
      EXPECT_EQ(fixed.maxLights, played.maxLights);
    }
  }
}

TEST(FramePlan, QualityLevelsSplitAtThree) {
  const PlayOptions options;
  for (int level = 0; level <= 5; ++level) {
    const FramePlan plan = planFrame(options, false, 60, level);
    EXPECT_EQ(plan.maxLights, level <= 3 ? 4 : 8) << level;
    EXPECT_EQ(plan.drawDistance, level <= 3 ? 60.0f : 0.0f) << level;
    EXPECT_EQ(plan.cap, 60) << level;
  }
}

}  // namespace
