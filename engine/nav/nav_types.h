// Plain data shared by the navigation layer: the static geometry a mesh is baked from, bake and
// crowd settings, agent parameters, generation-checked ids and the statuses calls answer with.
// No Recast or Detour type appears here, so the component layer can hold these freely.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace gw::nav {

// Static level geometry as a triangle soup. Winding does not matter: walkability is decided by
// slope alone (both faces of a triangle are considered), so a soup gathered from colliders bakes.
struct TriangleSoup {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  // Appends an axis-aligned box (12 triangles).
  void addBox(const glm::vec3& min, const glm::vec3& max);
  // Appends a horizontal rectangle at height y (2 triangles).
  void addFloor(float minX, float minZ, float maxX, float maxZ, float y);
  void clear() {
    vertices.clear();
    indices.clear();
  }
};

// Bake settings, in metres and degrees. Defaults suit a human-sized agent on a small level.
struct BakeSettings {
  float cellSize = 0.2f;        // horizontal voxel size; half the agent radius erodes exactly
  float cellHeight = 0.1f;      // vertical voxel size
  float agentRadius = 0.4f;     // walls are kept this far away
  float agentHeight = 1.8f;     // minimum clearance under ceilings
  float agentMaxClimb = 0.4f;   // steps up to this height are walkable
  float agentMaxSlope = 45.0f;  // steeper triangles are not walkable
  // Disconnected walkable islands smaller than this (m²) are dropped: box tops, table tops and
  // ledges nobody can reach would otherwise attract nearest-point queries.
  float minIslandArea = 8.0f;
  float maxEdgeLength = 12.0f;  // longest polygon edge along a wall
  float maxEdgeError = 1.3f;    // how far (in cells) a simplified wall outline may stray
  int tileSize = 64;            // cells per tile side; obstacles rebuild only the tiles they touch
  int maxObstacles = 128;       // obstacles that can be switched on at once
};

enum class AvoidanceQuality : std::uint8_t { None, Low, Medium, Good, High };

// Per-agent parameters. Speeds in m/s, acceleration in m/s², angular speed in degrees/s.
struct AgentParams {
  float radius = 0.4f;
  float height = 1.8f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 360.0f;    // how fast yaw() turns towards the direction of travel
  float stoppingDistance = 0.0f;  // the agent brakes once this close to its destination
  // Low by default: a crowd that bumps and jostles reads as a horde, and Medium costs 10-20 %
  // more per crowd frame for steering nobody notices in a horde (bench/README.md, "Navigation").
  AvoidanceQuality avoidance = AvoidanceQuality::Low;
  float separationWeight = 2.0f;  // how hard agents push apart when crowded
};

struct CrowdSettings {
  int maxAgents = 256;          // fixed capacity; an add beyond it fails with CrowdFull
  float maxAgentRadius = 1.0f;  // no agent may be wider; sizes the neighbour grid
  // Search box (half extents) used to put an agent, a warp or a destination on the mesh.
  glm::vec3 placementExtents{1.0f, 2.0f, 1.0f};
  glm::vec3 destinationExtents{2.0f, 4.0f, 2.0f};
};

// Generation-checked handles. Zero generation is the empty id; removing bumps the slot's
// generation so an old id reads as invalid even after the slot is reused.
struct AgentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool isNull() const { return generation == 0; }
  friend bool operator==(const AgentId&, const AgentId&) = default;
};

struct ObstacleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool isNull() const { return generation == 0; }
  friend bool operator==(const ObstacleId&, const ObstacleId&) = default;
};

enum class BakeStatus : std::uint8_t { Ok, EmptyGeometry, BadSettings, OutOfMemory, Failed };

enum class AddAgentStatus : std::uint8_t { Ok, NoMesh, OffMesh, CrowdFull, BadParams };

struct AddAgentResult {
  AgentId id;  // null unless status is Ok
  AddAgentStatus status = AddAgentStatus::NoMesh;
  bool ok() const { return status == AddAgentStatus::Ok; }
};

// Complete: the path ends at the destination. Partial: it ends at the closest reachable point.
// Invalid: no path (start or end not on the mesh). Pending: an agent's path is still planned.
enum class PathStatus : std::uint8_t { None, Pending, Complete, Partial, Invalid };

struct NavPath {
  PathStatus status = PathStatus::Invalid;
  std::vector<glm::vec3> corners;  // start, turning points, end; empty when invalid
  float length() const;
};

struct NavHit {
  bool hit = false;  // sample: a point was found; ray: the ray was stopped by a mesh edge
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};  // ray only: the wall's normal in the horizontal plane
  float distance = 0.0f;   // sample: from the query point; ray: along the ray
};

}  // namespace gw::nav
