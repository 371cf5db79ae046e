// Agents of NavWorld walking small levels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_world.h"
#include "tests/nav/nav_fixtures.h"

namespace gw::nav {
namespace {

// One frame of a 30 Hz game loop; every timed run below advances the world in steps of this size.
constexpr float kDt = 1.0f / 30.0f;

// Compares x and z only, so a difference in height between an agent and its goal point does not
// count towards the distance.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Steps the world until `done` holds or `seconds` pass; calls `each` after every frame.
bool runUntil(NavWorld& world, float seconds, const std::function<bool()>& done,
              const std::function<void()>& each = {}) {
  // The world is stepped before `done` is asked, so a condition that already holds still costs one
  // frame, and a time of zero returns false without a step.
  for (float t = 0.0f; t < seconds; t += kDt) {
    world.update(kDt);
    // Runs before `done`, so the frame that ends the run is inspected too. The default is an empty
    // std::function, which would throw if called, hence the test.
    if (each) each();
    if (done()) return true;
  }
  return false;
}

// The condition is constantly false, so the full time passes; the timeout result is expected and
// dropped.
void run(NavWorld& world, float seconds) {
  runUntil(world, seconds, [] { return false; });
}

TEST(NavAgent, WalksRoundAWallToItsDestination) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::wallFloor()), BakeStatus::Ok);
  const AddAgentResult added = world.addAgent({-5.0f, 0.0f, 0.0f});
  ASSERT_TRUE(added.ok());
  const AgentId zombie = added.id;
  EXPECT_TRUE(world.isOnNavMesh(zombie));
  const glm::vec3 goal(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  // No update has run since the destination was set, so the distance is the straight horizontal
  // one, 10 from x = -5 to x = 5, not the length of the way round the wall.
  EXPECT_EQ(world.remainingDistance(zombie), flatDistance({-5.0f, 0.0f, 0.0f}, goal));

  // Start and goal both lie on z = 0, so a large value here can come only from a detour.
  float widest = 0.0f;
  const bool arrived = runUntil(
      world, 20.0f, [&] { return flatDistance(world.position(zombie), goal) < 0.2f; },
      [&] {
        const glm::vec3 p = world.position(zombie);
        widest = std::max(widest, std::fabs(p.z));
        // The wall is taken as the band |x| < 0.5, |z| < 10. At 3.5 m/s a frame covers about 0.12,
        // so an agent cannot cross the 1.0 wide band between two samples unseen.
        EXPECT_FALSE(std::fabs(p.x) < 0.5f && std::fabs(p.z) < 10.0f) << "walked through";
      });
  EXPECT_TRUE(arrived);
  EXPECT_GE(widest, 9.5f);
  EXPECT_EQ(world.pathStatus(zombie), PathStatus::Complete);
  EXPECT_TRUE(world.hasPath(zombie));
  EXPECT_LT(world.remainingDistance(zombie), 0.2f);
}

TEST(NavAgent, DestinationInASealedRoomGivesAPartialPath) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::sealedRoomFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({-5.0f, 0.0f, -5.0f}).id;
  const glm::vec3 inside(8.0f, 0.0f, 8.0f);
  ASSERT_TRUE(world.setDestination(zombie, inside));
  // The path is worked out during updates, so the status is read only once the request is no
  // longer pending.
  EXPECT_TRUE(runUntil(world, 2.0f, [&] { return !world.pathPending(zombie); }));
  EXPECT_EQ(world.pathStatus(zombie), PathStatus::Partial);
  run(world, 10.0f);
  const glm::vec3 p = world.position(zombie);
  // The room spans 6 to 10 in x and z with the goal at its centre. After ten seconds of following
  // the partial path the agent must still be outside it.
  EXPECT_FALSE(p.x > 6.0f && p.x < 10.0f && p.z > 6.0f && p.z < 10.0f);
  EXPECT_EQ(world.pathStatus(zombie), PathStatus::Partial);
}

TEST(NavAgent, DestinationFarFromTheMeshIsRefused) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({0.0f, 0.0f, 0.0f}).id;
  EXPECT_FALSE(world.setDestination(zombie, {0.0f, 0.0f, 60.0f}));
  // A refused destination leaves no trace: neither a path nor a status other than None.
  EXPECT_FALSE(world.hasPath(zombie));
  EXPECT_EQ(world.pathStatus(zombie), PathStatus::None);
}

