// The navigation components scene objects carry: NavGeometry (static shapes the mesh is baked
// from), NavMeshAgent (an object walked by the crowd) and NavMeshObstacle (a box or cylinder cut
// out of the mesh while enabled). They need installNavigation() on the World; see nav_service.h.
//
// Rules the game relies on:
// - An agent joins the crowd when it is enabled, at its object's position; off the mesh it logs
//   one line and answers isOnNavMesh() false until a warp or a bake puts it on. Disabling (or
//   destroying) leaves the crowd and forgets the path; the object keeps its position.
// - While it is in the crowd the navigation step owns the object's position (and, with
//   updateRotation, its yaw): move it with warp(), not through the transform.
// - The settings are plain fields (the driver writes them by name); a change reaches the crowd at
//   the next navigation step. isStopped is one of them: true brakes and keeps the path.
// - A destination asked before the agent has joined (same frame as its creation) is kept and
//   asked when it joins.
// - An obstacle carves while it is enabled, active and `carving` is on; moving or turning it more
//   than `moveThreshold` cuts it again at the new place. Shape and size are read when it is
//   (re)placed. A non-carving obstacle leaves the mesh as
//   it is (the crowd's local avoidance knows only other agents).
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/nav/nav_types.h"

namespace gw::nav {

class NavService;
class NavWorld;

// Static geometry for the bake, in the object's space: a box (center, size) or a triangle list.
// Counts while its object is active in the hierarchy.
class NavGeometry : public Component {
  GW_COMPONENT(NavGeometry, Component)

 public:
  enum class Shape : std::uint8_t { Box, Triangles };
  Shape shape = Shape::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  std::vector<glm::vec3> vertices;     // Triangles
  std::vector<std::uint32_t> indices;  // three per triangle

  // Appends this geometry in world space.
  void addTo(TriangleSoup& soup) const;

  static void bind(Binder<NavGeometry>& b);
};

class NavMeshAgent : public Behaviour {
  GW_COMPONENT(NavMeshAgent, Behaviour)

 public:
  NavMeshAgent() = default;
  // A copy (template instantiation) takes the settings, never the crowd slot.
  NavMeshAgent(const NavMeshAgent& o);

  // Settings (m, m/s, m/s², degrees/s).
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 360.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.4f;
  float height = 1.8f;
  AvoidanceQuality avoidance = AvoidanceQuality::Low;
  bool updateRotation = true;
  bool isStopped = false;

  // False when the agent is not in the crowd or nothing walkable is near `destination`.
  bool setDestination(const glm::vec3& destination);
  void stop() { setStopped(true); }
  void resume() { setStopped(false); }
  void setStopped(bool stopped);  // applies at once
  void resetPath();
  // Moves to the mesh point nearest `position` (also the way onto the mesh for an agent that
  // joined off it). False, and the agent stays, when nothing walkable is near.
  bool warp(const glm::vec3& position);

  bool hasPath() const;
  bool pathPending() const;
  PathStatus pathStatus() const;
  float remainingDistance() const;
  bool isOnNavMesh() const;
  glm::vec3 velocity() const;
  glm::vec3 destination() const;
  // The crowd id while joined (null otherwise): tests and the benchmark.
  AgentId id() const { return id_; }

  AgentParams params() const;

  static void bind(Binder<NavMeshAgent>& b);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavService;
  NavService* service() const;
  const NavWorld* joined() const;  // null while not in the crowd

  AgentId id_;
  std::size_t slot_ = 0;  // index in the service's agent list
  bool listed_ = false;
  bool hasPending_ = false;  // destination asked before joining
  glm::vec3 pending_{0.0f};
  AgentParams applied_;  // what the crowd has
  bool appliedStopped_ = false;
};

class NavMeshObstacle : public Behaviour {
  GW_COMPONENT(NavMeshObstacle, Behaviour)

 public:
  NavMeshObstacle() = default;
  NavMeshObstacle(const NavMeshObstacle& o);

  enum class Shape : std::uint8_t { Box, Cylinder };
  Shape shape = Shape::Box;
  glm::vec3 center{0.0f};  // object space: the middle of the box or cylinder
  glm::vec3 size{1.0f};    // Box, object space
  float radius = 0.5f;     // Cylinder, object space (scaled by the larger horizontal scale)
  float height = 2.0f;     // Cylinder
  bool carving = true;
  float moveThreshold = 0.1f;  // m, and the same in radians of yaw

  // The obstacle on the mesh (null while not carving).
  ObstacleId id() const { return id_; }

  static void bind(Binder<NavMeshObstacle>& b);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavService;
  NavService* service() const;

  ObstacleId id_;
  std::size_t slot_ = 0;
  bool listed_ = false;
  // Where it was cut, to notice moves.
  glm::vec3 placedAt_{0.0f};
  float placedYaw_ = 0.0f;
};

}  // namespace gw::nav
