// The navigation component layer on small levels built from NavGeometry boxes and baked when the
// scene loads: agents drive their objects' transforms, obstacles cut the mesh while enabled.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_service.h"

namespace gw::nav {
namespace {

// Drives agents and obstacles as components of a World, on four small scenes registered by the
// fixture. A test loads a scene, which bakes its mesh, then creates objects and steps the world at
// a fixed rate. It compares the transforms with what NavService reports about its mesh and crowd.
// Component changes are mostly picked up by the next world.step, so tests step once before they
// read ids, crowd settings or a recut mesh.
constexpr float kDt = 1.0f / 30.0f;

// Height is left out, so a small vertical offset between the baked surface and a goal at y = 0
// cannot keep an agent from counting as arrived.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// A unit NavGeometry box placed, turned (degrees about Y) and scaled by its object.
Object& box(World& w, const std::string& name, const glm::vec3& at, const glm::vec3& scale,
            float yawDegrees = 0.0f) {
  Object& o = w.createObject(name);
  o.transform().localPosition = at;
  o.transform().localScale = scale;
  o.transform().localRotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  o.addComponent<NavGeometry>();
  return o;
}

// A 30 m x 30 m floor with its top at y = 0 (x and z from -15 to 15).
void floor(World& w) { box(w, "Floor", {0.0f, -0.1f, 0.0f}, {30.0f, 0.2f, 30.0f}); }

// Each test gets a fresh fixture, so scenes, crowd and ids never carry over from one test to the
// next.
class NavComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lines are still recorded with the echo off; the tests that count messages read them through
    // logCount and logSince.
    setLogEcho(false);
    // The floor and a 20 m wall along x = 0, laid along X and turned a quarter about Y.
    world.registerScene("Yard", 0, [](World& w) {
      floor(w);
      // After the turn the wall covers z from -10 to 10 and x from -0.25 to 0.25. A bake that
      // ignored rotation would leave it lying along the straight route between the test points
      // instead of across it.
      box(w, "Wall", {0.0f, 1.25f, 0.0f}, {20.0f, 2.5f, 0.5f}, 90.0f);
    });
    // The floor split along x = 0 but for a 3 m gap at z in [-1.5, 1.5], and a car there
    // whose obstacle starts switched off.
    world.registerScene("Gap", 1, [](World& w) {
      floor(w);
      // Centre -8.25 and length 13.5 give z from -15 to -1.5; WallS mirrors it, which leaves the 3
      // m gap.
      box(w, "WallN", {0.0f, 1.25f, -8.25f}, {0.5f, 2.5f, 13.5f});
      box(w, "WallS", {0.0f, 1.25f, 8.25f}, {0.5f, 2.5f, 13.5f});
      Object& car = w.createObject("Car");
      car.transform().localPosition = {0.0f, 0.75f, 0.0f};
      auto& o = car.addComponent<NavMeshObstacle>();
      // At 4 m along z the car is longer than the 3 m gap, so it closes the gap completely once
      // enabled.
      o.size = {1.5f, 1.5f, 4.0f};
      o.setEnabled(false);
    });
    world.registerScene("Open", 2, [](World& w) { floor(w); });
    world.registerScene("Menu", 3, [](World&) {});
    // Has to come before any scene is loaded, because loading is what triggers the bake.
    nav = &installNavigation(world);
  }

  // Places the object before adding the component, since the agent joins where its object stands.
  // The returned agent is not in the crowd yet: it joins at the next step, or at a later bake if
  // there is no mesh.
  NavMeshAgent& agent(const std::string& name, const glm::vec3& at) {
    Object& o = world.createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<NavMeshAgent>();
  }

