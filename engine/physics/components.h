// Physics on scene objects: collider components (box, sphere, capsule, triangle mesh), rigid bodies
// and the character controller. They live in the PhysicsService's world (physics_service.h), which
// keeps them in step with their objects once per fixed step.
//
// Rules the game relies on:
// - A collider is created when it is first enabled and destroyed with its component. While the
//   component is disabled or its object inactive it takes no part in anything (no contacts, no
//   queries, no trigger calls), and any overlap it had ends with a trigger exit.
// - The collider takes its object's world pose, layer and scale (scale multiplies the size, radius
//   and height). Moving the object, changing its layer, the trigger flag or a size is picked up at
//   the next fixed step; sync() applies it at once.
// - Without a RigidBody a collider is static: moving its object teleports it, and two static
//   colliders never touch, so a trigger needs a RigidBody (kinematic will do) or a
//   CharacterController on one side. A RigidBody makes the first collider of its object a body:
//   dynamic, or kinematic (posed from the object) when isKinematic. Other colliders on that object
//   or below it follow the object as kinematic colliders.
// - Kinematic bodies marked `compound` under one parent (a figure's hit zones) share one body in
//   the physics world, one broadphase entry for all; each stays its own collider in queries and
//   trigger events (see ColliderDesc::group).
// - Changing the kind of motion, the shape or the body settings rebuilds the collider, which ends
//   its overlaps (exit) and starts them again (enter) at the next step.
// - A triangle mesh is always static.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/physics/physics_world.h"

namespace gw::physics {

class PhysicsService;
class RigidBody;

class Collider : public gw::Behaviour {
  GW_COMPONENT(Collider, gw::Behaviour)

 public:
  Collider() = default;
  Collider(const Collider& o) : Behaviour(o), center(o.center), isTrigger(o.isTrigger) {}
  static void bind(gw::Binder<Collider>& b);

  glm::vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;

  // The collider in the physics world; empty until first enabled or without a PhysicsService.
  ColliderId colliderId() const { return live_.id; }
  // Applies the object's pose, layer and this component's settings now.
  void sync();
  // The RigidBody whose body this collider is, or nullptr.
  RigidBody* attachedRigidBody() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // What each kind of collider contributes. The shape is built at the given world scale; the key
  // changes whenever a setting of the shape does (it tells when to rebuild).
  virtual Shape buildShape(glm::vec3 scale) const;
  virtual std::array<float, 4> shapeKey() const { return {}; }
  virtual glm::quat axisRotation() const { return {1, 0, 0, 0}; }
  virtual Motion motionWanted() const;
  // Upright colliders ignore the object's rotation (the character controller).
  virtual bool upright() const { return false; }

  Pose poseWanted() const;
  bool syncWith(PhysicsService& service);  // false when the collider could not be made
  PhysicsService* service() const;
  // The object was moved together with its collider: nothing to push at the next step.
  void movedWithCollider() { live_.pose = poseWanted(); }
  void logOnce(const std::string& what) const;

 private:
  friend class PhysicsService;
  friend class RigidBody;

  struct Built {  // what a rebuild is needed for
    Motion motion = Motion::Static;
    std::uint64_t group = 0;
    std::array<float, 4> shapeKey{};
    glm::vec3 scale{1.0f};
    float mass = 1, damping = 0, angularDamping = 0, friction = 0, restitution = 0;
    bool continuous = false;
    friend bool operator==(const Built&, const Built&) = default;
  };
  struct Live {  // never copied with the settings
    ColliderId id;
    Built built;
    bool failed = false;  // the last build was refused; retried when a setting changes
    bool registered = false;
    int layer = 0;
    bool trigger = false;
    bool useGravity = true;
    Pose pose;      // the pose last pushed to or read from the physics world
    Pose bodyPose;  // a dynamic body's pose last written to the object
    mutable bool warned = false;
    // motionWanted(): the RigidBody found for this collider, valid while the world's components
    // version is bodyVersion.
    mutable std::uint64_t bodyVersion = 0;
    mutable RigidBody* body = nullptr;
    mutable bool firstCollider = false;
    mutable bool parentBody = false;
    // syncWith(): the local transforms of the object and its parents when the pose was last
    // worked out, with that pose and world scale (valid while `version` is the components version).
    struct Still {
      static constexpr int kDepth = 6;
      struct Local {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
      };
      std::array<Local, kDepth> chain{};
      int depth = 0;
      glm::vec3 center{0.0f};
      Pose pose;
      glm::vec3 scale{1.0f};
      std::uint64_t version = 0;
    };
    mutable Still still;
    Live() = default;
    Live(const Live&) {}
    Live& operator=(const Live&) { return *this; }
  };

  Built builtWanted() const;
  std::uint64_t groupWanted(Motion motion) const;
  bool transformsUnchanged() const;
  void rememberTransforms(const Pose& pose, glm::vec3 scale) const;
  void rebuild(PhysicsService& service, const Built& want);
  void writeBack(PhysicsWorld& pw);  // a dynamic body's pose to the object
  Live live_;
};

class BoxCollider : public Collider {
  GW_COMPONENT(BoxCollider, Collider)

 public:
  static void bind(gw::Binder<BoxCollider>& b);
  glm::vec3 size{1.0f};

