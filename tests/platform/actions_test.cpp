#include <gtest/gtest.h>

#include "engine/platform/actions.h"
#include "engine/platform/minimap.h"
#include "engine/platform/touch_sticks.h"

using namespace gw::platform;

TEST(Actions, DesktopKeysMapToActionsAndEdgesLastOneFrame) {
  gw::World w;
  auto& p = installPlatform(w);
  p.input.setKey(Key::W, true);
  p.input.setKey(Key::D, true);
  p.input.setMouseButton(MouseButton::Left, true);
  p.input.mouseDelta = {10, 0};
  mapDesktopInput(p.input, p.actions, 0.1f);
  EXPECT_FLOAT_EQ(p.actions.move.x, 1.0f);
  EXPECT_FLOAT_EQ(p.actions.move.y, 1.0f);
  EXPECT_FLOAT_EQ(p.actions.look.x, 1.0f);
  EXPECT_TRUE(p.actions.pressed(Action::Fire));
  w.step(1.0f / 60);
  EXPECT_TRUE(p.actions.held(Action::Fire)) << "held stays";
  EXPECT_FALSE(p.actions.pressed(Action::Fire)) << "the edge clears at the end of the frame";
  EXPECT_FLOAT_EQ(p.actions.look.x, 0.0f);
  p.actions.tap(Action::Grenade);
  EXPECT_TRUE(p.actions.pressed(Action::Grenade));
  EXPECT_TRUE(p.actions.released(Action::Grenade));
  EXPECT_FALSE(p.actions.held(Action::Grenade));
}

TEST(Actions, NamesRoundTrip) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(Action::Count); ++i) {
    auto a = static_cast<Action>(i);
    EXPECT_EQ(actionFromName(actionName(a)), a);
  }
  EXPECT_FALSE(actionFromName("dance"));
}

TEST(Minimap, HiddenMarkersAreNotListedAndDestroyedOnesGo) {
  gw::World w;
  auto& zombie = w.createObject("zombie");
  auto& m = zombie.addComponent<MinimapMarker>();
  auto& target = w.createObject("target").addComponent<MinimapMarker>();
  EXPECT_EQ(minimapBlips(w).size(), 2u);
  target.hide();
  EXPECT_EQ(minimapBlips(w).size(), 1u);
  gw::Ref<MinimapMarker> ref(&m);
  m.destroyMarker();
  EXPECT_TRUE(minimapBlips(w).empty());
  w.step(1.0f / 60);
  EXPECT_FALSE(ref.valid());
  EXPECT_NE(w.find("zombie"), nullptr) << "only the marker goes, not its object";
}

TEST(Actions, AFreedPointerNeitherLooksNorFiresButKeysStillWork) {
  InputState in;
  ActionState out;
  in.setMouseButton(MouseButton::Left, true);
  in.mouseDelta = {40, 10};
  in.setKey(Key::W, true);
  mapDesktopInput(in, out, 0.1f, true);
  ASSERT_TRUE(out.held(Action::Fire));
  out.endFrame();
  // The pause screen frees the pointer with the button still down: the gun stops.
  mapDesktopInput(in, out, 0.1f, false);
  EXPECT_FALSE(out.held(Action::Fire));
  EXPECT_TRUE(out.released(Action::Fire));
  EXPECT_FLOAT_EQ(out.look.x, 0.0f);
  EXPECT_FLOAT_EQ(out.move.y, 1.0f);
}

namespace {
struct TouchCase {
  const char* name;
  glm::vec2 start, end;
  bool onUi;
  glm::vec2 move;  // expected stick
  bool looks;      // expected some look
  bool lookPad = false;  // the control under the touch also drags the view
};
}  // namespace

TEST(TouchSticks, LeftHalfMovesRightHalfLooksUiTouchesAreLeftAlone) {
  const glm::vec2 screen{1280, 720};
  const float r = 0.12f * 720.0f;
  const TouchCase cases[] = {
      {"push the stick forward fully", {200, 500}, {200, 500 - 2 * r}, false, {0, 1}, false},
      {"half right", {200, 500}, {200 + r / 2, 500}, false, {0.5f, 0}, false},
      {"drag the view", {900, 400}, {960, 400}, false, {0, 0}, true},
      {"a press on a button", {200, 500}, {200, 300}, true, {0, 0}, false},
      {"a drag that starts on the fire button", {1150, 600}, {1060, 560}, true, {0, 0}, false, true},
      {"a drag that starts on a look pad turns right too", {1150, 600}, {1210, 600}, true, {0, 0}, true, true},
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
    out.move = {0, 0};
    out.look = {0, 0};
    sticks.update(in, screen, onUi, out, lookPad);
    EXPECT_NEAR(out.move.x, c.move.x, 1e-3f);
    EXPECT_NEAR(out.move.y, c.move.y, 1e-3f);
    EXPECT_EQ(out.look.x > 1.0f, c.looks);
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