  // Steps first, then calls each, then tests done, so each also sees the step on which done
  // becomes true, and a condition that already holds still costs one step. The limit is simulated
  // time, and running out of it returns false.
  bool runUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
    for (float t = 0.0f; t < seconds; t += kDt) {
      world.step(kDt);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  void run(float seconds) {
    // The condition is never met, so the whole time is stepped: 0.5 s is about 15 steps.
    runUntil(seconds, [] { return false; });
  }

  World world;
  NavService* nav = nullptr;
};

TEST_F(NavComponents, AgentWalksRoundTheWallAndItsObjectFollows) {
  ASSERT_TRUE(world.loadSceneNow("Yard"));
  ASSERT_TRUE(nav->mesh().hasMesh());
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  const glm::vec3 goal(5.0f, 0.0f, 0.0f);
  EXPECT_TRUE(zombie.setDestination(goal));  // before it has joined: asked when it does
  world.step(kDt);
  ASSERT_TRUE(zombie.isOnNavMesh());
  EXPECT_FLOAT_EQ(zombie.destination().x, goal.x);

  Transform& t = zombie.object().transform();
  float widest = 0.0f;
  int moving = 0, facing = 0;
  const bool arrived = runUntil(
      30.0f, [&] { return flatDistance(t.position(), goal) < 0.2f; },
      [&] {
        const glm::vec3 p = t.position();
        // Exact equality: the transform must hold the crowd's own position after every step, not a
        // smoothed or delayed one.
        EXPECT_EQ(p, nav->navWorld().position(zombie.id()));
        // The agent's centre should stay about 0.65 m from the wall's middle (0.25 half thickness
        // plus 0.4 radius), so 0.5 leaves some slack while still catching a walk through.
        EXPECT_FALSE(std::fabs(p.x) < 0.5f && std::fabs(p.z) < 10.0f) << "walked through";
        widest = std::max(widest, std::fabs(p.z));
        const glm::vec3 v = zombie.velocity();
        // Slow frames are skipped because the direction of a tiny velocity says little about where
        // the agent should face.
        if (glm::length(v) > 1.0f) {
          ++moving;
          // A dot product of 0.9 allows about 26 degrees between facing and velocity.
          if (glm::dot(t.forward(), glm::normalize(v)) > 0.9f) ++facing;
        }
      });
  EXPECT_TRUE(arrived);
  // The wall ends at z = +-10, so a real detour must swing out at least about that far.
  EXPECT_GE(widest, 9.5f);
  // More than a second of movement is required; otherwise the ratio below would hold trivially
  // with 0 of 0 frames.
  EXPECT_GT(moving, 30);
  // The remaining fifth leaves room for frames in which the agent is still turning.
  EXPECT_GE(facing, moving * 8 / 10);
  EXPECT_TRUE(zombie.hasPath());
  EXPECT_LT(zombie.remainingDistance(), 0.2f);
}

TEST_F(NavComponents, IsStoppedFieldBrakesAndKeepsThePath) {
  ASSERT_TRUE(world.loadSceneNow("Yard"));
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  world.step(kDt);
  const glm::vec3 goal(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(zombie.setDestination(goal));
  // Gives the agent time to pick up speed, so that stopping it really involves braking.
  run(1.0f);

  // As the driver does it: by field name.
  const FieldInfo* field = zombie.type().findField("isStopped");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->set(&zombie, Value::ofBool(true)));
  run(1.0f);  // braking at 8 m/s² from 3.5 m/s takes under half a second
  const glm::vec3 held = zombie.object().transform().position();
  run(1.0f);
  EXPECT_LT(glm::distance(zombie.object().transform().position(), held), 1e-3f);
  EXPECT_TRUE(zombie.hasPath());
  EXPECT_TRUE(field->get(&zombie).b);

  ASSERT_TRUE(zombie.callOp("resume"));
  EXPECT_FALSE(zombie.isStopped);
  // No new destination is set after resuming, so arriving proves the old path survived the stop.
  EXPECT_TRUE(
      runUntil(30.0f, [&] { return flatDistance(zombie.object().transform().position(), goal) < 0.2f; }));
}

TEST_F(NavComponents, DisabledAgentLeavesTheCrowdAndKeepsItsPosition) {
  ASSERT_TRUE(world.loadSceneNow("Yard"));
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  world.step(kDt);
  ASSERT_TRUE(zombie.setDestination({5.0f, 0.0f, 0.0f}));
  run(1.0f);

  zombie.setEnabled(false);
  // Checked without a step in between: disabling removes the agent from the crowd at once.
  EXPECT_TRUE(zombie.id().isNull());
  EXPECT_EQ(nav->navWorld().agentCount(), 0);
  EXPECT_FALSE(zombie.hasPath());
  // A disabled agent refuses a destination, whereas an enabled one that is still waiting to join
  // accepts it.
  EXPECT_FALSE(zombie.setDestination({5.0f, 0.0f, 0.0f}));
  const glm::vec3 held = zombie.object().transform().position();
  run(1.0f);
  EXPECT_EQ(zombie.object().transform().position(), held);

  // Back on where its object stands, moved by the game while it was off.
  zombie.object().transform().setPosition({-5.0f, 0.0f, 5.0f});
  zombie.setEnabled(true);
  world.step(kDt);
  ASSERT_TRUE(zombie.isOnNavMesh());
  EXPECT_LT(flatDistance(zombie.object().transform().position(), {-5.0f, 0.0f, 5.0f}), 0.05f);
  EXPECT_FALSE(zombie.hasPath());  // the old path is forgotten
}

TEST_F(NavComponents, TimeScaleZeroFreezesAgents) {
  ASSERT_TRUE(world.loadSceneNow("Open"));
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  world.step(kDt);
  ASSERT_TRUE(zombie.setDestination({5.0f, 0.0f, 0.0f}));
  run(0.5f);
  world.setTimeScale(0.0f);
  const glm::vec3 held = zombie.object().transform().position();
  // The steps still run with the usual kDt; only the time scale keeps the agent in place.
  run(2.0f);
  EXPECT_EQ(zombie.object().transform().position(), held);
  world.setTimeScale(1.0f);
  run(0.5f);
  // The destination outlasts the freeze: the agent moves on towards +x without being asked again.
  EXPECT_GT(zombie.object().transform().position().x, held.x + 0.5f);
}

TEST_F(NavComponents, ObstacleSwitchedOnBlocksTheCorridor) {
  ASSERT_TRUE(world.loadSceneNow("Gap"));
  const glm::vec3 west(-5.0f, 0.0f, 0.0f), east(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(nav->mesh().isReachable(west, east));
  auto* car = world.find("Car")->getComponent<NavMeshObstacle>();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->id().isNull());

  car->setEnabled(true);
  // Enabling takes effect in this step, which both gives the obstacle its id and cuts the mesh.
  world.step(kDt);
  EXPECT_FALSE(car->id().isNull());
  EXPECT_FALSE(nav->mesh().isReachable(west, east));
  NavMeshAgent& zombie = agent("Zombie", west);
  world.step(kDt);
  // An unreachable goal is still accepted; the shortfall shows up as a Partial path, and the agent
  // stays on the west side.
  ASSERT_TRUE(zombie.setDestination(east));
  run(10.0f);
  EXPECT_EQ(zombie.pathStatus(), PathStatus::Partial);
  EXPECT_LT(zombie.object().transform().position().x, 0.0f);

  car->setEnabled(false);
  world.step(kDt);
  EXPECT_TRUE(nav->mesh().isReachable(west, east));
}

TEST_F(NavComponents, ObstacleFollowsItsObjectsTurnAndMoves) {
  ASSERT_TRUE(world.loadSceneNow("Open"));
  Object& bar = world.createObject("Bar");
  bar.transform().localPosition = {0.0f, 1.0f, 0.0f};
  bar.transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  bar.addComponent<NavMeshObstacle>().size = {6.0f, 2.0f, 0.6f};
  world.step(kDt);
  world.step(kDt);

  // Local +X turned 30° about Y points to (cos 30°, 0, -sin 30°).
  const float c = std::cos(glm::radians(30.0f)), s = std::sin(glm::radians(30.0f));
  // The 0.3 m search is kept short so that a point well inside the cut does not find walkable mesh
  // beyond its edge.
  auto walkable = [&](const glm::vec3& p) { return nav->mesh().samplePosition(p, 0.3f).hit; };
  // The two points are about (2.17, -1.25) and (2.17, 1.25) in x and z. Only the first lies on the
  // bar, so a turn applied with the wrong sign would swap the results.
  EXPECT_FALSE(walkable(2.5f * glm::vec3(c, 0.0f, -s)));
  EXPECT_TRUE(walkable(2.5f * glm::vec3(c, 0.0f, s)));

  bar.transform().localPosition = {0.0f, 1.0f, 8.0f};
  // A single step has to do both: restore the mesh at the old place and cut it at the new one.
  world.step(kDt);
  EXPECT_TRUE(walkable(2.5f * glm::vec3(c, 0.0f, -s)));
  EXPECT_FALSE(walkable(glm::vec3(0.0f, 0.0f, 8.0f)));
}

TEST_F(NavComponents, AgentOffTheMeshSaysSoOnce) {
  ASSERT_TRUE(world.loadSceneNow("Open"));
  const std::size_t since = logCount();
  NavMeshAgent& lost = agent("Lost", {40.0f, 0.0f, 40.0f});
  run(1.0f);
  const auto lines = logSince(since);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "nav: agent \"Lost\" is off the navigation mesh at (40.00, 0.00, 40.00)");
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_FALSE(lost.setDestination({0.0f, 0.0f, 0.0f}));
  // An agent that never joined must leave its object's transform untouched.
  EXPECT_EQ(lost.object().transform().position(), glm::vec3(40.0f, 0.0f, 40.0f));

