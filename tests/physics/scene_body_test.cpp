// Rigid bodies and the character controller on scene objects.
#include <gtest/gtest.h>

#include "tests/physics/scene_fixture.h"

namespace gw::physics {
namespace {
using test::SceneTest;
using test::TriggerLog;

// Half a second of free flight is checked first: 25 steps of 0.02 s at 2 m/s carry it 1 m along x,
// and gravity of about 9.81 takes it from 5 down to roughly 3.7 at nearly 4.9 m/s. The next 3 s
// are ample for it to land and come to rest on its radius of 0.1.
TEST_F(SceneTest, AGrenadeFallsOntoTheFloorAndItsTransformFollows) {
  floor();
  gw::Object& g = object("Grenade", {0, 5, 0});
  g.addComponent<SphereCollider>().radius = 0.1f;
  auto& rb = g.addComponent<RigidBody>();
  rb.mass = 0.4f;
  // Just above the floor it falls at about 9.8 m/s, or 0.2 m in a step, which is as much as its
  // own diameter.
  rb.continuous = true;
  rb.setVelocity({2, 0, 0});  // thrown on the frame it is made, before its body exists
  EXPECT_EQ(rb.velocity(), glm::vec3(2, 0, 0));

  frames(25);
  const glm::vec3 mid = g.transform().position();
  EXPECT_NEAR(mid.x, 1.0f, 1e-3f);
  EXPECT_LT(mid.y, 4.0f);
  EXPECT_GT(mid.y, 3.0f);
  EXPECT_LT(rb.velocity().y, -4.0f);

  frames(150);
  EXPECT_NEAR(g.transform().position().y, 0.1f, 0.02f);
  EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
  // Compared exactly, not nearly: the transform has to hold the very position the physics world
  // holds.
  EXPECT_EQ(physics.world().pose(g.getComponent<SphereCollider>()->colliderId()).position,
            g.transform().position());
}

TEST_F(SceneTest, KinematicUntilReleasedThenFallsAsABody) {
  floor();
  gw::Object& limb = object("Limb", {0, 3, 0});
  limb.addComponent<BoxCollider>();
  auto& rb = limb.addComponent<RigidBody>();
  rb.isKinematic = true;
  frames(20);
  EXPECT_EQ(limb.transform().position(), glm::vec3(0, 3, 0));
  // Kept until the release, this push would throw the limb upwards instead of letting it settle.
  rb.addImpulse({0, 100, 0});  // ignored while kinematic
  rb.isKinematic = false;
  // The 2.5 m drop takes about 0.7 s, so 2 s leave time to settle with the centre half a metre up,
  // half the height of the default box.
  frames(100);
  EXPECT_NEAR(limb.transform().position().y, 0.5f, 0.02f);

  // A teleport of the object carries the body along.
  limb.transform().setPosition({5, 4, 0});
  // One frame is enough to tell who wins. If the body's old resting pose were written back over
  // the transform, y would be 0.5 again instead of close to 4.
  frames();
  EXPECT_NEAR(limb.transform().position().x, 5.0f, 1e-3f);
  EXPECT_GT(limb.transform().position().y, 3.5f);

  // Without its body the collider stays where it is, static.
  w.destroy(rb);
  // In 0.6 s a body still falling would lose about 1.8 m and end near 2.2, so staying above 3
  // shows that it no longer falls.
  frames(30);
  EXPECT_GT(limb.transform().position().y, 3.0f);
  EXPECT_EQ(physics.world().motion(limb.getComponent<BoxCollider>()->colliderId()), Motion::Static);
}

// A collider's kind of motion follows the components and parents around it as they change.
TEST_F(SceneTest, MotionFollowsBodiesAddedRemovedAndParentsChanged) {
  gw::Object& holder = object("Holder", {0, 5, 0});
  gw::Object& zone = object("Zone", {2, 5, 0});
  auto& zoneBox = zone.addComponent<BoxCollider>();
  // Asks the physics world, not the component, so every change below needs a frame before its
  // effect can be read.
  auto motion = [&](const Collider& c) { return physics.world().motion(c.colliderId()); };
  frames();
  EXPECT_EQ(motion(zoneBox), Motion::Static);
  auto& body = holder.addComponent<RigidBody>();
  body.isKinematic = true;
  // The zone has no body of its own, so the nearest one up the hierarchy decides. Once unparented
  // it is static again.
  zone.setParent(&holder);
  frames();
  EXPECT_EQ(motion(zoneBox), Motion::Kinematic);  // follows the body above it
  zone.setParent(nullptr);
  frames();
  EXPECT_EQ(motion(zoneBox), Motion::Static);
  auto& own = zone.addComponent<RigidBody>();
  // Two colliders share one RigidBody here. Only the first can carry the dynamic body; the second
  // is moved along with the object, hence kinematic.
  auto& second = zone.addComponent<SphereCollider>();
  frames();
  EXPECT_EQ(motion(zoneBox), Motion::Dynamic);  // the first collider is the body
  EXPECT_EQ(motion(second), Motion::Kinematic);
  own.isKinematic = true;
  frames();
  EXPECT_EQ(motion(zoneBox), Motion::Kinematic);
  w.destroy(zoneBox);
  frames();
  EXPECT_EQ(motion(second), Motion::Kinematic);  // now the first: the kinematic body
  // The previous check could not tell a follower from a kinematic body, as both report Kinematic.
  // Turning dynamic proves that the second collider took over the body when the first was
  // destroyed.
  own.isKinematic = false;
  frames();
  EXPECT_EQ(motion(second), Motion::Dynamic);
}

// Guards against a child being moved twice, once by its parent's transform and once by its own
// body. In 15 steps each body drops about 0.47 m, to y = 2.53; a thigh that also inherited the
// pelvis's fall would be near 2.06 and fail the comparison.
TEST_F(SceneTest, BodiesInAHierarchyFallTogether) {
  floor();
  gw::Object& pelvis = object("Pelvis", {0, 3, 0});
  gw::Object& thigh = w.createObject("Thigh", &pelvis);
  thigh.transform().localPosition = {2, 0, 0};
  // The child's components come first, so its body is met first in the service's list.
  thigh.addComponent<BoxCollider>();
  thigh.addComponent<RigidBody>();
  pelvis.addComponent<BoxCollider>();
  pelvis.addComponent<RigidBody>();
  frames(15);
  const float py = pelvis.transform().position().y, ty = thigh.transform().position().y;
  EXPECT_LT(py, 2.8f);
  EXPECT_NEAR(ty, py, 1e-3f);
  EXPECT_NEAR(thigh.transform().position().x, 2.0f, 1e-3f);
  frames(100);
  EXPECT_NEAR(thigh.transform().position().y, 0.5f, 0.02f);
}

TEST_F(SceneTest, IgnoredPairsAndTheLayerMatrixLetABodyFallThrough) {
  struct Case {
    const char* what;
    // Plain function pointers suffice because the lambdas in the table capture nothing.
    void (*setUp)(PhysicsService&, BoxCollider& floor, SphereCollider& ball);
  };
  const Case cases[] = {
      {"ignored pair", [](PhysicsService& p, BoxCollider& f, SphereCollider& b) { p.ignoreCollision(f, b); }},
      {"layer matrix",
       [](PhysicsService& p, BoxCollider&, SphereCollider& b) {
         b.object().setLayer(layer::kSuicideBomber);
         p.setLayerCollision(layer::kDefault, layer::kSuicideBomber, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world for each case, so that an ignored pair or a changed layer matrix cannot help the
    // next case to pass.
    gw::World local;
    PhysicsService& p = installPhysics(local);
    gw::Object& f = local.createObject("Floor");
    f.transform().localPosition = {0, -0.5f, 0};
    auto& floorCol = f.addComponent<BoxCollider>();
    floorCol.size = {40, 1, 40};
    gw::Object& ball = local.createObject("Ball");
    ball.transform().localPosition = {0, 1, 0};
    auto& ballCol = ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<RigidBody>();
    // The rule is given on components, so it has to be remembered until their colliders are
    // created in the first step.
    c.setUp(p, floorCol, ballCol);  // before either collider exists
    for (int i = 0; i < 15; ++i) local.step(kDt);
    // After 0.3 s the ball's centre is at about 0.53, still above the floor top at 0, so the
    // rebuilt body has yet to cross the floor. A rebuild that forgot the rule would leave the ball
    // lying on it.
    rb.mass = 3;  // rebuilds the body mid-fall; the pair stays ignored
    // Even if the rebuild had cost the ball its speed, 1.7 s of falling would take it more than 13
    // m down, far past the limit of -5.
    for (int i = 0; i < 85; ++i) local.step(kDt);
    EXPECT_LT(ball.transform().position().y, -5.0f);
  }
}

// A capsule player standing on the floor, with a wall whose near face is at x = 3. The constructor
// runs one frame so that the colliders exist before the first move, and the tests then drive the
// controller through walk().
class Walker : public SceneTest {
 protected:
  Walker() {
    floor();
    box("Wall", {3.5f, 2, 0}, {1, 4, 20});
    // The centre is at half the height of 1.8, which puts the feet on the floor at y = 0.
    gw::Object& o = object("Player", {0, 0.9f, 0}, layer::kPlayer);
    cc = &o.addComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    frames();
  }
  // The walker's part of the contract: gravity on the fall speed, reset when grounded.
  unsigned walk(glm::vec3 velocity, int n) {
    unsigned flags = 0;
    for (int i = 0; i < n; ++i) {
      // On the ground the speed stays at -1 rather than 0, so each move still presses 2 cm
      // downwards and meets the floor; without that push the controller could not find itself
      // grounded again. In the air it gains about 0.2 m/s a step.
      fall = cc->isGrounded() ? -1.0f : fall - 9.81f * kDt;
      flags = cc->move({velocity.x * kDt, fall * kDt, velocity.z * kDt});
      frames();
    }
    // These are the flags of the last move only; contacts made earlier in the walk are not
    // gathered.
    return flags;
  }
  CharacterController* cc;
  // Kept between calls of walk(), so a second walk goes on with the fall speed of the first.
  float fall = 0;
};

TEST_F(Walker, WalksIntoAWallAndStops) {
  // At 0.1 m a step the player reaches the wall after about 26 steps and spends the rest pushing
  // against it, so the flags of the last move must still report the side contact.
  const unsigned flags = walk({5, 0, 0}, 60);
  EXPECT_TRUE(flags & kCollidedSides);
  EXPECT_TRUE(cc->isGrounded());
  const glm::vec3 p = cc->object().transform().position();
  EXPECT_NEAR(p.x, 3.0f - 0.4f, 0.03f);
  EXPECT_NEAR(p.y, 0.9f, 0.03f);
  // The controller reports how fast it really moved, not the 5 m/s that was asked for.
  EXPECT_NEAR(cc->velocity().x, 0.0f, 0.01f);
  // The controller must also be visible to queries where it stopped: this ray comes from the side,
  // and its mask lets only the player's layer answer.
  auto hit = raycast(w, {p.x, 0.9f, 5}, {0, 0, -1}, 10, layerBit(layer::kPlayer));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, cc->object().ref());
}

TEST_F(Walker, StartsFromWhereTheGamePutsIt) {
  // No frame runs between this and the first move, so move() itself has to pick up the new
  // position. Starting from a remembered one would leave x near 0.
  cc->object().transform().setPosition({-5, 0.9f, 0});
  walk({0, 0, 2}, 10);
  const glm::vec3 p = cc->object().transform().position();
  EXPECT_NEAR(p.x, -5.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.4f, 0.01f);
  EXPECT_NEAR(cc->velocity().z, 2.0f, 0.01f);
}

TEST_F(Walker, WalkingIntoATriggerReachesBothSides) {
  BoxCollider& pickup = box("Pickup", {-3, 0.5f, 0}, {1, 1, 1});
  pickup.isTrigger = true;
  auto& pickupLog = pickup.object().addComponent<TriggerLog>();
  auto& playerLog = cc->object().addComponent<TriggerLog>();
  frames();
  // Moving 0.1 m a step, the player of radius 0.4 touches the pickup, which spans x from -3.5 to
  // -2.5, at about -2.1 and is clear of it beyond -3.9. It ends near -6, so both the enter and the
  // exit fall within this walk.
  walk({-5, 0, 0}, 60);
  EXPECT_EQ(pickupLog.enters, std::vector<std::string>{"Player"});
  EXPECT_EQ(playerLog.enters, std::vector<std::string>{"Pickup"});
  EXPECT_EQ(pickupLog.exits, std::vector<std::string>{"Player"});  // walked on through it
}

}  // namespace
}  // namespace gw::physics
