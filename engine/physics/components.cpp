/*
 * Keeps colliders in the physics world in step with scene objects. A collider works out what it
 * wants to be (motion, shape, scale, body settings), compares that with what it last built, and
 * then rebuilds, patches single properties or does nothing. syncWith() carries transforms into the
 * world and writeBack() carries simulated poses out; both maintain live_.pose, which tells a move
 * made by the game from one made by the simulation. Pushes given to a RigidBody that has no
 * dynamic body yet wait in pending_ until rebuild() makes one. A character controller syncs first,
 * moves its capsule, then shifts its transform by the distance really covered.
 */
#include "engine/physics/components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_service.h"

namespace gw::physics {

namespace {

// No tolerance: a difference in the last bit counts as a move. That works because the poses
// compared come from the same computation on the same inputs when nothing has moved.
bool samePose(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }

// Per-second drag as the fraction of speed lost per second, which is what the world takes.
float dampingOf(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// ---- Collider -------------------------------------------------------------------------------

void Collider::bind(gw::Binder<Collider>& b) {
  b.field("center", &Collider::center);
  b.field("isTrigger", &Collider::isTrigger);
}

// Scales a unit box and halves it to half extents: scale (2, 4, -6) gives (1, 2, 3). The abs keeps
// a mirrored object from producing negative extents.
Shape Collider::buildShape(glm::vec3 scale) const { return Shape::box(glm::abs(scale) * 0.5f); }

// Dynamic goes to one collider per object, the one getComponent<Collider>() returns, and only
// while the RigidBody beside it is not kinematic. Other colliders on that object, and those below
// a parent with a body, are Kinematic; with no body anywhere above, the answer is Static.
Motion Collider::motionWanted() const {
  // Which body this collider belongs to only changes with the components and parents around it;
  // it is looked up again after any such change, the body's own flag is read every time.
  if (const std::uint64_t v = world().componentsVersion(); live_.bodyVersion != v) {
    live_.body = object().getComponent<RigidBody>();
    live_.firstCollider = live_.body && object().getComponent<Collider>() == this;
    live_.parentBody = false;
    if (!live_.body)
      for (const Object* p = object().parent(); p && !live_.parentBody; p = p->parent())
        live_.parentBody = p->getComponent<RigidBody>() != nullptr;
    live_.bodyVersion = v;
  }
  if (live_.body)
    return live_.firstCollider && !live_.body->isKinematic ? Motion::Dynamic : Motion::Kinematic;
  return live_.parentBody ? Motion::Kinematic : Motion::Static;
}

// Null for a second collider on the same object, and for one whose body sits on a parent.
RigidBody* Collider::attachedRigidBody() const {
  RigidBody* rb = object().getComponent<RigidBody>();
  return rb && rb->bodyCollider() == this ? rb : nullptr;
}

PhysicsService* Collider::service() const { return world().service<PhysicsService>(); }

// One flag covers every message of this collider, so after the first one later messages are
// dropped, even different ones. This keeps calls made every step from flooding the log.
void Collider::logOnce(const std::string& what) const {
  if (live_.warned) return;
  live_.warned = true;
  logLine(type().name + " on \"" + object().name() + "\": " + what);
}

Pose Collider::poseWanted() const {
  const Transform& t = object().transform();
  const glm::quat r = t.rotation();
  // The center is local, so it is scaled, then turned, then added to the position: center (1, 0,
  // 0) at scale 2 on an object turned 90 degrees about Y lands at (0, 0, -2) from it. Upright
  // colliders drop the rotation from their pose, but their center still turns with the object.
  const glm::vec3 p = t.position() + r * (t.lossyScale() * center);
  if (upright()) return {p, glm::quat(1, 0, 0, 0)};
  return {p, r * axisRotation()};
}

std::uint64_t Collider::groupWanted(Motion motion) const {
  // live_.body is current: motionWanted() just looked it up.
  if (motion != Motion::Kinematic || !live_.body || !live_.body->compound) return 0;
  // The key is the parent's, so compound siblings under one parent share a group. Zero means no
  // group, which is also what an object without a parent gets.
  const Object* parent = object().parent();
  return parent ? componentKey(parent->handle()) : 0;
}

// Holds just the settings whose change costs a rebuild; layer, trigger, gravity and pose are left
// out because syncWith() patches them in place. Body settings are filled in for Dynamic alone, so
// editing the mass of a kinematic body rebuilds nothing.
Collider::Built Collider::builtWanted() const {
  Built b;
  b.motion = motionWanted();
  b.group = groupWanted(b.motion);
  b.shapeKey = shapeKey();
  b.scale = object().transform().lossyScale();
  if (b.motion == Motion::Dynamic) {
    const RigidBody* rb = object().getComponent<RigidBody>();
    b.mass = rb->mass;
    // A drag of 1 becomes 1 - exp(-1), about 0.63 of the speed lost per second; zero or negative
    // drag becomes 0.
    b.damping = dampingOf(rb->drag);
    b.angularDamping = dampingOf(rb->angularDrag);
    b.friction = rb->friction;
    b.restitution = rb->bounciness;
    b.continuous = rb->continuous;
  }
  return b;
}

void Collider::rebuild(PhysicsService& service, const Built& want) {
  PhysicsWorld& pw = service.world();
  // A body rebuilt for new settings keeps moving as it did.
  const bool keepMotion =
      live_.built.motion == Motion::Dynamic && want.motion == Motion::Dynamic && pw.valid(live_.id);
  // Both velocities must be read before destroy(), after which the old id no longer names a body.
  const glm::vec3 v = keepMotion ? pw.linearVelocity(live_.id) : glm::vec3(0.0f);
  const glm::vec3 w = keepMotion ? pw.angularVelocity(live_.id) : glm::vec3(0.0f);
  pw.destroy(live_.id);

  ColliderDesc d;
  d.shape = buildShape(want.scale);
  d.motion = want.motion;
  d.pose = poseWanted();
  d.layer = object().layer();
  d.trigger = isTrigger;
  d.userId = componentKey(handle());
  d.group = want.group;
  // Stays null unless the new collider is Dynamic, so queued pushes remain in pending_ while the
  // body cannot take them.
  RigidBody* rb = want.motion == Motion::Dynamic ? object().getComponent<RigidBody>() : nullptr;
  if (rb) {
    d.mass = want.mass;
    d.linearDamping = want.damping;
    d.angularDamping = want.angularDamping;
    d.friction = want.friction;
    d.restitution = want.restitution;
    d.continuous = want.continuous;
    d.useGravity = rb->useGravity;
  }
  live_.id = pw.create(d);
  // Recorded even when creation failed: syncWith() compares against it to avoid retrying the same
  // settings every step.
  live_.built = want;
  live_.failed = live_.id.empty();
  live_.layer = d.layer;
  live_.trigger = d.trigger;
  live_.useGravity = d.useGravity;
  // pose is what the transform last asked for, bodyPose what the simulation last reported.
  // Starting them equal makes writeBack() leave the transform alone until the body really moves.
  live_.pose = d.pose;
  live_.bodyPose = d.pose;
  if (live_.failed) {
    logOnce("the collider could not be made; it takes no part in physics");
    return;
  }
  service.applyIgnores(*this);
  // Carried-over velocity goes in first, so a velocity queued by the game replaces it and queued
  // impulses add to it.
  if (rb) {
    if (keepMotion) {
      pw.setLinearVelocity(live_.id, v);
      pw.setAngularVelocity(live_.id, w);
    }
    rb->applyPending(pw, live_.id);
  }
}

// Compares local values up the parent chain, which spares the world-space math. A chain deeper
// than kDepth always counts as changed.
bool Collider::transformsUnchanged() const {
  const Live::Still& st = live_.still;
  if (st.version != world().componentsVersion() || st.center != center) return false;
  int i = 0;
  for (const Object* o = &object(); o; o = o->parent(), ++i) {
    if (i >= Live::Still::kDepth) return false;
    const Transform& t = o->transform();
    const Live::Still::Local& l = st.chain[std::size_t(i)];
    if (t.localPosition != l.position || t.localRotation != l.rotation || t.localScale != l.scale)
      return false;
  }
  // Catches a chain that has become shorter: with three levels remembered and two left, both
  // compared levels may match, yet i ends at 2.
  return i == st.depth;
}

void Collider::rememberTransforms(const Pose& pose, glm::vec3 scale) const {
  Live::Still& st = live_.still;
  // Invalidates the record first, so the early return for a deep chain cannot leave a half-written
  // one that looks current. The real version is stored last.
  st.version = 0;
  int i = 0;
  for (const Object* o = &object(); o; o = o->parent(), ++i) {
    if (i >= Live::Still::kDepth) return;  // too deep to be worth it: always computed
    const Transform& t = o->transform();
    st.chain[std::size_t(i)] = {t.localPosition, t.localRotation, t.localScale};
  }
  st.depth = i;
  st.center = center;
  st.pose = pose;
  st.scale = scale;
  st.version = world().componentsVersion();
}

// Returns false when the object has no working collider in the world; callers must then not use
// its id.
bool Collider::syncWith(PhysicsService& service) {
  PhysicsWorld& pw = service.world();
  // A collider whose object and parents have not moved since the last step (most of a level)
  // skips the world-space math: the same local values give the same pose and scale.
  const bool still = transformsUnchanged();
  Built want;
  // A Dynamic collider takes the full path even when still, since mass, drag and the like can
  // change without any transform moving.
  if (still && live_.built.motion != Motion::Dynamic) {
    want.motion = motionWanted();
    want.group = groupWanted(want.motion);
    want.shapeKey = shapeKey();
    want.scale = live_.still.scale;
    // The body has just stopped being kinematic, and the short form above lacks mass, damping and
    // the other body settings.
    if (want.motion == Motion::Dynamic) want = builtWanted();
  } else {
    want = builtWanted();
  }
  if (want != live_.built || !pw.valid(live_.id)) {
    // The same settings already failed once. Any change to them, such as a new scale, gets a fresh
    // attempt.
    if (live_.failed && want == live_.built) return false;
    rebuild(service, want);
    return !live_.failed;
  }
  if (const int layer = object().layer(); layer != live_.layer) {
    pw.setLayer(live_.id, layer);
    live_.layer = layer;
  }
  if (isTrigger != live_.trigger) {
    pw.setTrigger(live_.id, isTrigger);
    live_.trigger = isTrigger;
  }
  if (want.motion == Motion::Dynamic) {
    const bool gravity = object().getComponent<RigidBody>()->useGravity;
    if (gravity != live_.useGravity) {
      pw.setUseGravity(live_.id, gravity);
      live_.useGravity = gravity;
    }
  }
  const Pose p = still ? live_.still.pose : poseWanted();
  if (!still) rememberTransforms(p, want.scale);
  // Compared with the last pose sent or written back, not with the body's current pose. Otherwise
  // a simulated body would be teleported to its own rounded transform, step after step.
  if (!samePose(p, live_.pose)) {
    pw.setPose(live_.id, p);
    live_.pose = p;
  }
  return true;
}

void Collider::writeBack(PhysicsWorld& pw) {
  if (live_.built.motion != Motion::Dynamic || !pw.valid(live_.id)) return;
  const Pose p = pw.pose(live_.id);
  if (samePose(p, live_.bodyPose)) return;  // asleep or at rest
  live_.bodyPose = p;
  Transform& t = object().transform();
  // Solves poseWanted() backwards: take off the axis turn, then subtract the turned center. With
  // center (0, 1, 0), scale 1 and no rotation, a body at (0, 5, 0) puts the object at (0, 4, 0).
  // An upright pose carries no heading, so the transform keeps its own.
  const glm::quat r = upright() ? t.rotation() : p.rotation * glm::inverse(axisRotation());
  t.setRotation(r);
  t.setPosition(p.position - r * (t.lossyScale() * center));
  // What the transform reads back is what counts as "not moved by the game" next step.
  live_.pose = poseWanted();
}

void Collider::sync() {
  if (!live() || object().destroying()) return;
  if (PhysicsService* s = service()) syncWith(*s);
}

void Collider::onEnable() {
  PhysicsService* s = service();
  if (!s) {
    logOnce("no physics is installed; the collider takes no part");
    return;
  }
  // onDisable() only switches the collider off, so it can be switched on again under the same id.
  // The syncWith() below then applies whatever changed meanwhile, or builds the collider if there
  // is none.
  if (s->world().valid(live_.id)) {
    s->world().setEnabled(live_.id, true);
  } else {
    s->add(*this);
  }
  syncWith(*s);
}

void Collider::onDisable() {
  if (PhysicsService* s = service()) s->world().setEnabled(live_.id, false);
}

void Collider::onDestroy() {
  if (PhysicsService* s = service()) s->world().destroy(live_.id);
  live_.id = {};
}

// ---- Shapes ---------------------------------------------------------------------------------

void BoxCollider::bind(gw::Binder<BoxCollider>& b) { b.field("size", &BoxCollider::size); }

Shape BoxCollider::buildShape(glm::vec3 scale) const { return Shape::box(glm::abs(size * scale) * 0.5f); }

void SphereCollider::bind(gw::Binder<SphereCollider>& b) { b.field("radius", &SphereCollider::radius); }

// A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, -2) gives
// 1.5.
Shape SphereCollider::buildShape(glm::vec3 scale) const {
  return Shape::sphere(radius * std::max(maxAbs(scale.x, scale.y), std::abs(scale.z)));
}

void CapsuleCollider::bind(gw::Binder<CapsuleCollider>& b) {
  b.field("radius", &CapsuleCollider::radius);
  b.field("height", &CapsuleCollider::height);
  b.field("direction", &CapsuleCollider::direction);
}

Shape CapsuleCollider::buildShape(glm::vec3 scale) const {
  const int axis = std::clamp(direction, 0, 2);
  // The two axes other than the capsule's own set its radius. For direction 2 they are X and Y:
  // scale (2, 1, 3) with radius 0.5 and height 2 gives radius 1 and height 6.
  const float across = maxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  return Shape::capsule(radius * across, height * std::abs(scale[axis]));
}

// -90 degrees about Z takes +Y to +X, and 90 about X takes +Y to +Z. writeBack() applies the
// inverse, so the object itself never shows this turn.
glm::quat CapsuleCollider::axisRotation() const {
  // The world's capsules run along local Y; turn Y onto the wanted axis.
  if (direction == 0) return glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
  if (direction == 2) return glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  return {1, 0, 0, 0};
}

Shape MeshCollider::buildShape(glm::vec3 scale) const {
  if (object().getComponent<RigidBody>()) logOnce("a triangle mesh stays static; the RigidBody is ignored");
  // Works on a copy: the component's vertices stay unscaled, so repeated rebuilds do not pile up
  // scales.
  std::vector<glm::vec3> v(vertices);
  for (auto& p : v) p = p * scale + center;
  return Shape::mesh(std::move(v), indices);
}

// ---- RigidBody ------------------------------------------------------------------------------

void RigidBody::bind(gw::Binder<RigidBody>& b) {
  b.field("mass", &RigidBody::mass);
  b.field("drag", &RigidBody::drag);
  b.field("angularDrag", &RigidBody::angularDrag);
  b.field("useGravity", &RigidBody::useGravity);
  b.field("isKinematic", &RigidBody::isKinematic);
  b.field("compound", &RigidBody::compound);
}

Collider* RigidBody::bodyCollider() const {
  Collider* c = object().getComponent<Collider>();
  return c && c->motionWanted() != Motion::Static ? c : nullptr;
}

// Tests what was built, not what is wanted: after isKinematic is cleared the id stays empty until
// the next sync. *pw is written only on success, so callers must check the id before using it.
ColliderId RigidBody::bodyId(PhysicsWorld** pw) const {
  PhysicsService* s = world().service<PhysicsService>();
  Collider* c = bodyCollider();
  if (!s || !c || c->live_.built.motion != Motion::Dynamic || !s->world().valid(c->live_.id)) return {};
  *pw = &s->world();
  return c->live_.id;
}

// Velocities are set before impulses are added, since setting one afterwards would wipe out their
// effect.
void RigidBody::applyPending(PhysicsWorld& pw, ColliderId id) {
  if (pending_.velocity) pw.setLinearVelocity(id, *pending_.velocity);
  if (pending_.angularVelocity) pw.setAngularVelocity(id, *pending_.angularVelocity);
  for (auto& [impulse, at] : pending_.impulses) {
    if (at)
      pw.addImpulseAt(id, impulse, *at);
    else
      pw.addImpulse(id, impulse);
  }
  if (pending_.force != glm::vec3(0.0f)) pw.addForce(id, pending_.force);
  // Emptied so that a later rebuild does not replay the same pushes.
  pending_ = Pending();
}

// Without a dynamic body this reads back the queued velocity, or zero; queued impulses and forces
// are not counted in.
glm::vec3 RigidBody::velocity() const {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty()) return pw->linearVelocity(id);
  return pending_.velocity.value_or(glm::vec3(0.0f));
}

// Goes straight to a dynamic body, is queued when there is none yet, and is dropped for a
// kinematic one so that it cannot launch the body once isKinematic is cleared. The other setters
// and pushes below follow the same three cases.
void RigidBody::setVelocity(glm::vec3 v) {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty())
    pw->setLinearVelocity(id, v);
  else if (!isKinematic)
    pending_.velocity = v;
}

glm::vec3 RigidBody::angularVelocity() const {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty()) return pw->angularVelocity(id);
  return pending_.angularVelocity.value_or(glm::vec3(0.0f));
}