  // Warping onto the floor joins the agent immediately, with no step before the checks that
  // follow.
  ASSERT_TRUE(lost.warp({3.0f, 0.0f, 3.0f}));
  EXPECT_TRUE(lost.isOnNavMesh());
  EXPECT_TRUE(lost.setDestination({0.0f, 0.0f, 0.0f}));
}

TEST_F(NavComponents, DestroyedAgentFreesItsCrowdSlot) {
  CrowdSettings one;
  one.maxAgents = 1;
  // With room for a single agent, the second one below can join only if the first has given up its
  // slot.
  ASSERT_TRUE(nav->setCrowdSettings(one));
  ASSERT_TRUE(world.loadSceneNow("Open"));
  NavMeshAgent& first = agent("First", {-5.0f, 0.0f, 0.0f});
  world.step(kDt);
  const AgentId old = first.id();
  ASSERT_TRUE(nav->navWorld().isValid(old));
  EXPECT_FALSE(nav->setCrowdSettings({}));  // fixed once baked

  world.destroy(first.object());
  world.step(kDt);
  EXPECT_FALSE(nav->navWorld().isValid(old));
  EXPECT_EQ(nav->agentCount(), 0u);

  NavMeshAgent& second = agent("Second", {5.0f, 0.0f, 0.0f});
  world.step(kDt);
  ASSERT_TRUE(second.isOnNavMesh());
  // The slot is reused but the id differs, so a kept copy of the old id cannot reach the new
  // agent.
  EXPECT_NE(second.id(), old);
  EXPECT_TRUE(second.setDestination({5.0f, 0.0f, 5.0f}));
  EXPECT_TRUE(runUntil(10.0f, [&] {
    return flatDistance(second.object().transform().position(), {5.0f, 0.0f, 5.0f}) < 0.2f;
  }));
}

