// A scene's navigation: its NavMesh plus a crowd of agents that walk it (DetourCrowd). The
// component layer owns one NavWorld per scene, calls update() once per frame in the navigation
// step and copies each agent's position and yaw to its transform.
//
// Rules the game relies on:
// - Agents are named by AgentId. A removed agent's id reads as invalid for good: getters answer
//   defaults, setters answer false. A later agent in the same slot gets a new generation.
// - setDestination() snaps the destination to the mesh and asks for a path; it answers false when
//   nothing walkable is near the destination (or the agent cannot move). The path itself is
//   planned over the next frames (pathPending); pathStatus() then says Complete or Partial. An
//   unreachable destination (inside a sealed room) gives Partial: the agent walks to the closest
//   reachable point. Use NavMesh::findPath for an immediate answer.
// - stop() brakes (at the agent's acceleration) and keeps the path; resume() walks on along it.
// - Within stoppingDistance of the destination the agent brakes the same way; hasPath stays true.
// - A disabled agent leaves the crowd and keeps its last position; enabling puts it back there
//   and re-asks its destination.
// - bake() replaces the mesh and re-homes every enabled agent where it stood, re-asking its
//   destination; an agent whose spot is no longer walkable stays with isOnNavMesh() false.
// - Obstacle changes are applied at the start of update(); agents whose paths crossed a rebuilt
//   tile re-plan on their own.
//
// Avoidance: each agent picks a quality (AgentParams::avoidance); the presets are DetourCrowd's
// adaptive sampler at 5 directions x 2 rings with 1, 2, 3 refinement passes (Low, Medium, Good)
// and 7 x 3 x 3 (High).
#pragma once
#include <memory>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_types.h"

namespace gw::nav {

class NavWorld {
 public:
  explicit NavWorld(const CrowdSettings& crowd = {});
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // Bakes (or re-bakes) the mesh and re-homes the agents. On failure nothing changes.
  BakeStatus bake(const TriangleSoup& geometry, const BakeSettings& settings = {});
  const NavMesh& mesh() const { return mesh_; }
  NavMesh& mesh() { return mesh_; }  // queries and obstacles

  // Advances obstacles and agents by `dt` seconds (<= 0 applies obstacle changes only).
  void update(float dt);

  AddAgentResult addAgent(const glm::vec3& position, const AgentParams& params = {});
  bool removeAgent(AgentId id);
  bool isValid(AgentId id) const;
  int agentCount() const;  // valid agents, enabled or not

  bool setDestination(AgentId id, const glm::vec3& destination);
  bool resetPath(AgentId id);  // forgets the destination; the agent brakes
  bool stop(AgentId id);
  bool resume(AgentId id);
  bool isStopped(AgentId id) const;
  bool setEnabled(AgentId id, bool enabled);
  bool isEnabled(AgentId id) const;
  // Moves the agent to the mesh point nearest to `position` at once, keeping its destination.
  // False (and the agent stays) when nothing walkable is near.
  bool warp(AgentId id, const glm::vec3& position);

  bool setParams(AgentId id, const AgentParams& params);
  AgentParams params(AgentId id) const;
  bool setSpeed(AgentId id, float speed);
  bool setAcceleration(AgentId id, float acceleration);
  bool setAngularSpeed(AgentId id, float degreesPerSecond);
  bool setStoppingDistance(AgentId id, float distance);

  glm::vec3 position(AgentId id) const;
  glm::vec3 velocity(AgentId id) const;
  // Heading about +Y in radians (0 faces +Z, pi/2 faces +X), turned towards the direction of
  // travel at the agent's angular speed.
  float yaw(AgentId id) const;
  glm::vec3 destination(AgentId id) const;  // as snapped to the mesh
  bool hasPath(AgentId id) const;
  bool pathPending(AgentId id) const;
  PathStatus pathStatus(AgentId id) const;
  // Distance along the planned corners to the destination. The crowd looks a few corners ahead
  // only, so on a long path this is a lower bound until the last corner comes into view.
  float remainingDistance(AgentId id) const;
  bool isOnNavMesh(AgentId id) const;

  struct Impl;  // private to nav_world.cpp

 private:
  NavMesh mesh_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw::nav