void RigidBody::setAngularVelocity(glm::vec3 w) {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty())
    pw->setAngularVelocity(id, w);
  else if (!isKinematic)
    pending_.angularVelocity = w;
}

void RigidBody::addForce(glm::vec3 force) {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty())
    pw->addForce(id, force);
  else if (!isKinematic)
    pending_.force += force;
}

void RigidBody::addImpulse(glm::vec3 impulse) {
  PhysicsWorld* pw = nullptr;
  // Impulses are kept one by one because each may have its own point; nullopt marks one without a
  // point.
  if (ColliderId id = bodyId(&pw); !id.empty())
    pw->addImpulse(id, impulse);
  else if (!isKinematic)
    pending_.impulses.push_back({impulse, std::nullopt});
}

void RigidBody::addImpulseAt(glm::vec3 impulse, glm::vec3 worldPoint) {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty())
    pw->addImpulseAt(id, impulse, worldPoint);
  else if (!isKinematic)
    pending_.impulses.push_back({impulse, worldPoint});
}

bool RigidBody::isSleeping() const {
  PhysicsWorld* pw = nullptr;
  ColliderId id = bodyId(&pw);
  return !id.empty() && pw->sleeping(id);
}

void RigidBody::wakeUp() {
  PhysicsWorld* pw = nullptr;
  if (ColliderId id = bodyId(&pw); !id.empty()) pw->wakeUp(id);
}

