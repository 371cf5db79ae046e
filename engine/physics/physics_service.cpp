/*
 * Keeps scene colliders and a PhysicsWorld in step, and turns the world's raw answers back into
 * scene components. A collider carries its component's handle, packed into 64 bits, as its user id
 * in the world; query hits and trigger events are resolved back through that key. References are
 * resolved again at the point of use, because game callbacks may destroy components between one
 * use and the next. Ignored pairs are stored here by component key as well as in the world, so
 * they outlast the physics colliders they were first applied to.
 */
#include "engine/physics/physics_service.h"

#include <algorithm>

#include "engine/core/log.h"

namespace gw::physics {

namespace {

// Puts the smaller key first, so (a, b) and (b, a) name the same entry in ignored_.
std::pair<std::uint64_t, std::uint64_t> pairOf(const Collider& a, const Collider& b) {
  const std::uint64_t ka = componentKey(a.handle()), kb = componentKey(b.handle());
  return ka < kb ? std::pair{ka, kb} : std::pair{kb, ka};
}

// Calls every live behaviour on `to`'s object about `about`. Behaviours are gathered first: a
// handler may add components or destroy objects.
void deliver(const gw::Ref<gw::Component>& to, const gw::Ref<gw::Component>& about, TriggerEvent::Kind kind) {
  // An earlier handler of the same batch of events may already have destroyed this side, so the
  // reference can come back empty.
  gw::Component* target = to.get();
  if (!target || target->object().destroying()) return;
  std::vector<gw::Ref<gw::Behaviour>> behaviours;
  for (auto& c : target->object().components())
    if (auto* b = gw::componentCast<gw::Behaviour>(c.get())) behaviours.emplace_back(b);
  for (auto& ref : behaviours) {
    gw::Behaviour* b = ref.get();
    // Both sides are looked up again on each turn: the handler called just before may have
    // destroyed the other component, or disabled a behaviour further down the list.
    gw::Component* other = about.get();
    if (!b || !other || !b->live() || b->object().destroying()) continue;
    if (kind == TriggerEvent::Kind::Enter)
      b->onTriggerEnter(*other);
    else
      b->onTriggerExit(*other);
  }
}

// The free functions below get their service here and return an empty result when it is null.
PhysicsService* serviceFor(gw::World& world) {
  PhysicsService* s = world.service<PhysicsService>();
  if (!s) logOnce("physics.noService", "physics: used before installPhysics; queries find nothing");
  return s;
}

}  // namespace

// Calling this again returns the existing service before addSystem is reached; a second system
// would step the world twice per fixed phase.
PhysicsService& installPhysics(gw::World& world) {
  if (PhysicsService* s = world.service<PhysicsService>()) return *s;
  PhysicsService& s = world.setService(std::make_unique<PhysicsService>());
  world.addSystem(gw::Phase::Fixed, "physics", [](gw::World& w, float dt) {
    if (PhysicsService* p = w.service<PhysicsService>()) p->fixedStep(dt);
  });
  return s;
}

// The registered flag keeps a collider to one entry however often this is called. Entries leave
// the list in syncTransforms, once their reference no longer resolves.
void PhysicsService::add(Collider& c) {
  if (c.live_.registered) return;
  c.live_.registered = true;
  colliders_.emplace_back(&c);
}

void PhysicsService::syncTransforms() {
  for (std::size_t i = 0; i < colliders_.size();) {
    Collider* c = colliders_[i].get();
    if (!c) {
      // The last entry fills the gap and i stays put, so the moved entry is looked at next: with
      // [A, dead, C], C lands in slot 1 and is synced on the following turn. The order of
      // colliders_ is therefore not stable.
      colliders_[i] = colliders_.back();
      colliders_.pop_back();
      continue;
    }
    if (c->live() && !c->object().destroying()) c->syncWith(*this);
    ++i;
  }
}

void PhysicsService::fixedStep(float dt) {
  // Written as a negation so that a NaN dt is refused along with zero and negative ones.
  if (!(dt > 0)) return;
  // With the world's own step equal to dt, step(dt) below runs one simulation step and carries no
  // remainder over.
  if (world_.fixedStep() != dt) world_.setFixedStep(dt);
  syncTransforms();
  world_.step(dt);
  // Parents first: writing a parent moves its children, so a child body written before its parent
  // would read as moved by the game and be teleported at the next step (ragdolls).
  bodies_.clear();
  for (auto& ref : colliders_) {
    Collider* c = ref.get();
    // Just dynamic bodies are written back; static and kinematic colliders take their pose from
    // the object, not the other way round.
    if (!c || !c->live() || c->object().destroying() || c->live_.built.motion != Motion::Dynamic) continue;
    int depth = 0;
    for (const gw::Object* p = c->object().parent(); p; p = p->parent()) ++depth;
    bodies_.emplace_back(depth, c->handle());
  }
  // Sorted by number of ancestors: a hip at depth 1 is written before a thigh at depth 2. The
  // stable sort keeps list order among equals.
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, h] : bodies_)
    if (Collider* c = gw::Ref<Collider>::fromHandle(h).get()) c->writeBack(world_);
  // Delivered last, so handlers see objects already at their poses after this step and may destroy
  // things without disturbing the loops above.
  deliverTriggers();
}