 protected:
  Shape buildShape(glm::vec3 scale) const override;
  std::array<float, 4> shapeKey() const override { return {size.x, size.y, size.z, 0}; }
};

class SphereCollider : public Collider {
  GW_COMPONENT(SphereCollider, Collider)

 public:
  static void bind(gw::Binder<SphereCollider>& b);
  float radius = 0.5f;

 protected:
  Shape buildShape(glm::vec3 scale) const override;
  std::array<float, 4> shapeKey() const override { return {radius, 0, 0, 0}; }
};

// A capsule along a local axis: direction 0 = X, 1 = Y, 2 = Z. Height is the full length, caps
// included.
class CapsuleCollider : public Collider {
  GW_COMPONENT(CapsuleCollider, Collider)

 public:
  static void bind(gw::Binder<CapsuleCollider>& b);
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

 protected:
  Shape buildShape(glm::vec3 scale) const override;
  std::array<float, 4> shapeKey() const override {
    return {radius, height, static_cast<float>(direction), 0};
  }
  glm::quat axisRotation() const override;
};

// Triangles in the object's local space, three indices each, counter-clockwise seen from the side
// that is hit. Set them before the collider is first enabled; always static.
class MeshCollider : public Collider {
  GW_COMPONENT(MeshCollider, Collider)

 public:
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;

 protected:
  Shape buildShape(glm::vec3 scale) const override;
  std::array<float, 4> shapeKey() const override {
    return {static_cast<float>(vertices.size()), static_cast<float>(indices.size()), 0, 0};
  }
  Motion motionWanted() const override { return Motion::Static; }
};

// Makes the first collider of its object a rigid body. Settings other than useGravity rebuild the
// body at the next fixed step. Velocities, forces and impulses given before the body exists (on
// the frame a thrown body is made) are kept and applied when it is built.
class RigidBody : public gw::Component {
  GW_COMPONENT(RigidBody, gw::Component)

 public:
  RigidBody() = default;
  RigidBody(const RigidBody& o)
      : Component(o),
        mass(o.mass),
        drag(o.drag),
        angularDrag(o.angularDrag),
        useGravity(o.useGravity),
        isKinematic(o.isKinematic),
        continuous(o.continuous),
        friction(o.friction),
        bounciness(o.bounciness),
        compound(o.compound) {}
  static void bind(gw::Binder<RigidBody>& b);

  float mass = 1.0f;
  float drag = 0.0f;  // per second: speed falls by a factor e^-drag each second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool continuous = false;  // swept collision, for small fast bodies
  float friction = 0.5f;
  float bounciness = 0.0f;
  // Kinematic only: carried in one physics body with the other compound bodies under the same
  // parent, so a figure's hit zones are one broadphase entry instead of one each.
  bool compound = false;

  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(glm::vec3 w);
  // A force acts during the next fixed step; an impulse changes the velocity at once.
  void addForce(glm::vec3 force);
  void addImpulse(glm::vec3 impulse);
  void addImpulseAt(glm::vec3 impulse, glm::vec3 worldPoint);
  bool isSleeping() const;
  void wakeUp();

  // The collider that is this body, or nullptr.
  Collider* bodyCollider() const;

 private:
  friend class Collider;
  // The dynamic body in the physics world, or an empty id.
  ColliderId bodyId(PhysicsWorld** pw) const;
  void applyPending(PhysicsWorld& pw, ColliderId id);

  struct Pending {
    std::optional<glm::vec3> velocity, angularVelocity;
    glm::vec3 force{0.0f};
    std::vector<std::pair<glm::vec3, std::optional<glm::vec3>>> impulses;  // impulse, at point
    Pending() = default;
    Pending(const Pending&) {}
    Pending& operator=(const Pending&) { return *this; }
  };
  Pending pending_;
};

// What a character controller's move touched, as bits.
enum CollisionFlags : unsigned {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

// An upright kinematic capsule moved by move(): it slides along what blocks it and climbs ledges
// up to stepOffset. It applies no gravity; the caller adds it to the displacement each frame.
class CharacterController : public Collider {
  GW_COMPONENT(CharacterController, Collider)

 public:
  CharacterController() = default;
  CharacterController(const CharacterController& o)
      : Collider(o),
        radius(o.radius),
        height(o.height),
        stepOffset(o.stepOffset),
        slopeLimit(o.slopeLimit),
        skinWidth(o.skinWidth),
        layerMask(o.layerMask) {}
  static void bind(gw::Binder<CharacterController>& b);

  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.01f;
  LayerMask layerMask = kAllLayers;  // what blocks the move (besides the layer matrix)

  // Moves the object by `displacement` as far as the world lets it; returns the CollisionFlags.
  unsigned move(glm::vec3 displacement);
  bool isGrounded() const { return state_.flags & kCollidedBelow; }
  unsigned collisionFlags() const { return state_.flags; }
  // The last move's actual displacement per scaled second of that frame.
  glm::vec3 velocity() const { return state_.velocity; }

 protected:
  Shape buildShape(glm::vec3 scale) const override;
  std::array<float, 4> shapeKey() const override { return {radius, height, 0, 0}; }
  Motion motionWanted() const override { return Motion::Kinematic; }
  bool upright() const override { return true; }

 private:
  struct State {
    unsigned flags = kCollidedNone;
    glm::vec3 velocity{0.0f};
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };
  State state_;
};

}  // namespace gw::physics