// ---- CharacterController --------------------------------------------------------------------

void CharacterController::bind(gw::Binder<CharacterController>& b) {
  b.field("radius", &CharacterController::radius);
  b.field("height", &CharacterController::height);
  b.field("stepOffset", &CharacterController::stepOffset);
  b.field("slopeLimit", &CharacterController::slopeLimit);
}

// The capsule stands along Y, so X and Z decide its width: radius 0.5 at scale (2, 1, 3) gives
// 1.5.
Shape CharacterController::buildShape(glm::vec3 scale) const {
  return Shape::capsule(radius * maxAbs(scale.x, scale.z), height * std::abs(scale.y));
}

unsigned CharacterController::move(glm::vec3 displacement) {
  PhysicsService* s = service();
  if (!s || !live() || object().destroying()) {
    logOnce("move() on a disabled controller does nothing");
    return kCollidedNone;
  }
  if (!syncWith(*s)) return kCollidedNone;  // picks up a teleport of the object first
  PhysicsWorld& pw = s->world();
  MoverSettings ms;
  ms.stepOffset = stepOffset;
  ms.slopeLimit = slopeLimit;
  ms.skinWidth = skinWidth;
  ms.layerMask = layerMask;
  const glm::vec3 before = pw.pose(colliderId()).position;
  const MoveResult r = pw.moveCharacter(colliderId(), displacement, ms);
  // What the capsule really covered, including sliding, steps and being pushed out of overlaps.
  // Using the difference also keeps the center offset out of the sum; a non-finite displacement
  // comes back as zero movement.
  const glm::vec3 delta = r.position - before;
  object().transform().translate(delta);
  movedWithCollider();

  state_.flags = (r.hitSides ? kCollidedSides : 0u) | (r.hitAbove ? kCollidedAbove : 0u) |
                 (r.grounded ? kCollidedBelow : 0u);
  const float dt = world().time().deltaTime;
  // Follows the real movement, not the request: 0.25 covered in 0.05 s reads as 5, even if 1 was
  // asked for. A zero time step gives zero instead of a division by zero.
  state_.velocity = dt > 0 ? delta / dt : glm::vec3(0.0f);
  return state_.flags;
}

}  // namespace gw::physics
