// The navigation mesh of one scene: baked from static geometry (Recast), queried for nearest
// points, paths and rays (Detour), and cut at run time by box and cylinder obstacles.
//
// The mesh is tiled and kept in a DetourTileCache: the bake stores each tile's walkable layers,
// and switching an obstacle on or off rebuilds only the tiles under it from those layers (well
// under a millisecond per tile) instead of re-voxelising the level. The cut is exact to a cell,
// which marking whole polygons as blocked would not be. Obstacle changes are queued and take
// effect at the next applyObstacleChanges() (NavWorld::update calls it every frame).
//
// Most callers want NavWorld, which owns a NavMesh together with its crowd of agents.
#pragma once
#include <memory>

#include "engine/nav/nav_types.h"

namespace gw::nav {

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh with one baked from `geometry`. Obstacles carry over to the new mesh.
  // On failure the previous mesh is kept and the reason is logged.
  BakeStatus bake(const TriangleSoup& geometry, const BakeSettings& settings = {});
  bool hasMesh() const;
  const BakeSettings& settings() const;
  // Counts successful bakes; a change tells holders of polygon data that it is stale.
  std::uint32_t bakeCount() const;
  int tileCount() const;  // tiles holding at least one polygon
  int polygonCount() const;

  // Nearest point on the mesh within `maxDistance` of `point` (searched in a box of that half
  // size, then checked against the true distance).
  NavHit samplePosition(const glm::vec3& point, float maxDistance) const;
  // Shortest path between the mesh points nearest to `from` and `to` (each searched within 2 m
  // across and 4 m up or down). Partial when `to` cannot
  // be reached; corners then end at the reachable point closest to it.
  NavPath findPath(const glm::vec3& from, const glm::vec3& to) const;
  bool isReachable(const glm::vec3& from, const glm::vec3& to) const;
  // Walks the mesh surface from `from` towards `to` (heights ignored). hit is true when a mesh
  // edge stops it; position is then where, else the end point projected on the mesh.
  NavHit raycast(const glm::vec3& from, const glm::vec3& to) const;

  // Obstacles. `yawRadians` turns a box about the vertical axis. A cylinder stands on `base`.
  ObstacleId addBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yawRadians = 0.0f,
                            bool enabled = true);
  ObstacleId addCylinderObstacle(const glm::vec3& base, float radius, float height, bool enabled = true);
  bool removeObstacle(ObstacleId id);
  bool setObstacleEnabled(ObstacleId id, bool enabled);
  bool isObstacleEnabled(ObstacleId id) const;
  bool isValid(ObstacleId id) const;
  // Rebuilds the tiles touched by obstacle changes since the last call. Returns true when the
  // mesh changed (polygons under the changed tiles got new references).
  bool applyObstacleChanges();

  // Detour internals for NavWorld and the benchmarks (engine/nav/nav_mesh_impl.h).
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw::nav