TEST(NavAgent, AddFailsCleanlyWithAStatus) {
  struct Case {
    const char* name;
    bool bake;
    glm::vec3 position;
    AgentParams params;
    AddAgentStatus expected;
  };
  AgentParams zeroRadius;
  zeroRadius.radius = 0.0f;
  AgentParams wide;
  wide.radius = 3.0f;  // wider than the crowd allows
  const Case cases[] = {
      {"before a bake", false, {0.0f, 0.0f, 0.0f}, {}, AddAgentStatus::NoMesh},
      {"beside the floor", true, {40.0f, 0.0f, 0.0f}, {}, AddAgentStatus::OffMesh},
      {"high above the floor", true, {0.0f, 20.0f, 0.0f}, {}, AddAgentStatus::OffMesh},
      {"zero radius", true, {0.0f, 0.0f, 0.0f}, zeroRadius, AddAgentStatus::BadParams},
      {"too wide", true, {0.0f, 0.0f, 0.0f}, wide, AddAgentStatus::BadParams},
  };
  // Each case gets its own world, so the agent count of zero speaks for that one refused add.
  for (const Case& c : cases) {
    NavWorld world;
    if (c.bake) {
      ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
    }
    const AddAgentResult r = world.addAgent(c.position, c.params);
    EXPECT_EQ(r.status, c.expected) << c.name;
    EXPECT_TRUE(r.id.isNull()) << c.name;
    EXPECT_EQ(world.agentCount(), 0) << c.name;
  }

  // Room for a single agent makes the second add fail although its position and parameters are
  // good.
  CrowdSettings one;
  one.maxAgents = 1;
  NavWorld small(one);
  ASSERT_EQ(small.bake(test::openFloor()), BakeStatus::Ok);
  ASSERT_TRUE(small.addAgent({0.0f, 0.0f, 0.0f}).ok());
  // Taken before the failing add and handed to the log check, so that an earlier message does not
  // satisfy it.
  const std::size_t before = logCount();
  EXPECT_EQ(small.addAgent({2.0f, 0.0f, 0.0f}).status, AddAgentStatus::CrowdFull);
  EXPECT_TRUE(logContains("nav: agent not added, the crowd is full", before));
}

TEST(NavAgent, StopHaltsAndResumeContinues) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({-10.0f, 0.0f, 0.0f}).id;
  const glm::vec3 goal(10.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  run(world, 1.0f);
  // The agent has to be moving by now, or the halt checked below would prove nothing.
  ASSERT_GT(glm::length(world.velocity(zombie)), 1.0f);

  ASSERT_TRUE(world.stop(zombie));
  EXPECT_TRUE(world.isStopped(zombie));
  // Braking takes 3.5 / 8, about 0.44 s, so one second is enough to come to rest before the
  // position is noted.
  run(world, 1.0f);  // brakes at 8 m/s² from 3.5 m/s
  const glm::vec3 halted = world.position(zombie);
  // A further second shows that the agent stays put and does not creep on along the path it still
  // holds.
  run(world, 1.0f);
  EXPECT_LT(flatDistance(world.position(zombie), halted), 0.01f);
  EXPECT_LT(glm::length(world.velocity(zombie)), 0.01f);
  EXPECT_TRUE(world.hasPath(zombie)) << "stopping keeps the path";

  ASSERT_TRUE(world.resume(zombie));
  EXPECT_FALSE(world.isStopped(zombie));
  // No destination is set after the resume, so arriving shows that the kept path is followed
  // again.
  EXPECT_TRUE(runUntil(world, 10.0f, [&] { return flatDistance(world.position(zombie), goal) < 0.2f; }));
}

TEST(NavAgent, BrakesAtTheStoppingDistance) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  AgentParams params;
  params.stoppingDistance = 2.0f;
  const AgentId zombie = world.addAgent({-8.0f, 0.0f, 0.0f}, params).id;
  const glm::vec3 goal(8.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  // The way is 16 long, under five seconds of walking at 3.5 m/s, so the agent has long settled
  // when it is measured.
  run(world, 10.0f);
  const float left = flatDistance(world.position(zombie), goal);
  // The lower bound catches an agent that ignores the stopping distance and walks up to the goal;
  // the upper one allows 0.05 beyond the 2.0 asked for.
  EXPECT_GT(left, 1.0f);
  EXPECT_LE(left, 2.05f);
  EXPECT_LT(glm::length(world.velocity(zombie)), 0.01f);
  EXPECT_TRUE(world.hasPath(zombie));

  // A new destination further away gets it going again.
  ASSERT_TRUE(world.setDestination(zombie, {-8.0f, 0.0f, 0.0f}));
  run(world, 0.5f);
  EXPECT_GT(glm::length(world.velocity(zombie)), 1.0f);
}