TEST_F(NavComponents, AgentWaitingForAMeshJoinsAtTheBake) {
  // No scene loaded: no mesh. The agent waits without a word.
  const std::size_t since = logCount();
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  EXPECT_TRUE(zombie.setDestination({5.0f, 0.0f, 0.0f}));
  run(0.5f);
  EXPECT_FALSE(zombie.isOnNavMesh());
  EXPECT_TRUE(zombie.pathPending());
  EXPECT_EQ(logCount(), since);

  // The floor comes from a provider (as the physics layer's static colliders do).
  nav->addGeometryProvider(
      [](World&, TriangleSoup& soup) { soup.addFloor(-15.0f, -15.0f, 15.0f, 15.0f, 0.0f); });
  ASSERT_EQ(nav->rebake(), BakeStatus::Ok);
  // The rebake itself takes in the waiting agent, and the destination given before there was a
  // mesh is then followed.
  EXPECT_TRUE(zombie.isOnNavMesh());
  EXPECT_TRUE(runUntil(10.0f, [&] {
    return flatDistance(zombie.object().transform().position(), {5.0f, 0.0f, 0.0f}) < 0.2f;
  }));
}

TEST_F(NavComponents, InactiveGeometryIsLeftOutAndAnEmptySceneHasNoMesh) {
  ASSERT_TRUE(world.loadSceneNow("Yard"));
  // Round the turned and scaled wall: past one of its ends at z = +-10.
  EXPECT_GT(nav->mesh().findPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}).length(), 20.0f);
  world.find("Wall")->setActive(false);
  ASSERT_EQ(nav->rebake(), BakeStatus::Ok);
  // With the wall inactive the path is the straight 10 m line, against roughly 22 m round an end.
  EXPECT_NEAR(nav->mesh().findPath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}).length(), 10.0f, 0.01f);

  const std::size_t since = logCount();
  ASSERT_TRUE(world.loadSceneNow("Menu"));
  // Loading a scene without geometry drops the previous mesh, and does so without a log line.
  EXPECT_FALSE(nav->mesh().hasMesh());
  EXPECT_EQ(logCount(), since);
}

