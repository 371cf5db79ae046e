/*
 * Checks the trigger events of the bare physics world, without scene objects or behaviours. Each
 * step compares the overlaps with those before and queues an Enter or Exit, which stays queued
 * until drainTriggerEvents() hands it over. The tests therefore move a collider, step, then drain,
 * and an event left undrained would turn up in the next check. A kinematic walker, a falling body
 * and a purely static pair cover the kinds of motion.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "tests/physics/fixture.h"

namespace gw::physics {
namespace {
using namespace test;
using Kind = TriggerEvent::Kind;

// A static trigger zone at the origin and a kinematic capsule the test walks through it.
struct Zone {
  Zone() {
    // The walk below needs the zone to reach from x = -1 to 1, so the sizes count as half extents.
    // A walker of radius 0.4 then touches it while x is between -1.4 and 1.4.
    ColliderDesc z = boxAt({0, 1, 0}, {1, 1, 1}, 0, 100);
    z.trigger = true;
    zone = w.create(z);
    ColliderDesc p = capsuleAt({-5, 1, 0}, 0.4f, 1.8f, Motion::Kinematic, layer::kPlayer);
    // The two user ids differ, so an event that mixed up trigger and other would be caught.
    p.userId = 200;
    walker = w.create(p);
  }
  void walkTo(float x) {
    w.setPose(walker, {{x, 1, 0}});
    w.step(0.02f);
  }
  PhysicsWorld w;
  ColliderId zone, walker;
};

// Zone is a plain struct so that the table test below can also make a fresh one for each case.
class TriggerZone : public ::testing::Test, protected Zone {};

TEST_F(TriggerZone, EnterOnceWhileInsideThenExitOnce) {
  walkTo(-3);
  EXPECT_TRUE(w.drainTriggerEvents().empty());
  walkTo(-1.2f);
  auto in = w.drainTriggerEvents();
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].kind, Kind::Enter);
  EXPECT_EQ(in[0].trigger, zone);
  EXPECT_EQ(in[0].other, walker);
  EXPECT_EQ(in[0].triggerUserId, 100u);
  EXPECT_EQ(in[0].otherUserId, 200u);
  for (float x : {-0.5f, 0.0f, 0.5f, 1.0f}) {
    walkTo(x);
    EXPECT_TRUE(w.drainTriggerEvents().empty()) << x;
  }
  walkTo(3);
  auto out = w.drainTriggerEvents();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, Kind::Exit);
  EXPECT_EQ(out[0].other, walker);
  walkTo(5);
  EXPECT_TRUE(w.drainTriggerEvents().empty());
  walkTo(0);  // a second entry is a second Enter
  auto again = w.drainTriggerEvents();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].kind, Kind::Enter);
}

TEST(PhysicsTrigger, DisablingOrDestroyingEitherSideExitsOnce) {
  struct Case {
    const char* name;
    bool destroy;
    bool zoneSide;
  };
  for (Case c : {Case{"disable walker", false, false}, Case{"disable zone", false, true},
                 Case{"destroy walker", true, false}, Case{"destroy zone", true, true}}) {
    Zone z;
    PhysicsWorld& w = z.w;
    z.walkTo(0);
    // Checks the entry and also empties the queue, so that only the exit can be in the next drain.
    ASSERT_EQ(w.drainTriggerEvents().size(), 1u) << c.name;
    const ColliderId target = c.zoneSide ? z.zone : z.walker;
    if (c.destroy)
      w.destroy(target);
    else
      w.setEnabled(target, false);
    w.step(0.02f);
    // The second step would reveal an exit that is reported again.
    w.step(0.02f);
    auto out = w.drainTriggerEvents();
    ASSERT_EQ(out.size(), 1u) << c.name;
    EXPECT_EQ(out[0].kind, Kind::Exit) << c.name;
    // The ids must be in the event itself, since after a destroy the collider can no longer be
    // asked for them.
    EXPECT_EQ(out[0].triggerUserId, 100u) << c.name;
    EXPECT_EQ(out[0].otherUserId, 200u) << c.name;
    // Only a disabled collider can return; it enters again without having moved.
    if (!c.destroy) {
      w.setEnabled(target, true);
      w.step(0.02f);
      auto back = w.drainTriggerEvents();
      ASSERT_EQ(back.size(), 1u) << c.name;
      EXPECT_EQ(back[0].kind, Kind::Enter) << c.name;
    }
  }
}

TEST(PhysicsTrigger, FallingBodyPassesThroughATriggerAndIsReported) {
  PhysicsWorld w;
  addFloor(w);
  ColliderDesc z = boxAt({0, 2, 0}, {2, 0.5f, 2});
  z.trigger = true;
  ColliderId zone = w.create(z);
  ColliderId crate = w.create(sphereAt({0, 4, 0}, 0.3f, Motion::Dynamic));
  std::vector<TriggerEvent> all;
  for (int i = 0; i < 100; ++i) {
    w.step(0.02f);
    // Drained after every step and gathered, which keeps the events in the order they happened.
    for (auto& e : w.drainTriggerEvents()) all.push_back(e);
  }
  // The ball comes to rest with its top at about 0.6, well below the trigger at height 2, so the
  // exit must have come too.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].kind, Kind::Enter);
  EXPECT_EQ(all[0].trigger, zone);
  EXPECT_EQ(all[0].other, crate);
  EXPECT_EQ(all[1].kind, Kind::Exit);
  EXPECT_NEAR(w.pose(crate).position.y, 0.3f, 0.05f);  // the trigger did not hold it up
}

TEST(PhysicsTrigger, StaticCollidersNeverTriggerEachOther) {
  PhysicsWorld w;
  ColliderDesc z = boxAt({0, 0, 0}, {2, 2, 2});
  z.trigger = true;
  w.create(z);
  // Overlaps the trigger on purpose: the silence must come from both being static, not from a gap
  // between them.
  w.create(boxAt({1, 0, 0}, {1, 1, 1}));
  w.step(0.1f);
  EXPECT_TRUE(w.drainTriggerEvents().empty());
}

}  // namespace
}  // namespace gw::physics
