// The physics world: colliders (box, sphere, capsule, triangle mesh) that are static, kinematic
// (posed by the caller) or dynamic rigid bodies, stepped at a fixed rate on Bullet. Also ray casts,
// convex sweeps, overlap queries, trigger enter/exit events, per-pair and per-layer collision
// filtering, and a character mover for capsules.
//
// Rules callers rely on:
// - Ids carry a generation; a destroyed collider's id reads as invalid, and every call on an
//   invalid id does nothing and returns a neutral value (a stale handle is normal, not an error).
// - A disabled collider takes no part in anything: no contacts, no queries, no trigger events.
// - Ray casts and sweeps never report a collider they start inside (an NPC's sight ray starts
//   inside its own capsule and must not stop there). Triangle meshes are hit from their front
//   side only (counter-clockwise winding).
// - Triggers report to whoever drains events: one Enter when an overlap begins, one Exit when it
//   ends, including when either side is disabled or destroyed. At least one side must be
//   kinematic or dynamic; two static colliders never touch.
// - step(dt) runs whole fixed steps and carries the remainder to the next call.
// - The character mover applies no gravity: the caller adds it to the displacement each frame
//   (and resets its fall speed when the result says grounded), as the player and NPC walkers do.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/layers.h"

namespace gw::physics {

// Names a collider; generation 0 is the empty id.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool empty() const { return generation == 0; }
  friend constexpr bool operator==(ColliderId, ColliderId) = default;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};         // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2.0f;                 // capsule: full height along local Y, caps included
  std::vector<glm::vec3> vertices;     // mesh
  std::vector<std::uint32_t> indices;  // mesh: three per triangle

  static Shape box(glm::vec3 halfExtents);
  static Shape sphere(float radius);
  static Shape capsule(float radius, float height);
  // Triangle meshes are static only (a mesh on a kinematic or dynamic collider is refused).
  static Shape mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
};

enum class Motion { Static, Kinematic, Dynamic };

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ColliderDesc {
  Shape shape;
  Motion motion = Motion::Static;
  Pose pose;
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  std::uint64_t userId = 0;
  // Kinematic colliders (not triggers, not meshes) with the same nonzero group and layer are
  // carried by one body in the world: one broadphase entry instead of one each (a figure's hit
  // zones). Each stays a collider of its own: rays, sweeps, overlaps and trigger events name it,
  // test its own shape at its own pose and apply its own filters. Moving bodies touch the group
  // as one body, wherever any of its colliders may be touched.
  std::uint64_t group = 0;
  // Dynamic bodies only.
  float mass = 1.0f;
  float friction = 0.5f;
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  bool useGravity = true;
  bool continuous = false;  // swept collision for small fast bodies (thrown objects)
};

// How a query filters colliders.
struct QueryFilter {
  LayerMask layerMask = kAllLayers;
  bool hitTriggers = true;
  // When set, the query runs on behalf of this collider: it skips the collider itself and every
  // collider it does not collide with (ignored pairs, the layer matrix).
  ColliderId self{};
};

struct RayHit {
  ColliderId collider;
  std::uint64_t userId = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

struct TriggerEvent {
  enum class Kind { Enter, Exit };
  Kind kind = Kind::Enter;
  ColliderId trigger;
  ColliderId other;
  // Copied at the time of the event, so an Exit caused by destruction still names its owners.
  std::uint64_t triggerUserId = 0;
  std::uint64_t otherUserId = 0;
};

struct MoverSettings {
  float stepOffset = 0.3f;   // highest ledge climbed without jumping
  float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
  float skinWidth = 0.01f;   // gap kept to surfaces so the next sweep does not start inside
  LayerMask layerMask = kAllLayers;
  int maxIterations = 4;
};

struct MoveResult {
  glm::vec3 position{0.0f};
  bool grounded = false;
  bool hitSides = false;
  bool hitAbove = false;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Colliders.
  ColliderId create(const ColliderDesc& desc);
  void destroy(ColliderId id);
  bool valid(ColliderId id) const;
  std::size_t colliderCount() const;
  // Bodies the broadphase holds: a group of colliders counts once, a disabled collider not at all.
  std::size_t bodyCount() const;

  Pose pose(ColliderId id) const;
  // Teleports a static or dynamic collider; a kinematic one is swept there on the next step, so
  // it pushes dynamic bodies it passes.
  void setPose(ColliderId id, const Pose& pose);
  void setEnabled(ColliderId id, bool enabled);
  bool enabled(ColliderId id) const;
  void setTrigger(ColliderId id, bool trigger);
  bool trigger(ColliderId id) const;
  void setLayer(ColliderId id, int layer);
  int layer(ColliderId id) const;
  std::uint64_t userId(ColliderId id) const;
  Motion motion(ColliderId id) const;
  const Shape* shape(ColliderId id) const;  // valid until the collider is destroyed

  // Dynamic bodies (no-ops on other colliders).
  void setLinearVelocity(ColliderId id, glm::vec3 v);
  glm::vec3 linearVelocity(ColliderId id) const;
  void setAngularVelocity(ColliderId id, glm::vec3 w);
  glm::vec3 angularVelocity(ColliderId id) const;
  // A force acts during the next fixed step only.
  void addForce(ColliderId id, glm::vec3 force);
  void addImpulse(ColliderId id, glm::vec3 impulse);
  void addImpulseAt(ColliderId id, glm::vec3 impulse, glm::vec3 worldPoint);
  void setUseGravity(ColliderId id, bool on);
  bool sleeping(ColliderId id) const;
  void wakeUp(ColliderId id);

  void setGravity(glm::vec3 g);
  glm::vec3 gravity() const;

  // Stepping.
  void setFixedStep(float seconds);  // default 0.02
  float fixedStep() const;
  void setMaxSubsteps(int n);  // per step() call, default 8; time beyond it is dropped
  int step(float dt);          // returns the number of fixed steps run

  // Collision filtering.
  void ignoreCollision(ColliderId a, ColliderId b, bool ignore = true);
  bool ignoringCollision(ColliderId a, ColliderId b) const;
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  // Queries. Directions need not be normalised; a zero direction finds nothing.
  std::optional<RayHit> rayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                const QueryFilter& filter = {}) const;
  std::vector<RayHit> rayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                 const QueryFilter& filter = {}) const;  // nearest first, one per collider
  std::optional<RayHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                   const QueryFilter& filter = {}) const;
  // Capsule upright (local Y) rotated by `rotation`, centred on `origin`; height caps included.
  std::optional<RayHit> capsuleCast(glm::vec3 origin, float radius, float height, const glm::quat& rotation,
                                    glm::vec3 direction, float maxDistance,
                                    const QueryFilter& filter = {}) const;
  // Every collider whose shape overlaps the sphere or box, in no particular order.
  std::vector<ColliderId> overlapSphere(glm::vec3 centre, float radius, const QueryFilter& filter = {}) const;
  std::vector<ColliderId> overlapBox(glm::vec3 centre, glm::vec3 halfExtents, const glm::quat& rotation,
                                     const QueryFilter& filter = {}) const;

  // Trigger events since the last drain, in the order they happened.
  std::vector<TriggerEvent> drainTriggerEvents();

  // Moves a capsule collider (normally kinematic) by `displacement`, sliding along what blocks it
  // (non-trigger colliders it collides with, on settings.layerMask) and climbing ledges up to the
  // step offset. The collider's pose is updated; the result tells where it ended and what it touched.
  MoveResult moveCharacter(ColliderId capsule, glm::vec3 displacement, const MoverSettings& settings = {});

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw::physics
