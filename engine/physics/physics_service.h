// The physics service: the World's physics world and the fixed-step system that keeps it in step
// with the scene, plus queries that answer with scene components and objects.
//
// Each fixed step, in order: the poses of colliders whose objects moved (and changed layers and
// settings) are pushed; the world steps once; dynamic bodies' poses are written to their objects;
// then trigger contacts are delivered. Each contact calls onTriggerEnter/Exit on every live
// behaviour of both objects, with the other side's collider, skipping an object being destroyed
// and a side whose collider component is already gone.
//
// Queries see poses and layers as of the last fixed step (or syncTransforms(); a character
// controller's move counts at once), while disabling leaves them at once. A collider of an object
// destroyed this frame is still hit until the end of the frame. Colliders made directly in world()
// belong to no component and are not reported.
#pragma once
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_world.h"

namespace gw::physics {

// The user id a scene collider carries in the physics world: its component's handle.
constexpr std::uint64_t componentKey(gw::Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }
constexpr gw::Handle handleOfKey(std::uint64_t key) {
  return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
}

struct RaycastHit {
  gw::Ref<gw::Component> collider;  // a Collider
  gw::ObjectRef object;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsService : public gw::Service {
 public:
  PhysicsWorld& world() { return world_; }
  const PhysicsWorld& world() const { return world_; }

  // What the fixed system runs each step.
  void fixedStep(float dt);
  // Pushes moved objects and changed settings of every enabled collider now.
  void syncTransforms();

  // Queries; directions need not be normalised. Ray and sphere casts never report a collider they
  // start inside.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    LayerMask mask = kAllLayers, bool hitTriggers = true) const;
  std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     LayerMask mask = kAllLayers,
                                     bool hitTriggers = true) const;  // nearest first
  std::optional<RaycastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                       LayerMask mask = kAllLayers, bool hitTriggers = true) const;
  std::vector<gw::Ref<gw::Component>> overlapSphere(glm::vec3 centre, float radius,
                                                    LayerMask mask = kAllLayers,
                                                    bool hitTriggers = true) const;

  // Between two collider components; kept when either is rebuilt, forgotten when one is destroyed.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool ignoringCollision(const Collider& a, const Collider& b) const;
  void setLayerCollision(int a, int b, bool collide) { world_.setLayerCollision(a, b, collide); }
  bool layersCollide(int a, int b) const { return world_.layersCollide(a, b); }

  // The component behind a physics collider (empty for one made outside the scene).
  gw::Ref<gw::Component> componentOf(ColliderId id) const;

 private:
  friend class Collider;
  void add(Collider& c);
  void applyIgnores(Collider& c);
  void deliverTriggers();
  std::optional<RaycastHit> toHit(const RayHit& h) const;

  PhysicsWorld world_;
  std::vector<gw::Ref<Collider>> colliders_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> ignored_;  // component keys, smaller first
  std::vector<std::pair<int, gw::Handle>> bodies_;             // dynamic colliders by depth, reused each step
};

// Creates the service (once) and its Phase::Fixed system.
PhysicsService& installPhysics(gw::World& world);

// The same queries on a World's service; without one they find nothing (one log line).
std::optional<RaycastHit> raycast(gw::World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  LayerMask mask = kAllLayers, bool hitTriggers = true);
std::vector<RaycastHit> raycastAll(gw::World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                   LayerMask mask = kAllLayers, bool hitTriggers = true);
std::optional<RaycastHit> sphereCast(gw::World& world, glm::vec3 origin, float radius, glm::vec3 direction,
                                     float maxDistance, LayerMask mask = kAllLayers, bool hitTriggers = true);
std::vector<gw::Ref<gw::Component>> overlapSphere(gw::World& world, glm::vec3 centre, float radius,
                                                  LayerMask mask = kAllLayers, bool hitTriggers = true);
void ignoreCollision(Collider& a, Collider& b, bool ignore = true);

}  // namespace gw::physics
