/*
 * Exercises the physics world's own upkeep: collider ids and refused descriptions, the fixed-step
 * clock, bodies that fall, rest or are placed by the caller, and the two ways to keep colliders
 * apart, by pair and by layer. Each test builds a small world, advances it and compares poses with
 * values worked out from the shapes' sizes.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "tests/physics/fixture.h"

namespace gw::physics {
namespace {
using namespace test;

TEST(PhysicsIds, DestroyedIdReadsInvalidAndSlotReuseDoesNotRevive) {
  PhysicsWorld w;
  ColliderId a = w.create(boxAt({0, 0, 0}, {1, 1, 1}, 0, 42));
  ASSERT_TRUE(w.valid(a));
  EXPECT_EQ(w.userId(a), 42u);
  w.destroy(a);
  EXPECT_FALSE(w.valid(a));
  // A dead id reads as user id 0, and the ray shows that the shape has left the world as well.
  EXPECT_EQ(w.userId(a), 0u);
  EXPECT_FALSE(w.rayCast({0, 5, 0}, {0, -1, 0}, 10).has_value());

  ColliderId b = w.create(boxAt({0, 0, 0}, {1, 1, 1}, 0, 7));
  EXPECT_EQ(b.index, a.index);  // the slot is reused...
  EXPECT_FALSE(w.valid(a));     // ...but the old id stays dead
  EXPECT_TRUE(w.valid(b));
  w.destroy(a);  // a stale destroy must not touch the new collider
  EXPECT_TRUE(w.valid(b));
  EXPECT_EQ(w.colliderCount(), 1u);
  EXPECT_FALSE(w.valid(ColliderId{}));
}

TEST(PhysicsIds, InvalidDescriptionsAreLoggedAndRefused) {
  struct Case {
    const char* name;
    ColliderDesc desc;
  };
  ColliderDesc badLayer = boxAt({0, 0, 0}, {1, 1, 1}, 32);
  ColliderDesc flatBox = boxAt({0, 0, 0}, {1, 0, 1});
  ColliderDesc movingMesh;
  // The indices are in order here, so the dynamic motion is what gets the mesh refused.
  movingMesh.shape = Shape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
  movingMesh.motion = Motion::Dynamic;
  ColliderDesc badIndex;
  // Index 3 points past the three vertices, which are numbered 0 to 2.
  badIndex.shape = Shape::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 3});
  for (const Case& c : {Case{"layer", badLayer}, Case{"flat box", flatBox}, Case{"moving mesh", movingMesh},
                        Case{"index", badIndex}}) {
    const std::size_t mark = logCount();
    EXPECT_TRUE(PhysicsWorld().create(c.desc).empty()) << c.name;
    // Exactly one log entry per refusal, neither silent nor repeated.
    EXPECT_EQ(logCount(), mark + 1) << c.name;
  }
}

TEST(PhysicsStep, RunsWholeFixedStepsAndCarriesTheRemainder) {
  PhysicsWorld w;
  EXPECT_EQ(w.step(0.02f), 1);
  // With steps of 0.02, 0.05 gives two and leaves 0.01; the next 0.01 completes a third step.
  EXPECT_EQ(w.step(0.05f), 2);  // 0.01 carried
  EXPECT_EQ(w.step(0.01f), 1);
  EXPECT_EQ(w.step(0.0f), 0);
  EXPECT_EQ(w.step(-1.0f), 0);
  w.setFixedStep(0.01f);
  EXPECT_EQ(w.step(0.03f), 3);
  w.setMaxSubsteps(4);
  EXPECT_EQ(w.step(10.0f), 4);  // a stall is dropped, not replayed
  // Half a step runs nothing. Had the rest of the 10 seconds been kept, this call would run up to
  // four steps.
  EXPECT_EQ(w.step(0.005f), 0);
}

TEST(PhysicsBodies, GrenadeFallsAndComesToRestOnTheFloor) {
  PhysicsWorld w;
  addFloor(w);
  ColliderDesc g = sphereAt({0, 3, 0}, 0.1f, Motion::Dynamic);
  g.mass = 0.4f;
  g.continuous = true;
  g.angularDamping = 0.3f;
  ColliderId grenade = w.create(g);
  stepFor(w, 0.2f);
  EXPECT_LT(w.pose(grenade).position.y, 3.0f);
  EXPECT_LT(w.linearVelocity(grenade).y, 0.0f);
  // Leaves the loop as soon as the body sleeps, and gives up after 300 steps, 6 s, so a body that
  // keeps jittering fails the test and does not hang it.
  for (int i = 0; i < 300 && !w.sleeping(grenade); ++i) w.step(0.02f);
  EXPECT_TRUE(w.sleeping(grenade));
  EXPECT_NEAR(w.pose(grenade).position.y, 0.1f, 0.02f);
  w.addImpulse(grenade, {0, 2, 0});
  // The impulse wakes the body at once, before another step.
  EXPECT_FALSE(w.sleeping(grenade));
}

TEST(PhysicsBodies, GravityCanBeTurnedOffPerBody) {
  PhysicsWorld w;
  ColliderDesc d = sphereAt({0, 0, 0}, 0.5f, Motion::Dynamic);
  d.useGravity = false;
  ColliderId floating = w.create(d);
  // Placed 5 away so that the two spheres cannot touch.
  ColliderId falling = w.create(sphereAt({5, 0, 0}, 0.5f, Motion::Dynamic));
  stepFor(w, 0.5f);
  EXPECT_NEAR(w.pose(floating).position.y, 0.0f, 1e-4f);
  // Free fall for 0.5 s covers about 1.2.
  EXPECT_LT(w.pose(falling).position.y, -1.0f);
  w.setUseGravity(floating, true);
  stepFor(w, 0.5f);
  EXPECT_LT(w.pose(floating).position.y, -1.0f);
}

TEST(PhysicsFilter, IgnoredPairLetsABodyFallThroughThatFloorOnly) {
  PhysicsWorld w;
  ColliderId upper = w.create(boxAt({0, 2, 0}, {5, 0.1f, 5}));
  ColliderId lower = w.create(boxAt({0, -0.1f, 0}, {5, 0.1f, 5}));
  ColliderId ball = w.create(sphereAt({0, 3, 0}, 0.25f, Motion::Dynamic));
  stepFor(w, 1.0f);
  // The upper floor's top is at 2.1 and the radius is 0.25, which puts the resting centre at 2.35.
  EXPECT_NEAR(w.pose(ball).position.y, 2.35f, 0.05f);  // resting on the upper floor
  w.ignoreCollision(ball, upper);
  // Asked in the opposite order from the call above: the ignored pair has no direction.
  EXPECT_TRUE(w.ignoringCollision(upper, ball));
  stepFor(w, 2.0f);
  EXPECT_NEAR(w.pose(ball).position.y, 0.25f, 0.05f);  // passed the upper, stopped by the lower
  (void)lower;
  w.ignoreCollision(ball, upper, false);
  EXPECT_FALSE(w.ignoringCollision(ball, upper));
}

TEST(PhysicsFilter, LayerMatrixKeepsLayersApart) {
  PhysicsWorld w;
  w.create(boxAt({0, -0.5f, 0}, {5, 0.5f, 5}, 3));
  ColliderId ball = w.create(sphereAt({0, 1, 0}, 0.25f, Motion::Dynamic, 4));
  EXPECT_TRUE(w.layersCollide(3, 4));
  // Set as (4, 3) and read back as (3, 4), so the matrix is symmetric; layer 3 against itself is
  // unaffected.
  w.setLayerCollision(4, 3, false);
  EXPECT_FALSE(w.layersCollide(3, 4));
  EXPECT_TRUE(w.layersCollide(3, 3));
  stepFor(w, 1.0f);
  // Held up by the floor, the ball would rest at 0.25.
  EXPECT_LT(w.pose(ball).position.y, -0.5f);
}

TEST(PhysicsBodies, KinematicPoseIsWhatTheCallerSet) {
  PhysicsWorld w;
  ColliderId k = w.create(capsuleAt({0, 1, 0}, 0.4f, 1.8f));
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  w.setPose(k, {{3, 1, 2}, turn});
  // Five fixed steps in which neither gravity nor the solver may shift the pose.
  w.step(0.1f);
  const Pose p = w.pose(k);
  EXPECT_NEAR(glm::distance(p.position, glm::vec3(3, 1, 2)), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(p.rotation, turn)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace gw::physics
