#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/physics/fixture.h"

namespace gw::physics {
namespace {
using namespace test;

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kStand = kHeight / 2;  // capsule centre height when standing on y = 0

// A floor, a wall across +X at x = 3 and a player capsule standing at the origin.
class Mover : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = addFloor(w);
    wall = w.create(boxAt({3.5f, 2, 0}, {0.5f, 2, 10}));
    player = w.create(capsuleAt({0, kStand, 0}, kRadius, kHeight, Motion::Kinematic, layer::kPlayer));
  }
  // The caller's part of the contract: gravity on the vertical speed, reset when grounded.
  MoveResult walk(glm::vec3 velocity, int frames) {
    MoveResult r;
    for (int i = 0; i < frames; ++i) {
      fall = r.grounded ? -1.0f : fall - 9.81f * dt;
      r = w.moveCharacter(player, {velocity.x * dt, fall * dt, velocity.z * dt});
    }
    return r;
  }
  PhysicsWorld w;
  ColliderId floor, wall, player;
  float fall = 0;
  const float dt = 1.0f / 60;
};

TEST_F(Mover, StopsAtAWall) {
  MoveResult r = walk({5, 0, 0}, 60);
  EXPECT_TRUE(r.hitSides);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.x, 3.0f - kRadius, 0.03f);
  EXPECT_NEAR(r.position.y, kStand, 0.03f);
  EXPECT_EQ(w.pose(player).position, r.position);
}

TEST_F(Mover, SlidesAlongAWallItWalksIntoAtAnAngle) {
  walk({5, 0, 0}, 30);
  MoveResult r = walk({3, 0, 3}, 60);  // diagonally into the wall: keeps the Z part
  EXPECT_NEAR(r.position.x, 3.0f - kRadius, 0.03f);
  EXPECT_NEAR(r.position.z, 3.0f, 0.1f);
}

TEST_F(Mover, FallsAndLandsOnTheFloor) {
  w.setPose(player, {{0, 4, 0}});
  MoveResult r = walk({0, 0, 0}, 90);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.y, kStand, 0.03f);
  r = w.moveCharacter(player, {0, -0.5f, 0});  // pressing down does not sink it
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.y, kStand, 0.03f);
}

TEST_F(Mover, ClimbsALedgeBelowTheStepOffsetButNotAbove) {
  w.create(boxAt({-2, 0.1f, 0}, {0.5f, 0.1f, 5}));  // 0.2 high kerb at x in [-2.5, -1.5]
  w.create(boxAt({0, 0.3f, -3}, {5, 0.3f, 0.5f}));  // 0.6 high block at z in [-3.5, -2.5]
  MoveResult up = walk({-3, 0, 0}, 40);
  EXPECT_LT(up.position.x, -1.9f);
  EXPECT_NEAR(up.position.y, kStand + 0.2f, 0.05f);
  w.setPose(player, {{0, kStand, 0}});
  MoveResult blocked = walk({0, 0, -3}, 80);
  EXPECT_NEAR(blocked.position.z, -2.5f + kRadius, 0.05f);
  EXPECT_NEAR(blocked.position.y, kStand, 0.05f);
}

TEST_F(Mover, PassesThroughAnIgnoredColliderOnly) {
  ColliderId door = w.create(boxAt({-3, 2, 0}, {0.2f, 2, 10}));
  w.ignoreCollision(player, door);
  MoveResult r = walk({-5, 0, 0}, 60);
  EXPECT_LT(r.position.x, -4.0f);
  r = walk({5, 0, 0}, 120);  // the wall across +X still blocks
  EXPECT_NEAR(r.position.x, 3.0f - kRadius, 0.03f);
}

TEST_F(Mover, TriggersAndMaskedLayersDoNotBlock) {
  ColliderDesc zone = boxAt({-3, 1, 0}, {0.5f, 1, 5});
  zone.trigger = true;
  w.create(zone);
  w.create(boxAt({-6, 1, 0}, {0.5f, 1, 5}, layer::kNpcBody));
  MoverSettings s;
  s.layerMask = kAllLayers & ~layerBit(layer::kNpcBody);
  MoveResult r;
  for (int i = 0; i < 80; ++i) r = w.moveCharacter(player, {-0.125f, -0.05f, 0}, s);
  EXPECT_NEAR(r.position.x, -10.0f, 0.05f);
}

TEST_F(Mover, PushedOutOfAColliderThatAppearsAroundIt) {
  w.create(boxAt({0.6f, 1, 0}, {0.5f, 1, 1}));  // overlaps the capsule by 0.3
  MoveResult r = w.moveCharacter(player, {0, -0.01f, 0});
  EXPECT_LE(r.position.x, 0.1f - kRadius + 0.02f);
}

}  // namespace
}  // namespace gw::physics
