// Navigation as a World service: owns the scene's NavWorld, bakes it from the scene's static
// geometry when a scene loads (and on rebake()), and once per frame in the Late phase moves the
// crowd by the scaled delta and writes every joined agent's position (and yaw) to its transform.
//
// Rules the game relies on:
// - installNavigation() creates the service, hooks the bake into World::onSceneLoaded and adds the
//   "navigation" Late system. At time scale 0 the crowd stands still; obstacle switches still apply.
// - Bake geometry: every active object's NavGeometry (world transform applied) plus whatever the
//   geometry providers add (the physics layer adds its static colliders). A scene with none has no
//   mesh: agents then wait, quietly, and join at the next bake.
// - After a bake every enabled agent stands where it stood before; one that had not found the mesh
//   tries again at its object's position.
// - Crowd capacity is fixed once a mesh is baked: set it before (installNavigation or
//   setCrowdSettings).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/nav_world.h"

namespace gw::nav {

class NavMeshAgent;
class NavMeshObstacle;

// Adds static triangles (world space) to the soup a bake is made from.
using GeometryProvider = std::function<void(World&, TriangleSoup&)>;

class NavService : public Service {
 public:
  explicit NavService(World& world, const CrowdSettings& crowd = {});
  ~NavService() override;
  NavService(const NavService&) = delete;
  NavService& operator=(const NavService&) = delete;

  NavWorld& navWorld() { return *nav_; }
  const NavWorld& navWorld() const { return *nav_; }
  NavMesh& mesh() { return nav_->mesh(); }

  // Applies from the next bake.
  BakeSettings& bakeSettings() { return bake_; }
  // Replaces the crowd's settings (capacity, search boxes). Only before the first bake and while
  // no agent has joined; otherwise false and one log line.
  bool setCrowdSettings(const CrowdSettings& crowd);
  const CrowdSettings& crowdSettings() const { return crowd_; }

  void addGeometryProvider(GeometryProvider provider);
  // The soup a bake would use now.
  TriangleSoup gatherGeometry() const;
  // Bakes from gatherGeometry(). No geometry clears the mesh (Ok is not answered then).
  BakeStatus rebake();

  // The Late system's body: parameter changes, crowd update by `dt`, transform write-back.
  void step(float dt);

  // Agents and obstacles enabled in the scene (joined or waiting for a mesh).
  std::size_t agentCount() const { return agents_.size(); }
  std::size_t obstacleCount() const { return obstacles_.size(); }

  // Component bookkeeping (NavMeshAgent, NavMeshObstacle).
  void enableAgent(NavMeshAgent& agent);
  void disableAgent(NavMeshAgent& agent);
  bool joinAgent(NavMeshAgent& agent, const glm::vec3& at, bool logOffMesh);
  void enableObstacle(NavMeshObstacle& obstacle);
  void disableObstacle(NavMeshObstacle& obstacle);

 private:
  friend NavService& installNavigation(World&, const CrowdSettings&);
  template <class T>
  static void enlist(std::vector<Ref<Component>>& list, T& c);
  template <class T>
  static void unlist(std::vector<Ref<Component>>& list, T& c);
  void placeObstacle(NavMeshObstacle& obstacle);
  void syncAgent(NavMeshAgent& agent);
  void syncObstacle(NavMeshObstacle& obstacle);
  // A fresh NavWorld (no mesh): ids of the old one must never reach the new one.
  void replaceWorld();

  World& world_;
  CrowdSettings crowd_;
  BakeSettings bake_;
  std::unique_ptr<NavWorld> nav_;
  std::vector<GeometryProvider> providers_;
  // Live components by weak handle; each component knows its own index here.
  std::vector<Ref<Component>> agents_;
  std::vector<Ref<Component>> obstacles_;
  bool installed_ = false;
};

// Creates the navigation service (once; a second call answers the existing one).
NavService& installNavigation(World& world, const CrowdSettings& crowd = {});

}  // namespace gw::nav
