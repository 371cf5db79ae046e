/*
 * Checks named actions with their per-frame edges, and the mapping of touches to movement and
 * look. The first test works through the platform installed in a world, where a world step ends
 * the frame. The second fills an InputState by hand and must call beginFrame between updates
 * itself; TouchSticks writes its result into an ActionState.
 */
#include <gtest/gtest.h>

#include "engine/platform/platform_service.h"
#include "engine/platform/touch_sticks.h"

using namespace gw::platform;

namespace {
// The order must match the declare call below, since only the index links them: Duck is 1, as is
// "duck".
enum class Act { Jump, Duck };
}

TEST(Actions, TheApplicationsActionsKeepEdgesForOneFrameAndAreFoundByName) {
  gw::World w;
  auto& p = installPlatform(w);
  p.actionNames.declare({"jump", "duck"});
  EXPECT_EQ(p.actionNames.find("duck"), std::optional<std::size_t>(1));
  EXPECT_EQ(p.actionNames.name(0), "jump");
  EXPECT_FALSE(p.actionNames.find("dance"));
  EXPECT_EQ(p.actionNames.name(7), "") << "an index without a name";
  p.actions.set(Act::Duck, true);
  EXPECT_TRUE(p.actions.pressed(Act::Duck));
  w.step(1.0f / 60);
  EXPECT_TRUE(p.actions.held(Act::Duck)) << "held stays";
  EXPECT_FALSE(p.actions.pressed(Act::Duck)) << "the edge clears at the end of the frame";
  // A tap sets both edges and leaves nothing held, so a press shorter than a frame is still seen.
  p.actions.tap(Act::Jump);
  EXPECT_TRUE(p.actions.pressed(Act::Jump));
  EXPECT_TRUE(p.actions.released(Act::Jump));
  EXPECT_FALSE(p.actions.held(Act::Jump));
  EXPECT_FALSE(p.actions.held(kMaxActions + 3)) << "past the last action reads as up";
}

namespace {
struct TouchCase {
  const char* name;
  glm::vec2 start, end;
  bool onUi;
  glm::vec2 move;        // expected stick
  bool looks;            // expected some look
  bool lookPad = false;  // the control under the touch also drags the view
};
}  // namespace

TEST(TouchSticks, LeftHalfMovesRightHalfLooksUiTouchesAreLeftAlone) {
  const glm::vec2 screen{1280, 720};
  // r is 86.4 pixels, the stick's full deflection: a shift of r / 2 = 43.2 gives 0.5, and 2 * r is
  // cut to 1. Screen y grows downward, so a smaller y means forward.
  const float r = 0.12f * 720.0f;
  const TouchCase cases[] = {
      {"push the stick forward fully", {200, 500}, {200, 500 - 2 * r}, false, {0, 1}, false},
      {"half right", {200, 500}, {200 + r / 2, 500}, false, {0.5f, 0}, false},
      {"drag the view", {900, 400}, {960, 400}, false, {0, 0}, true},
      {"a press on a button", {200, 500}, {200, 300}, true, {0, 0}, false},
      {"a drag that starts on the fire button", {1150, 600}, {1060, 560}, true, {0, 0}, false, true},
      {"a drag that starts on a look pad turns right too",
       {1150, 600},
       {1210, 600},
       true,
       {0, 0},
       true,
       true},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputState in;
    ActionState out;
    TouchSticks sticks;
    auto onUi = [&](glm::vec2) { return c.onUi; };
    auto lookPad = [&](glm::vec2) { return c.lookPad; };
    in.touch(7, c.start, TouchPhase::Began);
    sticks.update(in, screen, onUi, out, lookPad);
    in.beginFrame();
    in.touch(7, c.end, TouchPhase::Moved);
    // Clears what the first update wrote, so the checks see the drag alone.
    out.move = {0, 0};
    out.look = {0, 0};
    sticks.update(in, screen, onUi, out, lookPad);
    EXPECT_NEAR(out.move.x, c.move.x, 1e-3f);
    EXPECT_NEAR(out.move.y, c.move.y, 1e-3f);
    EXPECT_EQ(out.look.x > 1.0f, c.looks);
    // looks catches only a turn to the right. The fire-button drag goes left, from x 1150 to 1060,
    // so it needs this check of its own.
    if (c.lookPad) {
      EXPECT_NE(out.look.x, 0.0f) << "the drag on the fire button turns the view";
    }
    // Lifting the finger lets the stick go.
    in.beginFrame();
    in.touch(7, c.end, TouchPhase::Ended);
    sticks.update(in, screen, onUi, out);
    in.beginFrame();
    out.move = {0, 0};
    sticks.update(in, screen, onUi, out);
    EXPECT_FLOAT_EQ(out.move.y, 0.0f);
    EXPECT_FALSE(sticks.moveStick());
  }
}
