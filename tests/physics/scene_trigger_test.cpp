// Trigger contacts as behaviours see them.
#include <gtest/gtest.h>

#include "tests/physics/scene_fixture.h"

namespace gw::physics {
namespace {
using test::SceneTest;
using test::TriggerLog;
using Names = std::vector<std::string>;

// A trigger zone at the origin with a log, and a kinematic walker with its own log.
class Zone : public test::SceneTest {
 protected:
  Zone() {
    zone = &box("Zone", {0, 1, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zoneLog = &zone->object().addComponent<TriggerLog>();
    gw::Object& o = object("Walker", {-5, 1, 0}, layer::kPlayer);
    walker = &o.addComponent<SphereCollider>();
    walker->radius = 0.4f;
    o.addComponent<RigidBody>().isKinematic = true;
    walkerLog = &o.addComponent<TriggerLog>();
    // Creates both colliders while the walker is still well outside, so the logs start empty.
    frames();
  }

 public:  // for the case table
  // The walker jumps rather than glides, and one step then judges the overlap at the new place.
  // With a radius of 0.4 against a zone from -1 to 1, it is inside while x is between -1.4 and
  // 1.4.
  void walkTo(float x) {
    walker->object().transform().setPosition({x, 1, 0});
    frames();
  }
  BoxCollider* zone;
  SphereCollider* walker;
  TriggerLog* zoneLog;
  TriggerLog* walkerLog;
};

TEST_F(Zone, EnterAndExitReachBehavioursOnBothObjectsOncePerEntry) {
  walkTo(-3);
  EXPECT_TRUE(zoneLog->enters.empty());
  walkTo(-1.2f);
  EXPECT_EQ(zoneLog->enters, Names{"Walker"});
  EXPECT_EQ(walkerLog->enters, Names{"Zone"});
  // Moves within the zone, which must not count as new entries.
  for (float x : {-0.5f, 0.0f, 0.5f}) walkTo(x);
  EXPECT_EQ(zoneLog->enters.size(), 1u);
  walkTo(3);
  EXPECT_EQ(zoneLog->exits, Names{"Walker"});
  EXPECT_EQ(walkerLog->exits, Names{"Zone"});
  walkTo(0);
  EXPECT_EQ(zoneLog->enters, (Names{"Walker", "Walker"}));
}

TEST_F(Zone, SwitchingEitherSideOffExitsAndLeavesQueries) {
  struct Case {
    const char* what;
    // Called with false to switch the side off and with true to bring it back.
    void (*off)(Zone&, bool on);
    const char* gone;  // the object queries no longer find
  };
  const Case cases[] = {
      {"walker collider disabled", [](Zone& z, bool on) { z.walker->setEnabled(on); }, "Walker"},
      {"walker object inactive", [](Zone& z, bool on) { z.walker->object().setActive(on); }, "Walker"},
      {"zone collider disabled", [](Zone& z, bool on) { z.zone->setEnabled(on); }, "Zone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case ends with the walker inside, so it is led out before the logs are cleared;
    // otherwise its exit would land in the fresh log.
    walkTo(5);
    zoneLog->enters.clear();
    zoneLog->exits.clear();
    walkTo(0);
    ASSERT_EQ(zoneLog->enters, Names{"Walker"});
    c.off(*this, false);
    frames();
    EXPECT_EQ(zoneLog->exits, Names{"Walker"});  // the zone's log stays live in every case
    bool found = false;
    // A small sphere at the spot where zone and walker overlap, so either of them would be found
    // if it still took part.
    for (auto& r : overlapSphere(w, {0, 1, 0}, 0.2f)) found = found || r->object().name() == c.gone;
    EXPECT_FALSE(found);
    c.off(*this, true);
    frames();
    // Coming back counts as a new entry although the walker has not moved.
    EXPECT_EQ(zoneLog->enters, (Names{"Walker", "Walker"}));
  }
}

// Reacts to one collider by name, as the scripted snowman does to the vehicle's suspension.
class SnowmanLike : public gw::Behaviour {
  GW_COMPONENT(SnowmanLike, gw::Behaviour)

 public:
  int hits = 0;
  void onTriggerEnter(gw::Component& other) override {
    // The name is that of the object carrying the collider that entered. The count goes up per
    // call, so a repeated enter for one entry would show.
    if (other.object().name() == "colSuspension") ++hits;
  }
};

TEST_F(SceneTest, ANamedColliderReachesTheTriggersBehaviourOncePerEntry) {
  auto& snowman = object("Snowman", {0, 1, 0}).addComponent<SphereCollider>();
  snowman.isTrigger = true;
  auto& react = snowman.object().addComponent<SnowmanLike>();
  auto mover = [&](const char* name, float z) -> gw::Object& {
    gw::Object& o = object(name, {-6, 1, z});
    o.addComponent<BoxCollider>().size = {2, 0.5f, 1};
    o.addComponent<RigidBody>().isKinematic = true;
    return o;
  };
  gw::Object& suspension = mover("colSuspension", 0);
  gw::Object& rock = mover("Rock", 0.3f);
  frames();
  auto drive = [&](gw::Object& o, std::initializer_list<float> xs) {
    for (float x : xs) {
      // Changes x alone, so each mover keeps the height and z it was created with.
      o.transform().localPosition.x = x;
      frames();
    }
  };
  drive(suspension, {-3, -1, 0, 0.5f, 1});
  EXPECT_EQ(react.hits, 1);
  // The suspension is still inside at x = 1 during this, so a contact reported again by mistake
  // would also raise the count.
  drive(rock, {-1, 0, 1});  // another collider inside does not count
  EXPECT_EQ(react.hits, 1);
  // At 4 its box, 2 wide, starts at x = 3 and is out of the snowman; going back to 0 is then a
  // second entry.
  drive(suspension, {4, 8, 0});
  EXPECT_EQ(react.hits, 2);
}

// Unlike switching a side off, destroying it yields no exit call. Behaviours that count who is
// inside cannot rely on exits alone.
TEST_F(Zone, ADestroyedSideGetsNoCallsAndCallsNobody) {
  walkTo(0);
  w.destroy(walker->object());
  frames(3);
  EXPECT_TRUE(zoneLog->exits.empty());  // its collider component is gone: nothing to name
  EXPECT_EQ(overlapSphere(w, {0, 1, 0}, 3).size(), 1u);
}

// Takes what enters, as a pick-up does.
class Taker : public gw::Behaviour {
  GW_COMPONENT(Taker, gw::Behaviour)

 public:
  // Destroys the other object in the middle of the dispatch, while that object's own handlers may
  // still be due.
  void onTriggerEnter(gw::Component& other) override { world().destroy(other.object()); }
};

// The zone's handlers have to run before the walker's for this to hold: Taker destroys the walker,
// and the walker's log must then not be called for the same contact.
TEST_F(Zone, AnObjectDestroyedByTheOtherSidesHandlerIsSkipped) {
  zone->object().addComponent<Taker>();
  Names walkerSaw;
  // The log goes away with the walker, so what it hears is also written to a local list that can
  // still be read afterwards.
  walkerLog->sink = &walkerSaw;
  frames();
  walkTo(0);
  EXPECT_TRUE(walkerSaw.empty());
  EXPECT_EQ(zoneLog->enters, Names{"Walker"});
  EXPECT_FALSE(w.find("Walker"));
  // One more step, in which the vanished overlap might otherwise be reported as an exit.
  frames();
  EXPECT_TRUE(zoneLog->exits.empty());
}

}  // namespace
}  // namespace gw::physics
