/*
 * Checks the answers of rays, sweeps and overlaps against distances worked out by hand from the
 * shapes. The corridor fixture lines up three walls on different layers for filter and ordering
 * tests, while the others build their own scene. These queries are made without stepping the world
 * first, so created, disabled and enabled colliders have to show at once. Where the order of
 * overlap results is not at issue, both sides are sorted by index before they are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/physics/fixture.h"

namespace gw::physics {
namespace {
using namespace test;

// Three walls across the +X axis at x = 5, 10, 15 on layers 0, 10 and 11.
class Corridor : public ::testing::Test {
 protected:
  // Each wall is 1 thick, so the faces met from the origin are at x = 4.5, 9.5 and 14.5.
  void SetUp() override {
    near = w.create(boxAt({5, 0, 0}, {0.5f, 2, 2}, 0, 1));
    mid = w.create(boxAt({10, 0, 0}, {0.5f, 2, 2}, 10, 2));
    far = w.create(boxAt({15, 0, 0}, {0.5f, 2, 2}, layer::kPlayer, 3));
  }
  PhysicsWorld w;
  ColliderId near, mid, far;
};

TEST_F(Corridor, RayStopsAtTheFirstWall) {
  // The direction has length 2, yet the distance comes back as 4.5 and not 2.25: it is measured in
  // world units, not in multiples of the vector.
  auto hit = w.rayCast({0, 0, 0}, {2, 0, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near);
  EXPECT_EQ(hit->userId, 1u);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
}

TEST_F(Corridor, RaySkipsMaskedLayersDisabledCollidersAndStopsAtMaxDistance) {
  // The mask leaves out layer 0 and with it the nearest wall.
  auto skipNear = w.rayCast({0, 0, 0}, {1, 0, 0}, 100, {layerMask({10, layer::kPlayer})});
  ASSERT_TRUE(skipNear);
  EXPECT_EQ(skipNear->collider, mid);

  w.setEnabled(mid, false);
  auto skipMid = w.rayCast({0, 0, 0}, {1, 0, 0}, 100, {layerMask({10, layer::kPlayer})});
  ASSERT_TRUE(skipMid);
  EXPECT_EQ(skipMid->collider, far);
  // The mask admits only the layer of the disabled wall, so nothing is left to hit.
  EXPECT_FALSE(w.rayCast({0, 0, 0}, {1, 0, 0}, 100, {layerBit(10)}));

  w.setEnabled(mid, true);
  EXPECT_EQ(w.rayCast({0, 0, 0}, {1, 0, 0}, 100, {layerBit(10)})->collider, mid);
  // Ends 0.1 short of the first face at 4.5.
  EXPECT_FALSE(w.rayCast({0, 0, 0}, {1, 0, 0}, 4.4f));
  // A zero direction is answered with no hit.
  EXPECT_FALSE(w.rayCast({0, 0, 0}, {0, 0, 0}, 100));
}

TEST_F(Corridor, AllHitsComeSortedByDistance) {
  // Created far-first so that creation order cannot pass for sorting.
  PhysicsWorld w2;
  ColliderId c = w2.create(boxAt({15, 0, 0}, {0.5f, 2, 2}));
  ColliderId b = w2.create(sphereAt({10, 0, 0}, 1.0f));
  ColliderId a = w2.create(capsuleAt({5, 0, 0}, 0.5f, 2.0f, Motion::Static));
  auto hits = w2.rayCastAll({0, 0, 0}, {1, 0, 0}, 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, a);
  EXPECT_EQ(hits[1].collider, b);
  EXPECT_EQ(hits[2].collider, c);
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 9.0f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
  // A limit of 9.5 takes in the sphere's surface at 9.0 and leaves out the box at 14.5.
  EXPECT_EQ(w2.rayCastAll({0, 0, 0}, {1, 0, 0}, 9.5f).size(), 2u);
}

TEST(PhysicsRay, RayStartingInsideAColliderPassesThroughIt) {
  // An NPC's eye ray starts inside its own capsule and must reach the player.
  PhysicsWorld w;
  ColliderId npc = w.create(capsuleAt({0, 1, 0}, 0.4f, 1.8f, Motion::Kinematic, layer::kNpcBody));
  ColliderId player = w.create(capsuleAt({10, 1, 0}, 0.4f, 1.8f, Motion::Kinematic, layer::kPlayer));
  // The crate spans y 0.6 to 2.6 about the eye, so the ray starts inside two colliders at once.
  ColliderId crate = w.create(boxAt({0, 1.6f, 0}, {1, 1, 1}));
  auto hit = w.rayCast({0, 1.6f, 0}, {1, 0, 0}, 50, {kNpcSightMask});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, player);
  // No mask is given here, so the capsule and the crate are missing because the ray begins inside
  // them, not because of their layers.
  EXPECT_EQ(w.rayCastAll({0, 1.6f, 0}, {1, 0, 0}, 50).size(), 1u);
  (void)npc;
  (void)crate;
}

TEST(PhysicsRay, RotatedShapesAreHitOnTheirRotatedSurface) {
  // Each collider is turned so that its surface facing the ray is at x = 2.
  const glm::quat quarterZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  const glm::quat eighthY = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* name;
    Shape shape;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 normal;
  };
  // Worked out per shape: the box's half length 3 turns onto x, 5 - 3 = 2; the box on edge reaches
  // out by half its diagonal, the square root of 2; the capsule's height of 3 includes its caps,
  // 3.5 - 1.5 = 2; the sphere gives 3.5 - 1.5 = 2.
  const Case cases[] = {
      {"box on its side", Shape::box({1, 3, 1}), {5, 0, 0}, quarterZ, {-1, 0, 0}},
      // Hit exactly on an edge: either face is a fair normal, so none is checked.
      {"box on edge", Shape::box({1, 1, 1}), {2 + std::sqrt(2.0f), 0, 0}, eighthY, {0, 0, 0}},
      {"lying capsule", Shape::capsule(0.5f, 3.0f), {3.5f, 0, 0}, quarterZ, {-1, 0, 0}},
      {"sphere", Shape::sphere(1.5f), {3.5f, 0, 0}, eighthY, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    ColliderDesc d;
    d.shape = c.shape;
    d.pose = {c.position, c.rotation};
    w.create(d);
    auto hit = w.rayCast({0, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4f) << c.name;
    // A zero normal in the table marks a case whose normal is not compared.
    if (glm::length(c.normal) > 0) {
      EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f) << c.name;
    }
  }
}

TEST(PhysicsRay, TriggersAreHitUnlessTheFilterSaysOtherwise) {
  PhysicsWorld w;
  ColliderDesc zone = boxAt({5, 0, 0}, {1, 1, 1});
  zone.trigger = true;
  ColliderId trig = w.create(zone);
  ColliderId wall = w.create(boxAt({10, 0, 0}, {1, 1, 1}));
  // A default filter reports triggers, so a caller that wants solid hits has to switch them off.
  EXPECT_EQ(w.rayCast({0, 0, 0}, {1, 0, 0}, 50)->collider, trig);
  QueryFilter solidOnly;
  solidOnly.hitTriggers = false;
  EXPECT_EQ(w.rayCast({0, 0, 0}, {1, 0, 0}, 50, solidOnly)->collider, wall);
}

TEST(PhysicsRay, MeshIsHitFromItsFrontSide) {
  PhysicsWorld w;
  ColliderDesc d;
  // Counter-clockwise seen from above: the face looks up.
  d.shape = Shape::mesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  ColliderId ground = w.create(d);
  auto down = w.rayCast({1, 3, 1}, {0, -1, 0}, 10);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->collider, ground);
  EXPECT_NEAR(down->distance, 3.0f, 1e-4f);
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
  // The same triangles met from below, against their back, give no hit.
  EXPECT_FALSE(w.rayCast({1, -3, 1}, {0, 1, 0}, 10));
}

TEST(PhysicsRay, SelfFilterSkipsTheCasterAndWhatItIgnores) {
  PhysicsWorld w;
  ColliderId me = w.create(sphereAt({0, 0, 0}, 0.5f, Motion::Kinematic));
  ColliderId glass = w.create(boxAt({3, 0, 0}, {0.1f, 1, 1}));
  ColliderId wall = w.create(boxAt({6, 0, 0}, {0.1f, 1, 1}));
  w.ignoreCollision(me, glass);
  QueryFilter f;
  f.self = me;
  // The ray starts outside the caster at x = -3 and would meet it first. Setting `self` skips both
  // the caster and the glass it ignores; without it, the next line hits the caster.
  EXPECT_EQ(w.rayCast({-3, 0, 0}, {1, 0, 0}, 50, f)->collider, wall);
  EXPECT_EQ(w.rayCast({-3, 0, 0}, {1, 0, 0}, 50)->collider, me);
}

TEST(PhysicsSweep, SphereAndCapsuleCastsStopAtTheirRadius) {
  PhysicsWorld w;
  ColliderId wall = w.create(boxAt({5, 0, 0}, {0.5f, 3, 3}));
  auto s = w.sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 20);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->collider, wall);
  // The distance is how far the centre travels: the face at 4.5 less the radius 0.5.
  EXPECT_NEAR(s->distance, 4.0f, 0.02f);
  EXPECT_NEAR(s->normal.x, -1.0f, 1e-3f);
  auto c = w.capsuleCast({0, 0, 0}, 0.3f, 2.0f, glm::quat(1, 0, 0, 0), {1, 0, 0}, 20);
  ASSERT_TRUE(c);
  // The unrotated capsule stands upright, so just its radius counts along x: 4.5 - 0.3 = 4.2.
  EXPECT_NEAR(c->distance, 4.2f, 0.02f);
  // Contact would come at 4.0, beyond this limit.
  EXPECT_FALSE(w.sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 3.9f));
  EXPECT_FALSE(w.sphereCast({0, 0, 0}, 0.5f, {-1, 0, 0}, 20));
}

// Orders by slot index so that two lists can be compared as sets. It takes its argument by value
// and leaves the caller's list as it was.
std::vector<ColliderId> sorted(std::vector<ColliderId> v) {
  std::sort(v.begin(), v.end(), [](ColliderId a, ColliderId b) { return a.index < b.index; });
  return v;
}

TEST(PhysicsOverlap, BlastFindsCollidersByShapeWithinRadiusOnTheMaskOnly) {
  PhysicsWorld w;
  // A long wall whose centre is 5.9 away but whose face is 1.9 away: found by shape.
  ColliderId wall = w.create(boxAt({0, 0, 5.9f}, {10, 2, 4}));
  ColliderId npc = w.create(capsuleAt({2, 1, 0}, 0.4f, 1.8f, Motion::Kinematic, layer::kNpcBody));
  ColliderId bomber =
      w.create(capsuleAt({-2.5f, 1, 0}, 0.4f, 1.8f, Motion::Kinematic, layer::kSuicideBomber));
  ColliderId farNpc = w.create(capsuleAt({-3, 1, -6}, 0.4f, 1.8f, Motion::Kinematic, layer::kNpcBody));
  // Its surface is 1.6 away, well within the blast, so being disabled is what keeps it out of the
  // results.
  ColliderId off = w.create(capsuleAt({0, 1, -2}, 0.4f, 1.8f, Motion::Kinematic, layer::kNpcBody));
  w.setEnabled(off, false);

  // The nearest surfaces are 1.9 (wall), 1.6 (NPC) and 2.1 (bomber) from the centre, all inside
  // 2.2; the far NPC is over 6 away.
  EXPECT_EQ(sorted(w.overlapSphere({0, 1, 0}, 2.2f)), sorted({wall, npc, bomber}));
  EXPECT_EQ(w.overlapSphere({0, 1, 0}, 2.2f, {layerMask({layer::kNpcBody})}), std::vector<ColliderId>{npc});
  // The larger radius reaches the wall as well, and the mask takes it out.
  EXPECT_EQ(sorted(w.overlapSphere({0, 1, 0}, 3.0f, {layerMask({layer::kNpcBody, layer::kSuicideBomber})})),
            sorted({npc, bomber}));
  // The nearest enabled NPC's surface is at 1.6, outside a radius of 1.0.
  EXPECT_TRUE(w.overlapSphere({0, 1, 0}, 1.0f, {layerBit(layer::kNpcBody)}).empty());
  (void)farNpc;
}

TEST(PhysicsOverlap, BoxOverlapHonoursRotation) {
  PhysicsWorld w;
  ColliderId post = w.create(boxAt({2, 0, 2}, {0.2f, 1, 0.2f}));
  // A thin box along X misses the post; turned 45 degrees its long axis reaches it.
  EXPECT_TRUE(w.overlapBox({0, 0, 0}, {3, 0.5f, 0.2f}, glm::quat(1, 0, 0, 0)).empty());
  // Turning by -45 degrees about Y swings +X towards +X+Z. The post's centre is then about 2.83
  // along the box's axis, within its half length of 3.
  const glm::quat turn = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0));
  EXPECT_EQ(w.overlapBox({0, 0, 0}, {3, 0.5f, 0.2f}, turn), std::vector<ColliderId>{post});
}

}  // namespace
}  // namespace gw::physics
