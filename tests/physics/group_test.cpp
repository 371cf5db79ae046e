/*
 * Checks that kinematic colliders sharing a group count as one body while queries, triggers and
 * contacts still tell them apart. Each test starts with a fresh figure of three stacked zones in
 * front of a wall and probes it with rays, sweeps and overlaps at chosen heights. The wall doubles
 * as the answer when a zone is missed, skipped or ignored. Pose, enabled state and layer are then
 * changed one collider at a time to see which effects show at once and which need a step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "tests/physics/fixture.h"

namespace gw::physics {
namespace {
using namespace test;
using Kind = TriggerEvent::Kind;

// Differs from the wall's layer 0, so a mask can pick out the zones alone.
constexpr int kZoneLayer = 13;
constexpr std::uint64_t kGroup = 7;

// A figure's three zones stacked without touching (head sphere, torso and legs capsules), one
// group, standing at x; a wall behind them at z = 3.
struct Figure {
  // The zones span y 0.03 to 0.83, 0.86 to 1.46 and 1.47 to 1.79, so a level ray at a centre's
  // height meets one of them. The wall's front face is at z = 2.5 and it ends at x = 4.
  Figure() {
    wall = w.create(boxAt({0, 1, 3}, {4, 2, 0.5f}, 0, 99));
    add(head, sphereAt({0, 1.63f, 0}, 0.16f, Motion::Kinematic, kZoneLayer), 1);
    add(torso, capsuleAt({0, 1.16f, 0}, 0.24f, 0.6f, Motion::Kinematic, kZoneLayer), 2);
    add(legs, capsuleAt({0, 0.43f, 0}, 0.2f, 0.8f, Motion::Kinematic, kZoneLayer), 3);
  }
  // Writes the new id through the reference and puts the shared group and the zone's own user id
  // into its copy of the description.
  void add(ColliderId& id, ColliderDesc d, std::uint64_t user) {
    d.group = kGroup;
    d.userId = user;
    id = w.create(d);
  }
  void moveBy(glm::vec3 d) {
    for (ColliderId id : {head, torso, legs}) w.setPose(id, {w.pose(id).position + d});
  }
  // What a ray towards +Z at this height and x hits first, on every layer.
  ColliderId shotAt(float x, float y, const QueryFilter& f = {}) const {
    // Starts at z = -5 and reaches z = 15, well past the wall; a miss becomes the null id so that
    // tests can compare it directly.
    auto hit = w.rayCast({x, y, -5}, {0, 0, 1}, 20, f);
    return hit ? hit->collider : ColliderId{};
  }
  PhysicsWorld w;
  ColliderId wall, head, torso, legs;
};

class Group : public ::testing::Test, protected Figure {};

TEST_F(Group, OneBodyWhoseCollidersAreEachFoundByRaysSweepsAndOverlaps) {
  EXPECT_EQ(w.colliderCount(), 4u);
  EXPECT_EQ(w.bodyCount(), 2u) << "the wall and the figure";
  struct Case {
    float y;
    ColliderId want;
    float frontZ;  // where the ray enters the zone
  };
  const Case cases[] = {
      {1.63f, head, -0.16f}, {1.16f, torso, -0.24f}, {0.43f, legs, -0.2f}, {1.85f, wall, 2.5f}};
  // The last height, 1.85, passes over the head's top at 1.79. The swept sphere of radius 0.05
  // reaches down to 1.80 and clears it too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    auto hit = w.rayCast({0, c.y, -5}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c.want);
    EXPECT_EQ(hit->userId, w.userId(c.want));
    EXPECT_NEAR(hit->point.z, c.frontZ, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    auto swept = w.sphereCast({0, c.y, -5}, 0.05f, {0, 0, 1}, 20);
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->collider, c.want);
    // The sphere's centre stops one radius short of the surface: for the head -0.16 + 5 - 0.05 =
    // 4.79.
    EXPECT_NEAR(swept->distance, c.frontZ + 5 - 0.05f, 1e-3f);
  }
  // The ray falls through all three zones, and each gives its own hit, nearest first, although
  // they share a body.
  const auto down = w.rayCastAll({0, 3, 0}, {0, -1, 0}, 10);
  std::vector<ColliderId> order;
  for (const RayHit& h : down) order.push_back(h.collider);
  EXPECT_EQ(order, (std::vector<ColliderId>{head, torso, legs}));
  for (ColliderId id : {head, torso, legs}) {
    const auto found = w.overlapSphere(w.pose(id).position, 0.05f);
    EXPECT_EQ(found, std::vector<ColliderId>{id});
  }
  EXPECT_EQ(w.overlapSphere({0, 1, 0}, 2.0f, {layerBit(kZoneLayer)}).size(), 3u);
}

TEST_F(Group, CollidersMoveSwitchOffChangeLayerAndGoOneByOne) {
  moveBy({6, 0, 0});  // seen at once, before any step; past the wall's end
  EXPECT_EQ(shotAt(0, 1.63f), wall);
  EXPECT_EQ(shotAt(6, 1.63f), head);

  w.setEnabled(torso, false);
  EXPECT_EQ(shotAt(6, 1.16f), ColliderId{}) << "nothing behind it";
  EXPECT_EQ(shotAt(6, 0.43f), legs);
  // The body stays while other members are still in it.
  EXPECT_EQ(w.bodyCount(), 2u);
  w.setEnabled(torso, true);
  EXPECT_EQ(shotAt(6, 1.16f), torso);

  w.setLayer(legs, 0);
  // The legs keep their group number but now form a body of their own, beside the wall and the
  // rest of the figure.
  EXPECT_EQ(w.bodyCount(), 3u) << "on another layer, another group";
  EXPECT_EQ(shotAt(6, 0.43f, {layerBit(kZoneLayer)}), ColliderId{});
  EXPECT_EQ(shotAt(6, 0.43f, {layerBit(0)}), legs);
  EXPECT_EQ(shotAt(6, 1.63f, {layerBit(kZoneLayer)}), head);

  w.destroy(head);
  EXPECT_EQ(shotAt(6, 1.63f), ColliderId{});
  EXPECT_EQ(shotAt(6, 1.16f), torso);
  w.destroy(torso);
  w.destroy(legs);
  // With its last member gone the group's body goes too, leaving the wall's; the step that follows
  // must cope with that.
  EXPECT_EQ(w.bodyCount(), 1u);
  w.step(0.02f);
}

TEST_F(Group, QueriesOnBehalfOfAColliderSkipTheMembersItIgnores) {
  const ColliderId player = w.create(capsuleAt({0, 1, -5}, 0.4f, 1.8f, Motion::Kinematic, 0));
  w.ignoreCollision(player, torso);
  // Every layer, triggers included, seen from the player. The rays start inside the player's own
  // capsule.
  const QueryFilter self{kAllLayers, true, player};
  EXPECT_EQ(shotAt(0, 1.16f, self), wall);
  EXPECT_EQ(shotAt(0, 1.63f, self), head);
  // The cast capsule spans y 1.06 to 1.26, wholly within the torso's height, so with the torso
  // ignored the wall is the first thing met.
  auto swept = w.capsuleCast({0, 1.16f, -5}, 0.05f, 0.2f, {1, 0, 0, 0}, {0, 0, 1}, 20, self);
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->collider, wall);
  EXPECT_TRUE(w.overlapSphere({0, 1.16f, 0}, 0.05f, self).empty());
}

TEST_F(Group, ATriggerMeetsTheMemberInsideIt) {
  // The box reaches from y = 0 to 0.6, below the torso's lower end at 0.86.
  ColliderDesc t = boxAt({0, 0.3f, 0}, {1, 0.3f, 1}, 0, 50);  // around the legs only
  t.trigger = true;
  const ColliderId zone = w.create(t);
  w.step(0.02f);
  auto in = w.drainTriggerEvents();
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].kind, Kind::Enter);
  EXPECT_EQ(in[0].trigger, zone);
  EXPECT_EQ(in[0].other, legs);
  EXPECT_EQ(in[0].otherUserId, 3u);

  moveBy({0, 1.0f, 0});  // the legs rise out, nothing else comes in
  w.step(0.02f);
  auto out = w.drainTriggerEvents();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, Kind::Exit);
  EXPECT_EQ(out[0].other, legs);

  moveBy({0, -1.0f, 0});
  w.step(0.02f);
  ASSERT_EQ(w.drainTriggerEvents().size(), 1u);
  w.setEnabled(legs, false);
  // Disabling the collider queues its Exit at once, without a step, and the step after that must
  // not report it again.
  auto off = w.drainTriggerEvents();
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].kind, Kind::Exit);
  w.step(0.02f);
  EXPECT_TRUE(w.drainTriggerEvents().empty());
}

TEST_F(Group, AFallingBodyLandsOnTheFigureAndIsCarriedOnlyByWhatItMayTouch) {
  const ColliderId ball = w.create(sphereAt({0, 3, 0}, 0.1f, Motion::Dynamic));
  stepFor(w, 2.0f);
  // The head's top is at 1.79, so a ball of radius 0.1 rests with its centre at 1.89.
  EXPECT_NEAR(w.pose(ball).position.y, 1.63f + 0.16f + 0.1f, 0.03f) << "resting on the head";

  // Changed while the ball is resting on the head, so the existing contact has to be given up.
  // There is no floor, and one second is time to fall far below zero.
  w.setLayerCollision(0, kZoneLayer, false);
  stepFor(w, 1.0f);
  EXPECT_LT(w.pose(ball).position.y, 0.0f) << "falls through once the layers are kept apart";
}

}  // namespace
}  // namespace gw::physics