TEST(NavAgent, GoesRoundAnObstacleSwitchedOnInItsWay) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({-8.0f, 0.0f, 0.0f}).id;
  const glm::vec3 goal(8.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  // The agent is already under way when the obstacle appears, so its existing path has to change.
  run(world, 0.5f);
  // Centred at y = 0.75 with a half height of 0.75, the box stands on the floor, right across the
  // straight line z = 0 to the goal.
  const ObstacleId car = world.mesh().addBoxObstacle({0.0f, 0.75f, 0.0f}, {1.0f, 0.75f, 2.2f}, 0.3f);
  ASSERT_TRUE(world.mesh().isValid(car));
  const bool arrived = runUntil(
      world, 15.0f, [&] { return flatDistance(world.position(zombie), goal) < 0.2f; },
      [&] {
        const glm::vec3 p = world.position(zombie);
        // The smaller half extent on the floor is 1.0, so the circle of radius 1 about the origin
        // lies within the box however it is turned, and the check needs no rotation.
        EXPECT_GT(glm::length(glm::vec2(p.x, p.z)), 1.0f) << "walked into the car";
      });
  EXPECT_TRUE(arrived);
}

TEST(NavAgent, RemovedIdIsInvalidAndTheReusedSlotGetsANewId) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId first = world.addAgent({1.0f, 0.0f, 1.0f}).id;
  ASSERT_TRUE(world.isValid(first));
  ASSERT_TRUE(world.removeAgent(first));
  EXPECT_FALSE(world.isValid(first));
  EXPECT_EQ(world.agentCount(), 0);

  const AgentId second = world.addAgent({-3.0f, 0.0f, -3.0f}).id;
  ASSERT_TRUE(world.isValid(second));
  // The index is the same but the ids differ, so an index alone does not identify an agent.
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second, first);

  // The old id must not reach the new agent, which also took its crowd slot.
  EXPECT_FALSE(world.isValid(first));
  EXPECT_FALSE(world.setDestination(first, {5.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(world.stop(first));
  EXPECT_FALSE(world.removeAgent(first));
  EXPECT_FALSE(world.isOnNavMesh(first));
  // Reading through a stale id gives the zero vector, not the place of the agent now in the slot.
  EXPECT_EQ(world.position(first), glm::vec3(0.0f));
  // The stop and the destination sent through the old id must have had no effect on the new agent,
  // which still stands at x = -3.
  EXPECT_FALSE(world.isStopped(second));
  EXPECT_NEAR(world.position(second).x, -3.0f, 0.01f);
  EXPECT_FALSE(world.isValid(AgentId{}));
}

TEST(NavAgent, DisabledAgentLeavesTheCrowdAndKeepsItsPlace) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({-8.0f, 0.0f, 0.0f}).id;
  const AgentId other = world.addAgent({8.0f, 0.0f, 0.0f}).id;
  const glm::vec3 goal(8.0f, 0.0f, 6.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  run(world, 1.0f);
  ASSERT_TRUE(world.setEnabled(zombie, false));
  const glm::vec3 kept = world.position(zombie);
  // While disabled the agent counts as off the mesh and refuses destinations, yet its position can
  // still be read.
  EXPECT_FALSE(world.isOnNavMesh(zombie));
  EXPECT_FALSE(world.setDestination(zombie, goal));
  // The other agent walks through where it stood: nothing is left there to avoid.
  ASSERT_TRUE(world.setDestination(other, kept));
  // The other agent has about 13 to walk, roughly four seconds at 3.5 m/s.
  run(world, 6.0f);
  EXPECT_LT(flatDistance(world.position(other), kept), 0.3f);
  // Compared exactly: even with another agent on the same spot, the disabled one is not pushed.
  EXPECT_EQ(world.position(zombie), kept);

  // Sends the other agent away so that the spot is clear when the first one returns to it.
  ASSERT_TRUE(world.setDestination(other, {8.0f, 0.0f, -8.0f}));
  run(world, 3.0f);
  ASSERT_TRUE(world.setEnabled(zombie, true));
  EXPECT_TRUE(world.isOnNavMesh(zombie));
  // The goal was set before the agent was disabled and is not set again, so enabling must pick it
  // up.
  EXPECT_TRUE(runUntil(world, 10.0f, [&] { return flatDistance(world.position(zombie), goal) < 0.2f; }));
}

TEST(NavAgent, WarpMovesAtOnceAndKeepsTheDestination) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::wallFloor()), BakeStatus::Ok);
  const AgentId zombie = world.addAgent({-5.0f, 0.0f, 0.0f}).id;
  const glm::vec3 goal(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(zombie, goal));
  run(world, 0.5f);
  EXPECT_FALSE(world.warp(zombie, {50.0f, 0.0f, 0.0f}));
  ASSERT_TRUE(world.warp(zombie, {5.0f, 0.0f, 5.0f}));
  EXPECT_LT(flatDistance(world.position(zombie), {5.0f, 0.0f, 5.0f}), 0.01f);
  // From the new place the goal is 5 away, about 1.5 s. From the old side of the wall the way
  // round is over 20, so arriving within 3 s also shows that the path starts at the warped
  // position.
  EXPECT_TRUE(runUntil(world, 3.0f, [&] { return flatDistance(world.position(zombie), goal) < 0.2f; }));
}