void PhysicsService::deliverTriggers() {
  // Draining takes the events out of the world first. An exit caused by a handler, such as one
  // that destroys a collider, goes into the emptied queue and waits for the next delivery.
  for (const TriggerEvent& e : world_.drainTriggerEvents()) {
    const auto trigger = gw::Ref<gw::Component>::fromHandle(handleOfKey(e.triggerUserId));
    const auto other = gw::Ref<gw::Component>::fromHandle(handleOfKey(e.otherUserId));
    deliver(trigger, other, e.kind);
    deliver(other, trigger, e.kind);
  }
}

// Resolves id to user id to component. A key of 0 means a stale id or a collider made without a
// component. The last check compares ids both ways, so a component that has since been given
// another physics collider is not reported for its old one.
gw::Ref<gw::Component> PhysicsService::componentOf(ColliderId id) const {
  const std::uint64_t key = world_.userId(id);
  if (!key) return {};
  const auto ref = gw::Ref<Collider>::fromHandle(handleOfKey(key));
  const Collider* c = ref.get();
  if (!c || c->colliderId() != id) return {};
  return gw::Ref<gw::Component>::fromHandle(c->handle());
}

std::optional<RaycastHit> PhysicsService::toHit(const RayHit& h) const {
  const gw::Ref<gw::Component> c = componentOf(h.collider);
  // A hit whose collider has no scene component is dropped here.
  if (!c) return std::nullopt;
  return RaycastHit{c, c->object().ref(), h.point, h.normal, h.distance};
}

std::optional<RaycastHit> PhysicsService::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  LayerMask mask, bool hitTriggers) const {
  // The empty third field is the filter's self: no collider is exempt from the query.
  auto h = world_.rayCast(origin, direction, maxDistance, {mask, hitTriggers, {}});
  return h ? toHit(*h) : std::nullopt;
}

std::vector<RaycastHit> PhysicsService::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                   LayerMask mask, bool hitTriggers) const {
  std::vector<RaycastHit> out;
  for (const RayHit& h : world_.rayCastAll(origin, direction, maxDistance, {mask, hitTriggers, {}}))
    if (auto hit = toHit(h)) out.push_back(*hit);
  return out;
}

std::optional<RaycastHit> PhysicsService::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                     float maxDistance, LayerMask mask,
                                                     bool hitTriggers) const {
  auto h = world_.sphereCast(origin, radius, direction, maxDistance, {mask, hitTriggers, {}});
  return h ? toHit(*h) : std::nullopt;
}

std::vector<gw::Ref<gw::Component>> PhysicsService::overlapSphere(glm::vec3 centre, float radius,
                                                                  LayerMask mask, bool hitTriggers) const {
  std::vector<gw::Ref<gw::Component>> out;
  for (ColliderId id : world_.overlapSphere(centre, radius, {mask, hitTriggers, {}}))
    if (auto c = componentOf(id)) out.push_back(c);
  return out;
}

void PhysicsService::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const auto key = pairOf(a, b);
  // The component pair is remembered even if either side has no physics collider yet; the world
  // call below then does nothing, and applyIgnores can set the pair later.
  if (ignore)
    ignored_.insert(key);
  else
    ignored_.erase(key);
  world_.ignoreCollision(a.colliderId(), b.colliderId(), ignore);
}

bool PhysicsService::ignoringCollision(const Collider& a, const Collider& b) const {
  return ignored_.count(pairOf(a, b)) != 0;
}

// Puts the remembered pairs back onto c's current physics collider, since PhysicsWorld::destroy
// forgets the pairs of the old one. The set is scanned in full because c's key may be either half
// of a pair.
void PhysicsService::applyIgnores(Collider& c) {
  const std::uint64_t self = componentKey(c.handle());
  for (auto it = ignored_.begin(); it != ignored_.end();) {
    if (it->first != self && it->second != self) {
      ++it;
      continue;
    }
    const std::uint64_t otherKey = it->first == self ? it->second : it->first;
    Collider* other = gw::Ref<Collider>::fromHandle(handleOfKey(otherKey)).get();
    if (!other) {
      it = ignored_.erase(it);  // the other side is gone for good
      continue;
    }
    world_.ignoreCollision(c.colliderId(), other->colliderId(), true);
    ++it;
  }
}

// ---- Free functions -------------------------------------------------------------------------

std::optional<RaycastHit> raycast(gw::World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  LayerMask mask, bool hitTriggers) {
  PhysicsService* s = serviceFor(world);
  return s ? s->raycast(origin, direction, maxDistance, mask, hitTriggers) : std::nullopt;
}

std::vector<RaycastHit> raycastAll(gw::World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                   LayerMask mask, bool hitTriggers) {
  PhysicsService* s = serviceFor(world);
  return s ? s->raycastAll(origin, direction, maxDistance, mask, hitTriggers) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> sphereCast(gw::World& world, glm::vec3 origin, float radius, glm::vec3 direction,
                                     float maxDistance, LayerMask mask, bool hitTriggers) {
  PhysicsService* s = serviceFor(world);
  return s ? s->sphereCast(origin, radius, direction, maxDistance, mask, hitTriggers) : std::nullopt;
}

std::vector<gw::Ref<gw::Component>> overlapSphere(gw::World& world, glm::vec3 centre, float radius,
                                                  LayerMask mask, bool hitTriggers) {
  PhysicsService* s = serviceFor(world);
  return s ? s->overlapSphere(centre, radius, mask, hitTriggers) : std::vector<gw::Ref<gw::Component>>{};
}

void ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (PhysicsService* s = serviceFor(a.world())) s->ignoreCollision(a, b, ignore);
}

}  // namespace gw::physics