TEST_F(NavComponents, SettingsWrittenAsFieldsReachTheCrowd) {
  ASSERT_TRUE(world.loadSceneNow("Open"));
  NavMeshAgent& zombie = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  world.step(kDt);
  ASSERT_TRUE(zombie.type().findField("speed")->set(&zombie, Value::ofFloat(1.25)));
  // A plain field write with no setter behind it; the next step must notice the change and pass it
  // to the crowd.
  zombie.stoppingDistance = 0.8f;
  world.step(kDt);
  EXPECT_EQ(nav->navWorld().params(zombie.id()).speed, 1.25f);
  EXPECT_EQ(nav->navWorld().params(zombie.id()).stoppingDistance, 0.8f);

  const std::size_t since = logCount();
  zombie.speed = -1.0f;
  run(0.5f);
  EXPECT_EQ(logCount(), since + 1);  // one line for the bad change, not one per frame
  // The rejected speed never reaches the crowd, which keeps the last valid value.
  EXPECT_EQ(nav->navWorld().params(zombie.id()).speed, 1.25f);
}

TEST_F(NavComponents, CopiedAgentTakesTheSettingsNotTheSlot) {
  ASSERT_TRUE(world.loadSceneNow("Open"));
  NavMeshAgent& original = agent("Zombie", {-5.0f, 0.0f, 0.0f});
  original.speed = 1.5f;
  original.stoppingDistance = 1.2f;
  world.step(kDt);
  Object& copyObject = world.instantiate(original.object());
  copyObject.transform().setPosition({5.0f, 0.0f, 0.0f});
  world.step(kDt);
  auto* copy = copyObject.getComponent<NavMeshAgent>();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isOnNavMesh());
  // Had the copy taken the id as well, two components would be driving the same crowd agent.
  EXPECT_NE(copy->id(), original.id());
  EXPECT_EQ(nav->navWorld().params(copy->id()).speed, 1.5f);
  EXPECT_EQ(nav->navWorld().params(copy->id()).stoppingDistance, 1.2f);
  EXPECT_EQ(nav->navWorld().agentCount(), 2);
}

}  // namespace
}  // namespace gw::nav