TEST(NavAgent, YawTurnsTowardsTheDirectionOfTravel) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  AgentParams params;
  params.angularSpeed = 90.0f;
  const AgentId zombie = world.addAgent({0.0f, 0.0f, -8.0f}, params).id;
  ASSERT_TRUE(world.setDestination(zombie, {10.0f, 0.0f, -8.0f}));  // along +X
  world.update(kDt);
  world.update(kDt);
  EXPECT_GT(world.yaw(zombie), 0.0f);
  // Two frames at 90 degrees a second turn at most 6 degrees, just under the limit of 7.
  EXPECT_LT(world.yaw(zombie), glm::radians(7.0f)) << "turns at 90 degrees a second";
  // Time for up to 135 degrees of turning, more than the 90 needed to face +X, while the agent is
  // still on its 10 long way.
  run(world, 1.5f);
  EXPECT_NEAR(world.yaw(zombie), glm::half_pi<float>(), 0.05f);
}

TEST(NavAgent, ReBakeKeepsAgentsUsable) {
  NavWorld world;
  ASSERT_EQ(world.bake(test::openFloor()), BakeStatus::Ok);
  const AgentId walker = world.addAgent({-5.0f, 0.0f, 0.0f}).id;
  const AgentId buried = world.addAgent({8.0f, 0.0f, 8.0f}).id;
  const glm::vec3 goal(5.0f, 0.0f, 0.0f);
  ASSERT_TRUE(world.setDestination(walker, goal));
  run(world, 0.5f);
  const glm::vec3 before = world.position(walker);

  // The new level puts the wall in the walker's way and a crate on top of `buried`.
  TriangleSoup level = test::wallFloor();
  level.addBox({7.0f, 0.0f, 7.0f}, {9.0f, 1.5f, 9.0f});
  const std::size_t logBefore = logCount();
  ASSERT_EQ(world.bake(level), BakeStatus::Ok);
  // One agent is counted, not two: the walker's place is still on the new mesh.
  EXPECT_TRUE(logContains("nav: 1 agent(s) stood off the re-baked mesh", logBefore));

  EXPECT_TRUE(world.isValid(walker));
  EXPECT_TRUE(world.isOnNavMesh(walker));
  EXPECT_LT(flatDistance(world.position(walker), before), 0.01f);
  // The id survives the re-bake although the agent is off the mesh; it refuses destinations until
  // the warp below puts it back.
  EXPECT_TRUE(world.isValid(buried));
  EXPECT_FALSE(world.isOnNavMesh(buried));
  EXPECT_FALSE(world.setDestination(buried, goal));

  float widest = 0.0f;
  // The destination from before the bake is still pursued, now along a path over the new mesh.
  EXPECT_TRUE(runUntil(
      world, 20.0f, [&] { return flatDistance(world.position(walker), goal) < 0.2f; },
      [&] { widest = std::max(widest, std::fabs(world.position(walker).z)); }));
  EXPECT_GE(widest, 9.5f) << "the new wall is walked round";

  ASSERT_TRUE(world.warp(buried, {-8.0f, 0.0f, -8.0f}));
  EXPECT_TRUE(world.isOnNavMesh(buried));
  EXPECT_TRUE(world.setDestination(buried, goal));
}

}  // namespace
}  // namespace gw::nav
