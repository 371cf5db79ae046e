// The kit's actions: their names and the desktop's keys, mouse and controller mapped to them.
#include <gtest/gtest.h>

#include "engine/platform/platform_service.h"
#include "kit/actions.h"
#include "kit/minimap_marker.h"

namespace kit {
namespace {

using namespace gw::platform;
using kit::Action;

TEST(Actions, DesktopKeysMapToActionsAndEdgesLastOneFrame) {
  gw::World w;
  auto& p = installPlatform(w);
  p.input.setKey(Key::W, true);
  p.input.setKey(Key::D, true);
  p.input.setMouseButton(MouseButton::Left, true);
  p.input.mouseDelta = {10, 0};
  // The mouse movement is scaled by the last argument: 10 * 0.1 gives a look of 1.0.
  mapDesktopInput(p.input, p.actions, 0.1f);
  EXPECT_FLOAT_EQ(p.actions.move.x, 1.0f);
  EXPECT_FLOAT_EQ(p.actions.move.y, 1.0f);
  EXPECT_FLOAT_EQ(p.actions.look.x, 1.0f);
  EXPECT_TRUE(p.actions.pressed(Action::Fire));
  // The end of the step clears the press edge and the look movement but keeps the held state, so
  // one click counts as pressed in a single frame.
  w.step(1.0f / 60);
  EXPECT_TRUE(p.actions.held(Action::Fire)) << "held stays";
  EXPECT_FALSE(p.actions.pressed(Action::Fire)) << "the edge clears at the end of the frame";
  EXPECT_FLOAT_EQ(p.actions.look.x, 0.0f);
  // A tap is a press and a release within the same frame, so both edges are set while the action
  // never counts as held.
  p.actions.tap(Action::Grenade);
  EXPECT_TRUE(p.actions.pressed(Action::Grenade));
  EXPECT_TRUE(p.actions.released(Action::Grenade));
  EXPECT_FALSE(p.actions.held(Action::Grenade));
}

TEST(Actions, NamesRoundTripAndAreDeclaredOnThePlatform) {
  gw::World w;
  installActions(w);
  EXPECT_EQ(platformOf(w)->actionNames.find("grenade"),
            std::optional<std::size_t>(std::size_t(Action::Grenade)));
  // Covers each value below Count, so an action added without a name of its own fails here.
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
  // Taken before the removal, because m must not be used once the component is gone. The marker
  // leaves the list at once, while the component itself is gone after the next step.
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
  // Clears the first press edge, so the release seen below can only come from the second mapping.
  out.endFrame();
  // The pause screen frees the pointer with the button still down: the gun stops.
  mapDesktopInput(in, out, 0.1f, false);
  EXPECT_FALSE(out.held(Action::Fire));
  EXPECT_TRUE(out.released(Action::Fire));
  // The input still holds the movement of 40, so the zero comes from the freed pointer and not
  // from a mouse at rest.
  EXPECT_FLOAT_EQ(out.look.x, 0.0f);
  EXPECT_FLOAT_EQ(out.move.y, 1.0f);
}

}  // namespace
}  // namespace kit
