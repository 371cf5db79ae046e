/*
 * Wraps a Bullet dynamics world behind ids made of a slot index and a generation. A collider is a
 * Record holding the shape, the Bullet body and the filter settings; step() runs fixed substeps,
 * bringing group bodies up to date before each and comparing trigger contacts after it. Records
 * with the same group key and layer can share one compound body, so contacts and queries that meet
 * a group go on to its members. Layer and ignore rules are checked when pairs are processed, so
 * they can change while pairs exist. Trigger events queue up until they are drained.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"
#include "engine/core/slot_alloc.h"
#include "engine/physics/physics_world_impl.h"

namespace gw::physics {

// The shape factories check nothing; makeShape refuses bad sizes when the collider is created.
Shape Shape::box(glm::vec3 halfExtents) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.halfExtents = halfExtents;
  return s;
}
Shape Shape::sphere(float radius) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  return s;
}
// Height is the full length with both caps, as makeShape and the ray test expect.
Shape Shape::capsule(float radius, float height) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}
Shape Shape::mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  Shape s;
  s.kind = ShapeKind::Mesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

namespace {

// Lets the world's own filter decide pairs at run time (layer matrix, ignored pairs).
class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* c, const PhysicsWorld::Impl& w) : btCollisionDispatcher(c), w_(w) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    // When neither body is active the pair skips the narrow phase.
    if (!a->isActive() && !b->isActive()) return false;
    const Record* ra = PhysicsWorld::Impl::recordOf(a);
    const Record* rb = PhysicsWorld::Impl::recordOf(b);
    // Bullet objects with no Record behind them are let through unfiltered.
    if (!ra || !rb) return true;
    return w_.collideAny(*ra, *rb);
  }

 private:
  const PhysicsWorld::Impl& w_;
};

// Decides which pairs enter the broadphase cache from motion and trigger flag alone. Layers and
// ignored pairs are left to Dispatcher, which asks again when a pair is processed, so changing
// those rules needs no new pair. Changing the trigger flag does, which is why setTrigger takes the
// collider out and adds it again.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const Record* ra = PhysicsWorld::Impl::recordOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Record* rb = PhysicsWorld::Impl::recordOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    if (!ra || !rb) return true;
    return PhysicsWorld::Impl::mayPair(*ra, *rb);
  }
};

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns null for sizes that are zero, negative or NaN; the tests are written as !(x > 0) because
// a NaN fails every comparison. It works from the Record's own copy of the shape, since a mesh
// shape keeps pointing into it.
std::unique_ptr<btCollisionShape> makeShape(Record& r) {
  const Shape& s = r.shape;
  switch (s.kind) {
    case ShapeKind::Box:
      if (!(s.halfExtents.x > 0 && s.halfExtents.y > 0 && s.halfExtents.z > 0)) return nullptr;
      return std::make_unique<btBoxShape>(toBt(s.halfExtents));
    case ShapeKind::Sphere:
      if (!(s.radius > 0)) return nullptr;
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      if (!(s.radius > 0) || !(s.height > 0)) return nullptr;
      // Bullet measures a capsule between its cap centres: radius 0.5 and height 2 give 1. A
      // height of 0.8 with that radius would give -0.2 and is clamped to 0, leaving a sphere.
      return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
    case ShapeKind::Mesh: {
      if (s.indices.empty() || s.indices.size() % 3 != 0 || s.vertices.empty()) return nullptr;
      // Bullet reads vertices by index without a bounds check, so an index past the end must be
      // refused here.
      for (std::uint32_t i : s.indices)
        if (i >= s.vertices.size()) return nullptr;
      btIndexedMesh m;
      m.m_numTriangles = static_cast<int>(s.indices.size() / 3);
      // Bullet stores these pointers and copies nothing. The vectors in r.shape and the array in
      // r.meshData must stay unchanged and alive as long as the collision shape.
      m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.indices.data());
      m.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
      m.m_numVertices = static_cast<int>(s.vertices.size());
      m.m_vertexBase = reinterpret_cast<const unsigned char*>(s.vertices.data());
      m.m_vertexStride = sizeof(glm::vec3);
      m.m_indexType = PHY_INTEGER;
      m.m_vertexType = PHY_FLOAT;
      r.meshData = std::make_unique<btTriangleIndexVertexArray>();
      r.meshData->addIndexedMesh(m, PHY_INTEGER);
      return std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true);
    }
  }
  return nullptr;
}

const char* kindName(ShapeKind k) {
  switch (k) {
    case ShapeKind::Box:
      return "box";
    case ShapeKind::Sphere:
      return "sphere";
    case ShapeKind::Capsule:
      return "capsule";
    case ShapeKind::Mesh:
      return "mesh";
  }
  return "?";
}

}  // namespace

// ---- Impl ---------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // Bullet's world holds plain pointers to the parts made here and does not own them, so they have
  // to outlive it. The dispatcher keeps a reference to this Impl, which therefore must not move.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  auto dbvt = std::make_unique<btDbvtBroadphase>();
  // New pairs are found once per step, tree against tree, instead of one tree query per moved
  // collider as it is posed: a horde re-poses hundreds of hit zones every step.
  dbvt->m_deferedcollide = true;
  broadphase = std::move(dbvt);
  pairFilter = std::make_unique<PairFilter>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  // Aabbs of still colliders are refreshed when they are posed, not every step.
  world->setForceUpdateAllAabbs(false);
  // At the start each layer collides with all 32.
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), 0xffffffffu);
}

// Bodies leave the Bullet world before their Records are freed. Removing the last member of a
// group also erases the group; the second loop takes out group bodies that are still in the world.
PhysicsWorld::Impl::~Impl() {
  for (Slot& s : slots)
    if (s.record) removeFromWorld(*s.record);
  for (auto& [key, g] : groups)
    if (g->inWorld) world->removeRigidBody(g->body.get());
}

// Turns an id into its Record. Empty ids, indices past the end, vacated slots and ids whose
// generation no longer matches the slot give null, and the public methods treat that as nothing to
// do.
Record* PhysicsWorld::Impl::get(ColliderId id) const {
  if (id.empty() || id.index >= slots.size()) return nullptr;
  const Slot& s = slots[id.index];
  if (s.generation != id.generation || !s.record) return nullptr;
  return s.record.get();
}

// Two static colliders never pair. Without a dynamic side, such as kinematic against static, a
// pair is worth having just when one side is a trigger. With a dynamic side it is kept.
bool PhysicsWorld::Impl::mayPair(const Record& a, const Record& b) {
  if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
  if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) return a.trigger || b.trigger;
  return true;
}

// Reading a's row is enough because setLayerCollision writes both rows and keeps the matrix
// symmetric.
bool PhysicsWorld::Impl::collidePair(const Record& a, const Record& b) const {
  if (!(layerMatrix[a.layer] & layerBit(b.layer))) return false;
  return ignoredPairs.empty() || !ignoredPairs.count(pairKey(a.id.index, b.id.index));
}

bool PhysicsWorld::Impl::collideAny(const Record& a, const Record& b) const {
  // Expands a group on either side into its members: a's members go through the recursion, b's
  // through the loop below. One colliding member pair lets the whole group pair through, so code
  // that reads the contacts must check the members again, as scanTriggers does.
  if (a.isGroup) {
    for (const Record* m : a.members)
      if (collideAny(*m, b)) return true;
    return false;
  }
  if (b.isGroup) {
    for (const Record* m : b.members)
      if (collidePair(a, *m)) return true;
    return false;
  }
  return collidePair(a, b);
}

bool PhysicsWorld::Impl::passes(const Record& r, const QueryFilter& f, const Record* self) const {
  if (!(f.layerMask & layerBit(r.layer))) return false;
  if (r.trigger && !f.hitTriggers) return false;
  // self is the collider on whose behalf the query runs. It does not hit itself, nor what the
  // layer matrix or an ignored pair keeps it from touching, even when the query's mask includes
  // that layer.
  if (self) {
    if (&r == self) return false;
    if (!collidePair(r, *self)) return false;
  }
  return true;
}

void PhysicsWorld::Impl::addToWorld(Record& r) {
  if (r.inWorld) return;
  // A grouped collider's own body stays out of the Bullet world; it keeps the member's pose, and
  // the compound body stands in for it.
  if (grouped(r)) {
    joinGroup(r);
    r.inWorld = true;
    return;
  }
  // Group 1 with mask -1 lets everything through; PairFilter does the deciding.
  world->addRigidBody(r.body.get(), 1, -1);
  // A kinematic body has no velocity of its own to keep it awake. Once asleep, it would no longer
  // be processed against other inactive bodies.
  if (r.motion == Motion::Kinematic) r.body->setActivationState(DISABLE_DEACTIVATION);
  // Done after the add, which is where Bullet hands a dynamic body the world's gravity.
  if (r.motion == Motion::Dynamic && !r.useGravity) r.body->setGravity(btVector3(0, 0, 0));
  r.inWorld = true;
}

void PhysicsWorld::Impl::removeFromWorld(Record& r) {
  if (!r.inWorld) return;
  // r.group tells which way the collider came in. The enabled flag is left alone, so callers can
  // take a collider out and put it straight back.
  if (r.group)
    leaveGroup(r);
  else
    world->removeRigidBody(r.body.get());
  r.inWorld = false;
}

void PhysicsWorld::Impl::joinGroup(Record& r) {
  // Groups are keyed by layer as well as by group key, so the members of one group share a layer.
  std::unique_ptr<Record>& slot = groups[{r.groupKey, r.layer}];
  if (!slot) {
    slot = std::make_unique<Record>();
    Record& g = *slot;
    g.isGroup = true;
    g.motion = Motion::Kinematic;
    g.layer = r.layer;
    g.groupKey = r.groupKey;
    g.btShape = std::make_unique<btCompoundShape>(false, 4);
    // Mass 0 keeps forces from moving the body. Friction and restitution come from the member that
    // founds the group; later members do not change them.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g.btShape.get(), btVector3(0, 0, 0));
    info.m_startWorldTransform = r.body->getWorldTransform();
    info.m_friction = r.body->getFriction();
    info.m_restitution = r.body->getRestitution();
    g.body = std::make_unique<btRigidBody>(info);
    g.body->setCollisionFlags(g.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    g.body->setUserPointer(&g);
  }
  Record& g = *slot;
  auto& compound = static_cast<btCompoundShape&>(*g.btShape);
  // The body's frame is the first member's pose, so that child sits at the identity. Later
  // children are placed relative to it: with an unrotated body at x = 3, a member at x = 5 becomes
  // a child at x = 2.
  const btTransform frame = g.members.empty() ? r.body->getWorldTransform() : g.body->getWorldTransform();
  compound.addChildShape(frame.inverseTimes(r.body->getWorldTransform()), r.btShape.get());
  r.group = &g;
  // child is the member's index both in members and in the compound's child list. The two lists
  // must keep the same order, as flushGroups and leaveGroup use one index for both.
  r.child = static_cast<int>(g.members.size());
  g.members.push_back(&r);
  // The body enters the world with its first child in place, so it has an extent for the
  // broadphase.
  if (g.members.size() == 1) {
    g.body->setWorldTransform(frame);
    g.body->setInterpolationWorldTransform(frame);
    world->addRigidBody(g.body.get(), 1, -1);
    g.body->setActivationState(DISABLE_DEACTIVATION);
    g.inWorld = true;
  } else {
    // Cached contacts name children by index; a new child set starts them afresh.
    cleanPairs(&g);
    world->updateSingleAabb(g.body.get());
  }
  // The flag keeps a group to one entry in dirtyGroups however many of its members change.
  if (!g.groupDirty) {
    g.groupDirty = true;
    dirtyGroups.push_back(&g);
  }
}

void PhysicsWorld::Impl::leaveGroup(Record& r) {
  Record& g = *r.group;
  auto& compound = static_cast<btCompoundShape&>(*g.btShape);
  const std::size_t i = std::size_t(r.child);
  // The compound moves its last child into the gap; the members follow.
  compound.removeChildShapeByIndex(r.child);
  // With members A, B, C, removing B puts C in slot 1 and sets its child to 1. If r is itself the
  // last member it gets written here too, so r.child can be cleared only afterwards.
  g.members[i] = g.members.back();
  g.members[i]->child = r.child;
  g.members.pop_back();
  r.group = nullptr;
  r.child = -1;
  if (g.members.empty()) {
    world->removeRigidBody(g.body.get());
    // The pointer has to leave the dirty list before the erase below frees the group; g must not
    // be touched after that.
    dirtyGroups.erase(std::remove(dirtyGroups.begin(), dirtyGroups.end(), &g), dirtyGroups.end());
    groups.erase({g.groupKey, g.layer});
    return;
  }
  compound.recalculateLocalAabb();
  // Cached contacts name children by index, and the swap above has just renumbered one.
  cleanPairs(&g);
  if (!g.groupDirty) {
    g.groupDirty = true;
    dirtyGroups.push_back(&g);
  }
}

// Brings group bodies in line with members posed since the last flush. step() and the queries call
// it first: setPose merely marks a group dirty, so until then its bounds, which decide whether a
// query reaches the members, may be out of date.
void PhysicsWorld::Impl::flushGroups() {
  if (dirtyGroups.empty()) return;
  for (Record* g : dirtyGroups) {
    g->groupDirty = false;
    auto& compound = static_cast<btCompoundShape&>(*g->btShape);
    // The body follows its first member; the others sit where their own poses put them in its
    // frame. Children are refreshed only past a rounding's worth of change: queries test the
    // members' own poses, only contacts with moving bodies use the children.
    const btTransform frame = g->members.front()->body->getWorldTransform();
    bool changed = false;
    for (std::size_t i = 0; i < g->members.size(); ++i) {
      const btTransform local = frame.inverseTimes(g->members[i]->body->getWorldTransform());
      const btTransform& had = compound.getChildTransform(int(i));
      // The limit is on a squared length: 1e-10 means a shift of 0.00001 units.
      bool same = (local.getOrigin() - had.getOrigin()).length2() < 1e-10f;
      for (int row = 0; row < 3 && same; ++row)
        same = (local.getBasis()[row] - had.getBasis()[row]).length2() < 1e-10f;
      if (same) continue;
      // The false puts off the compound's bounds, which are recalculated once after the loop
      // instead of once per child.
      compound.updateChildTransform(int(i), local, false);
      changed = true;
    }
    if (changed) compound.recalculateLocalAabb();
    // The interpolation transform is left as it was, as in setPose, so that the step can read the
    // move as velocity.
    g->body->setWorldTransform(frame);
    world->updateSingleAabb(g->body.get());
  }
  dirtyGroups.clear();
}

// Drops cached contacts while the broadphase pairs stay. With a record it clears those of its own
// pairs; with null, those of pairs the current rules reject. A rejected pair is no longer
// processed, so its old manifold would otherwise stay in the dispatcher, where scanTriggers still
// reads it.
void PhysicsWorld::Impl::cleanPairs(const Record* onlyWith) {
  btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
  if (onlyWith) {
    if (onlyWith->inWorld && onlyWith->body->getBroadphaseHandle())
      cache->cleanProxyFromPairs(onlyWith->body->getBroadphaseHandle(), dispatcher.get());
    return;
  }
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const Record* a = recordOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
    const Record* b = recordOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
    if (a && b && !collideAny(*a, *b)) cache->cleanOverlappingPair(pairs[i], dispatcher.get());
  }
}

void PhysicsWorld::Impl::scanTriggers() {
  // Collects the trigger pairs touching after this substep, then compares them with the previous
  // set. A key holds the trigger's slot in the high half and the other collider's in the low half.
  // Two triggers in slots 3 and 7 give both (3, 7) and (7, 3), so each gets its own event.
  std::set<std::uint64_t> now;
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const Record* a = recordOf(m->getBody0());
    const Record* b = recordOf(m->getBody1());
    if (!a || !b) continue;
    if (a->isGroup || b->isGroup) {
      // A group's contact points name the member (child) they touch.
      for (int c = 0; c < m->getNumContacts(); ++c) {
        const btManifoldPoint& p = m->getContactPoint(c);
        // Bullet also keeps points for shapes that are close but still apart; a positive distance
        // is such a gap.
        if (p.getDistance() > 0.0f) continue;
        const Record* ma = memberOf(a, p.m_index0);
        const Record* mb = memberOf(b, p.m_index1);
        // The group pair was let in because some member pair may collide, not necessarily this
        // one, so the rules are applied again to the members.
        if (!ma || !mb || !(ma->trigger || mb->trigger) || !collidePair(*ma, *mb)) continue;
        if (ma->trigger) now.insert((std::uint64_t{ma->id.index} << 32) | mb->id.index);
        if (mb->trigger) now.insert((std::uint64_t{mb->id.index} << 32) | ma->id.index);
      }
      continue;
    }
    if (!(a->trigger || b->trigger)) continue;
    bool touching = false;
    for (int c = 0; c < m->getNumContacts() && !touching; ++c)
      touching = m->getContactPoint(c).getDistance() <= 0.0f;
    if (!touching) continue;
    if (a->trigger) now.insert((std::uint64_t{a->id.index} << 32) | b->id.index);
    if (b->trigger) now.insert((std::uint64_t{b->id.index} << 32) | a->id.index);
  }
  // Both slots are sure to be filled: destroy() calls exitAllOf, which takes a collider's keys out
  // of overlaps, before it empties the slot.
  auto event = [&](TriggerEvent::Kind kind, std::uint64_t key) {
    const Record* t = slots[key >> 32].record.get();
    const Record* o = slots[key & 0xffffffffu].record.get();
    events.push_back({kind, t->id, o->id, t->userId, o->userId});
  };
  // Exits are queued before enters, and each kind in slot order, since the sets are sorted.
  for (std::uint64_t k : overlaps)
    if (!now.count(k)) event(TriggerEvent::Kind::Exit, k);
  for (std::uint64_t k : now)
    if (!overlaps.count(k)) event(TriggerEvent::Kind::Enter, k);
  overlaps = std::move(now);
}

// Ends the overlaps of r at once, whichever side of the key it is on. It must run while both
// Records exist. Erasing the keys keeps the next scan from reporting the same exit again, and a
// collider that still touches afterwards gets a fresh enter from that scan.
void PhysicsWorld::Impl::exitAllOf(const Record& r) {
  for (auto it = overlaps.begin(); it != overlaps.end();) {
    const std::uint32_t t = static_cast<std::uint32_t>(*it >> 32);
    const std::uint32_t o = static_cast<std::uint32_t>(*it & 0xffffffffu);
    if (t == r.id.index || o == r.id.index) {
      const Record* tr = slots[t].record.get();
      const Record* orr = slots[o].record.get();
      events.push_back({TriggerEvent::Kind::Exit, tr->id, orr->id, tr->userId, orr->userId});
      it = overlaps.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// Skips what the filter rejects before any narrow-phase work.
template <class Base>
struct Filtered : Base {
  template <class... A>
  Filtered(const PhysicsWorld::Impl& w, const QueryFilter& f, const Record* self, A&&... a)
      : Base(std::forward<A>(a)...), w(w), f(f), self(self) {}
  // Bullet asks this for each object whose bounds the query meets. For a group it hands the
  // accepted members to visitMember on the spot and answers false, so the compound itself is not
  // tested. Objects without a Record are skipped.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Record* r =
        PhysicsWorld::Impl::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (r && r->isGroup) {
      for (const Record* m : r->members)
        if (w.passes(*m, f, self)) visitMember(*m);
      return false;
    }
    return r && w.passes(*r, f, self);
  }
  // A group's members are tested one by one, each as if it were in the world by itself.
  virtual void visitMember(const Record&) const {}
  const PhysicsWorld::Impl& w;
  // Held by reference, so the caller's filter must outlive the callback.
  const QueryFilter& f;
  const Record* self;
};

// A sweep hit at its very start means the sweep began inside that shape.
constexpr btScalar kInsideFraction = 1e-6f;

// t is a distance, not a fraction; the three ray tests below get that by taking a direction of
// length 1.
struct LocalHit {
  float t;
  glm::vec3 normal;  // local space
};

// First entry of a ray into a sphere at `c`; none when the origin is inside.
std::optional<LocalHit> raySphere(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float maxT) {
  const glm::vec3 oc = o - c;
  // Squared distance to the centre less the squared radius: zero or less means the origin is in
  // the sphere or on its surface.
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0) return std::nullopt;
  // For a unit direction the quadratic is t*t + 2*b*t + cc = 0. From 5 units away, aimed at the
  // centre of a sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 4.
  const float b = glm::dot(oc, d);
  const float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxT) return std::nullopt;
  return LocalHit{t, (oc + d * t) / r};
}

// Slab test against a box centred at the origin with half extents h. tMin is the latest entry over
// the three axes and tMax the earliest exit; the ray hits if it enters before it leaves. From x =
// -3 along +X with h = 1 the entry is at 2 and the exit at 4, and axis 0 gives the normal (-1, 0,
// 0).
std::optional<LocalHit> rayBox(glm::vec3 o, glm::vec3 d, glm::vec3 h, float maxT) {
  float tMin = -INFINITY, tMax = INFINITY;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    inside = inside && std::abs(o[i]) <= h[i];
    // A ray parallel to this pair of faces would divide by nearly zero. It misses if it runs
    // outside them; otherwise the axis sets no limit.
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return std::nullopt;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tMin) {
      tMin = t1;
      axis = i;
    }
    tMax = std::min(tMax, t2);
  }
  // A start inside the box is no hit, like the sphere test. A negative tMin puts the box behind
  // the origin.
  if (inside || axis < 0 || tMin > tMax || tMin < 0 || tMin > maxT) return std::nullopt;
  glm::vec3 n(0.0f);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  return LocalHit{tMin, n};
}

// Capsule along local Y with its sphere centres at +-half.
std::optional<LocalHit> rayCapsule(glm::vec3 o, glm::vec3 d, float r, float half, float maxT) {
  // The point of the capsule's core segment closest to the origin; within r of it the ray starts
  // inside.
  const glm::vec3 nearest(0.0f, std::clamp(o.y, -half, half), 0.0f);
  if (glm::dot(o - nearest, o - nearest) <= r * r) return std::nullopt;
  std::optional<LocalHit> best;
  const float a = d.x * d.x + d.z * d.z;
  // a is the squared sideways part of the direction. A ray along the capsule's axis has almost
  // none and can meet just the caps.
  if (a > 1e-12f) {
    const float b = o.x * d.x + o.z * d.z;
    const float c = o.x * o.x + o.z * o.z - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float t = (-b - std::sqrt(disc)) / a;
      const glm::vec3 p = o + d * t;
      // The endless cylinder counts only between the cap centres; past them the spheres below take
      // over. With r and half 0.5, from x = -3 along +X: b = -3, c = 8.75, disc = 0.25, so t =
      // 2.5.
      if (t >= 0 && t <= maxT && std::abs(p.y) <= half) best = LocalHit{t, glm::vec3(p.x, 0, p.z) / r};
    }
  }
  // Whole spheres are tested although half of each lies within the cylinder part. That does no
  // harm, because the side is hit earlier there and the nearest hit wins.
  for (float end : {-half, half}) {
    auto h = raySphere(o, d, {0, end, 0}, r, maxT);
    if (h && (!best || h->t < best->t)) best = h;
  }
  return best;
}

// Rays test boxes, spheres and capsules exactly here (faster and more precise than Bullet's
// convex cast); triangle meshes go through Bullet. Keeps the nearest hit per collider, or only
// the nearest overall.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Found {
    const Record* record = nullptr;
    float fraction = 1;
    glm::vec3 normal{0.0f};
  };

  RayCollector(const PhysicsWorld::Impl& w, const QueryFilter& f, glm::vec3 origin, glm::vec3 dir,
               float length, bool all)
      : w(w), f(f), self(w.get(f.self)), origin(origin), dir(dir), length(length), all(all) {
    // Triangles hit from behind are ignored, so a mesh stops rays from its front side alone.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }

  // Does the real work as a side effect: boxes, spheres and capsules are tested right here and the
  // answer is false, so Bullet does not test them again. Just a mesh returns true, and its hits
  // come back through addSingleResult.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Record* r = PhysicsWorld::Impl::recordOf(obj);
    if (r && r->isGroup) {
      for (const Record* m : r->members)
        if (w.passes(*m, f, self)) test(m, m->body->getWorldTransform());
      return false;
    }
    if (!r || !w.passes(*r, f, self)) return false;
    if (r->shape.kind == ShapeKind::Mesh) return true;
    test(r, obj->getWorldTransform());
    return false;
  }

  void test(const Record* r, const btTransform& t) const {
    // The ray is taken into the shape's space: the origin by the full inverse transform, the
    // direction by the transposed basis, which is the inverse of a rotation. Lengths are
    // unchanged, so t still holds in world units.
    const glm::vec3 o = toGlm(t.invXform(toBt(origin)));
    const glm::vec3 d = toGlm(t.getBasis().transpose() * toBt(dir));
    // When only the nearest hit is wanted the limit shrinks with each closer one, so shapes
    // farther off are dropped early. When collecting all hits the fraction stays at 1.
    const float maxT = length * m_closestHitFraction;
    std::optional<LocalHit> h;
    switch (r->shape.kind) {
      case ShapeKind::Box:
        h = rayBox(o, d, r->shape.halfExtents, maxT);
        break;
      case ShapeKind::Sphere:
        h = raySphere(o, d, glm::vec3(0.0f), r->shape.radius, maxT);
        break;
      case ShapeKind::Capsule:
        // The distance from the middle to a cap centre: height 2 and radius 0.5 give 0.5, matching
        // the shape makeShape builds.
        h = rayCapsule(o, d, r->shape.radius, std::max(0.0f, r->shape.height * 0.5f - r->shape.radius), maxT);
        break;
      case ShapeKind::Mesh:
        break;
    }
    if (h) record(r, h->t / length, toGlm(t.getBasis() * toBt(h->normal)));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
    const btCollisionObject* o = hit.m_collisionObject;
    const btVector3 n =
        normalInWorldSpace ? hit.m_hitNormalLocal : o->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    record(PhysicsWorld::Impl::recordOf(o), hit.m_hitFraction, toGlm(n));
    // Bullet takes the returned fraction as its new limit. In the collecting mode that is still 1,
    // so farther hits are not cut off.
    return m_closestHitFraction;
  }

  // Bullet's filter hook is const, but this callback is always a live non-const local.
  void record(const Record* r, float fraction, glm::vec3 normal) const {
    auto* self = const_cast<RayCollector*>(this);
    if (!all) {
      // On an exact tie the hit found first stays. The best.record test lets a first hit at the
      // very end of the ray, fraction 1, through.
      if (fraction > m_closestHitFraction || (best.record && fraction == m_closestHitFraction)) return;
      self->m_closestHitFraction = fraction;
      self->best = {r, fraction, normal};
      return;
    }
    // A mesh can report several triangles for one ray; the collider keeps one entry, the nearest.
    for (Found& h : self->hits)
      if (h.record == r) {
        if (fraction < h.fraction) h = {r, fraction, normal};
        return;
      }
    self->hits.push_back({r, fraction, normal});
  }

  RayHit toHit(const Found& f) const {
    RayHit h;
    h.collider = f.record->id;
    h.userId = f.record->userId;
    h.distance = f.fraction * length;
    h.point = origin + dir * h.distance;
    const float nl = glm::length(f.normal);
    // A zero normal is passed on as zero instead of being divided by its length.
    h.normal = nl > 0 ? f.normal / nl : glm::vec3(0.0f);
    return h;
  }

  const PhysicsWorld::Impl& w;
  const QueryFilter& f;
  const Record* self;
  glm::vec3 origin, dir;
  float length;
  bool all;
  Found best;
  std::vector<Found> hits;
};

}  // namespace

// Moves a convex shape in a straight line and returns the first surface that blocks it. A
// direction of zero length or with a NaN in it, or a distance that is not positive, gives no hit.
// The direction need not be normalised: it is divided by its length, and the distance alone sets
// the reach.
std::optional<SweepHit> PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btTransform& from,
                                                  glm::vec3 direction, float maxDistance,
                                                  const QueryFilter& filter) const {
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || !finite(direction)) return std::nullopt;
  const glm::vec3 dir = direction / len;
  // Logically const: flushing only catches the group bodies up with poses already set.
  const_cast<Impl*>(this)->flushGroups();
  struct Cb : Filtered<btCollisionWorld::ClosestConvexResultCallback> {
    using Filtered::Filtered;
    // A member's own body is not in the world, so it is swept against directly with its own shape
    // and pose. Its hits go through the same addSingleResult and compete with the rest.
    void visitMember(const Record& m) const override {
      btCollisionWorld::objectQuerySingle(cast, from, to, m.body.get(), m.btShape.get(),
                                          m.body->getWorldTransform(), *const_cast<Cb*>(this), 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorldSpace) override {
      btVector3 n = normalInWorldSpace
                        ? hit.m_hitNormalLocal
                        : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
      // Starting inside, or already moving away from the surface: not a block.
      if (hit.m_hitFraction <= kInsideFraction || n.dot(dir) >= 0) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(hit, true);
    }
    btVector3 dir;
    const btConvexShape* cast = nullptr;
    btTransform from, to;
  };
  // Start and end share one basis, so the shape does not turn during the sweep.
  const btTransform to(from.getBasis(), from.getOrigin() + toBt(dir * maxDistance));
  Cb cb(*this, filter, get(filter.self), from.getOrigin(), to.getOrigin());
  // visitMember and addSingleResult read these fields, so they must be filled before
  // convexSweepTest starts calling back.
  cb.dir = toBt(dir);
  cb.cast = &shape;
  cb.from = from;
  cb.to = to;
  world->convexSweepTest(&shape, from, to, cb, 0);
  if (!cb.hasHit()) return std::nullopt;
  SweepHit h;
  h.record = recordOf(cb.m_hitCollisionObject);
  // How far the swept shape's origin travels before touching, not the distance to the contact
  // point.
  h.distance = cb.m_closestHitFraction * maxDistance;
  h.point = toGlm(cb.m_hitPointWorld);
  h.normal = toGlm(cb.m_hitNormalWorld.safeNormalize());
  return h;
}

// ---- World --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Checks the description, builds the Record and its body, then gives it a slot. A bad layer, a
// mesh that is not static, a non-finite position or an invalid shape is logged and yields an empty
// id, before any slot is taken. A mass that is not positive is replaced by 1 instead of refused.
ColliderId PhysicsWorld::create(const ColliderDesc& d) {
  Impl& w = *impl_;
  if (d.layer < 0 || d.layer >= kLayerCount) {
    logLine("physics: collider layer " + std::to_string(d.layer) + " is outside 0..31; not created");
    return {};
  }
  if (d.shape.kind == ShapeKind::Mesh && d.motion != Motion::Static) {
    logLine("physics: a triangle mesh collider must be static; not created");
    return {};
  }
  if (!finite(d.pose.position)) {
    logLine("physics: collider position is not finite; not created");
    return {};
  }
  auto r = std::make_unique<Record>();
  r->shape = d.shape;
  r->motion = d.motion;
  r->layer = d.layer;
  r->trigger = d.trigger;
  r->enabled = d.enabled;
  r->useGravity = d.useGravity;
  r->userId = d.userId;
  r->groupKey = d.group;
  // Must follow the copy into r->shape: a mesh points into that copy, and the caller's description
  // may be gone once this returns.
  r->btShape = makeShape(*r);
  if (!r->btShape) {
    logLine(std::string("physics: invalid ") + kindName(d.shape.kind) + " shape; not created");
    return {};
  }

  // Mass 0 is how Bullet marks a body that forces cannot move, so static and kinematic colliders
  // keep it.
  btScalar mass = 0;
  btVector3 inertia(0, 0, 0);
  if (d.motion == Motion::Dynamic) {
    mass = d.mass;
    if (!(mass > 0)) {
      logLine("physics: a dynamic body needs a positive mass; using 1");
      mass = 1;
    }
    r->btShape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r->btShape.get(), inertia);
  info.m_startWorldTransform = toBt(Pose{d.pose.position, glm::normalize(d.pose.rotation)});
  info.m_friction = d.friction;
  info.m_restitution = d.restitution;
  info.m_linearDamping = d.linearDamping;
  info.m_angularDamping = d.angularDamping;
  r->body = std::make_unique<btRigidBody>(info);
  int flags = r->body->getCollisionFlags();
  if (d.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  // Contacts with a trigger are still found, which scanTriggers depends on, but they push nothing
  // apart.
  if (d.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  r->body->setCollisionFlags(flags);
  if (d.motion == Motion::Dynamic) {
    if (!d.useGravity) r->body->setFlags(r->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (d.continuous) {
      btVector3 centre;
      btScalar radius;
      r->btShape->getBoundingSphere(centre, radius);
      // Bullet sweeps the body in steps where it moves farther than the threshold: a bounding
      // radius of 0.2 makes that 0.1 units. The swept sphere is half the bounding radius, so it
      // stays within the bounds.
      r->body->setCcdMotionThreshold(radius * 0.5f);
      r->body->setCcdSweptSphereRadius(radius * 0.5f);
    }
  }
  // recordOf finds the way back through this pointer. The Record lives on the heap, so its address
  // holds when it moves into the slot below and when the slot vector grows.
  r->body->setUserPointer(r.get());

  const std::uint32_t index = acquireSlot(w.slots, w.freeSlots);
  Slot& s = w.slots[index];
  r->id = {index, s.generation};
  s.record = std::move(r);
  ++w.live;
  // A disabled collider has its id and slot but no presence in the Bullet world until setEnabled.
  if (d.enabled) w.addToWorld(*s.record);
  return s.record->id;
}

void PhysicsWorld::destroy(ColliderId id) {
  Impl& w = *impl_;
  Record* r = w.get(id);
  if (!r) return;
  // The order matters: the exit events read both Records, and the body has to leave the world
  // before it is freed.
  w.exitAllOf(*r);
  w.removeFromWorld(*r);
  // Pairs are stored by slot index without the generation, so any left behind would pass to the
  // next collider given this slot.
  for (auto it = w.ignoredPairs.begin(); it != w.ignoredPairs.end();) {
    if ((*it >> 32) == id.index || (*it & 0xffffffffu) == id.index)
      it = w.ignoredPairs.erase(it);
    else
      ++it;
  }
  w.slots[id.index].record.reset();
  w.freeSlots.push_back(id.index);
  --w.live;
}

bool PhysicsWorld::valid(ColliderId id) const { return impl_->get(id) != nullptr; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->live; }
// Counts objects in the Bullet world: a group counts once whatever its size, and disabled
// colliders do not count.
std::size_t PhysicsWorld::bodyCount() const {
  return static_cast<std::size_t>(impl_->world->getNumCollisionObjects());
}

Pose PhysicsWorld::pose(ColliderId id) const {
  const Record* r = impl_->get(id);
  if (!r) return {};
  const btTransform& t = r->body->getWorldTransform();
  return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

void PhysicsWorld::setPose(ColliderId id, const Pose& p) {
  Record* r = impl_->get(id);
  if (!r) return;
  if (!finite(p.position)) {
    logLine("physics: ignored a non-finite collider position");
    return;
  }
  const btTransform t = toBt(Pose{p.position, glm::normalize(p.rotation)});
  r->body->setWorldTransform(t);
  // A kinematic body keeps its previous transform so the step derives its velocity from the move.
  if (r->motion != Motion::Kinematic) r->body->setInterpolationWorldTransform(t);
  // A sleeping body would otherwise stay asleep at its new place, even in mid-air.
  if (r->motion == Motion::Dynamic) r->body->activate(true);
  // A member is just marked; posing twenty zones of a figure costs one update of the compound at
  // the next flush. A collider outside the world has no bounds to refresh, and gets them when it
  // is added.
  if (Record* g = r->group) {
    if (!g->groupDirty) {
      g->groupDirty = true;
      impl_->dirtyGroups.push_back(g);
    }
  } else if (r->inWorld) {
    impl_->world->updateSingleAabb(r->body.get());
  }
}

void PhysicsWorld::setEnabled(ColliderId id, bool on) {
  Record* r = impl_->get(id);
  if (!r || r->enabled == on) return;
  r->enabled = on;
  if (on) {
    impl_->addToWorld(*r);
  } else {
    // The exits are queued at once, not at the next step, and reach the caller with the next
    // drain.
    impl_->exitAllOf(*r);
    impl_->removeFromWorld(*r);
  }
}
bool PhysicsWorld::enabled(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r && r->enabled;
}

void PhysicsWorld::setTrigger(ColliderId id, bool on) {
  Record* r = impl_->get(id);
  if (!r || r->trigger == on) return;
  r->trigger = on;
  int flags = r->body->getCollisionFlags();
  flags = on ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
             : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
  r->body->setCollisionFlags(flags);
  // Which pairs exist depends on the flag, so the collider rejoins the broadphase.
  impl_->exitAllOf(*r);
  if (r->inWorld) {
    impl_->removeFromWorld(*r);
    impl_->addToWorld(*r);
  }
}
bool PhysicsWorld::trigger(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r && r->trigger;
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
  // An unchanged layer returns early, so setting it repeatedly costs nothing and keeps the cached
  // contacts.
  Record* r = impl_->get(id);
  if (!r || r->layer == layer) return;
  if (layer < 0 || layer >= kLayerCount) {
    logLine("physics: ignored layer " + std::to_string(layer) + " outside 0..31");
    return;
  }
  if (r->group) {  // into the group of its new layer
    // The layer changes between leaving and joining, because joinGroup picks the group by the
    // layer it finds in the Record.
    impl_->removeFromWorld(*r);
    r->layer = layer;
    impl_->addToWorld(*r);
    return;
  }
  r->layer = layer;
  // Contacts made under the old layer are dropped; the next step judges the pairs by the new one.
  impl_->cleanPairs(r);
}
int PhysicsWorld::layer(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r ? r->layer : 0;
}
std::uint64_t PhysicsWorld::userId(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r ? r->userId : 0;
}
Motion PhysicsWorld::motion(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r ? r->motion : Motion::Static;
}
const Shape* PhysicsWorld::shape(ColliderId id) const {
  const Record* r = impl_->get(id);
  return r ? &r->shape : nullptr;
}

namespace {
// The velocity, force and impulse calls go through this, so on a static or kinematic collider or a
// stale id they do nothing and the getters give zero.
btRigidBody* dynamicBody(const PhysicsWorld::Impl& w, ColliderId id) {
  const Record* r = w.get(id);
  return (r && r->motion == Motion::Dynamic) ? r->body.get() : nullptr;
}
}  // namespace

void PhysicsWorld::setLinearVelocity(ColliderId id, glm::vec3 v) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) {
    b->setLinearVelocity(toBt(v));
    // A sleeping body is not moved by the step, so the new velocity would have no effect without
    // waking it.
    b->activate(true);
  }
}
glm::vec3 PhysicsWorld::linearVelocity(ColliderId id) const {
  const btRigidBody* b = dynamicBody(*impl_, id);
  return b ? toGlm(b->getLinearVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::setAngularVelocity(ColliderId id, glm::vec3 v) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) {
    b->setAngularVelocity(toBt(v));
    b->activate(true);
  }
}
glm::vec3 PhysicsWorld::angularVelocity(ColliderId id) const {
  const btRigidBody* b = dynamicBody(*impl_, id);
  return b ? toGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::addForce(ColliderId id, glm::vec3 f) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) {
    // Bullet sums forces until a step uses them and then clears them, so a lasting push has to be
    // added again for each step.
    b->applyCentralForce(toBt(f));
    b->activate(true);
  }
}
void PhysicsWorld::addImpulse(ColliderId id, glm::vec3 i) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) {
    b->applyCentralImpulse(toBt(i));
    b->activate(true);
  }
}
void PhysicsWorld::addImpulseAt(ColliderId id, glm::vec3 i, glm::vec3 worldPoint) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) {
    // Bullet wants the point as an offset from the centre of mass: a body at x = 2 struck at x = 5
    // gets an offset of 3.
    b->applyImpulse(toBt(i), toBt(worldPoint) - b->getCenterOfMassPosition());
    b->activate(true);
  }
}
void PhysicsWorld::setUseGravity(ColliderId id, bool on) {
  Record* r = impl_->get(id);
  if (!r || r->motion != Motion::Dynamic) return;
  r->useGravity = on;
  btRigidBody* b = r->body.get();
  // The flag governs what happens when the body is next added to the world; setGravity changes the
  // pull it feels now. Both are needed.
  b->setFlags(on ? (b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b->setGravity(on ? impl_->world->getGravity() : btVector3(0, 0, 0));
  b->activate(true);
}
bool PhysicsWorld::sleeping(ColliderId id) const {
  const btRigidBody* b = dynamicBody(*impl_, id);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wakeUp(ColliderId id) {
  if (btRigidBody* b = dynamicBody(*impl_, id)) b->activate(true);
}

void PhysicsWorld::setGravity(glm::vec3 g) {
  impl_->world->setGravity(toBt(g));
  // Bodies copy the world's gravity when added; bring the ones already in the world along.
  for (Slot& s : impl_->slots)
    if (s.record && s.record->motion == Motion::Dynamic && s.record->useGravity) {
      s.record->body->setGravity(toBt(g));
      s.record->body->activate(true);
    }
}
glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setFixedStep(float seconds) {
  if (!(seconds > 0)) {
    logLine("physics: ignored a fixed step that is not positive");
    return;
  }
  impl_->fixedStep = seconds;
}
float PhysicsWorld::fixedStep() const { return static_cast<float>(impl_->fixedStep); }
// Held to at least 1, as step() could otherwise never advance.
void PhysicsWorld::setMaxSubsteps(int n) { impl_->maxSubsteps = std::max(1, n); }

// Adds dt to an accumulator and runs as many fixed substeps as fit, returning their number. With a
// fixed step of 0.02, a dt of 0.05 runs two and keeps 0.01 for the next call.
int PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  if (!(dt > 0) || !std::isfinite(dt)) return 0;
  w.accumulator += dt;
  // The epsilon keeps dt == fixed step from missing a step to rounding.
  const double eps = 1e-7;
  int n = 0;
  while (w.accumulator + eps >= w.fixedStep && n < w.maxSubsteps) {
    // Goes before the simulation, so that moving bodies meet group members where they were last
    // posed.
    w.flushGroups();
    // With 0 substeps Bullet advances by exactly the time given and leaves the accumulating to
    // this loop.
    w.world->stepSimulation(static_cast<btScalar>(w.fixedStep), 0);
    // Runs after each substep, so a brief overlap within a long frame still yields its enter and
    // exit.
    w.scanTriggers();
    w.accumulator -= w.fixedStep;
    ++n;
  }
  // A long stall must not be replayed step by step over the next frames.
  if (w.accumulator + eps >= w.fixedStep) w.accumulator = std::fmod(w.accumulator, w.fixedStep);
  // A step let through by the epsilon can leave the accumulator slightly below zero.
  if (w.accumulator < 0) w.accumulator = 0;
  return n;
}

void PhysicsWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
  Impl& w = *impl_;
  Record* ra = w.get(a);
  Record* rb = w.get(b);
  if (!ra || !rb || ra == rb) return;
  const std::uint64_t key = Impl::pairKey(a.index, b.index);
  // Erasing the key is enough to collide again: the broadphase pair was kept all along, and the
  // dispatcher lets it through at the next step.
  if (!ignore) {
    w.ignoredPairs.erase(key);
    return;
  }
  if (!w.ignoredPairs.insert(key).second) return;
  if (ra->inWorld && rb->inWorld) {
    // Contacts belong to the body in the world, which for a member is its group's. Two members of
    // one group share that body and have no pair to clean.
    btRigidBody* ba = ra->group ? ra->group->body.get() : ra->body.get();
    btRigidBody* bb = rb->group ? rb->group->body.get() : rb->body.get();
    btOverlappingPairCache* cache = w.broadphase->getOverlappingPairCache();
    if (ba != bb)
      if (btBroadphasePair* p = cache->findPair(ba->getBroadphaseHandle(), bb->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*p, w.dispatcher.get());
  }
}
bool PhysicsWorld::ignoringCollision(ColliderId a, ColliderId b) const {
  if (!impl_->get(a) || !impl_->get(b)) return false;
  return impl_->ignoredPairs.count(Impl::pairKey(a.index, b.index)) != 0;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    logLine("physics: ignored a layer collision setting outside 0..31");
    return;
  }
  Impl& w = *impl_;
  // Both rows are written, because collidePair reads the row of whichever collider comes first.
  if (collide) {
    w.layerMatrix[a] |= layerBit(b);
    w.layerMatrix[b] |= layerBit(a);
  } else {
    w.layerMatrix[a] &= ~layerBit(b);
    w.layerMatrix[b] &= ~layerBit(a);
    // Switching off must clear contacts that already exist. Switching on needs nothing, as
    // PairFilter keeps pairs whatever their layers.
    w.cleanPairs(nullptr);
  }
}
bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->layerMatrix[a] & layerBit(b)) != 0;
}

std::optional<RayHit> PhysicsWorld::rayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            const QueryFilter& filter) const {
  const float len = glm::length(direction);
  // The negated tests also catch NaN, so a bad ray is a plain miss and does not reach Bullet.
  if (!(len > 0) || !(maxDistance > 0) || !finite(direction) || !finite(origin)) return std::nullopt;
  const glm::vec3 dir = direction / len;
  impl_->flushGroups();
  RayCollector cb(*impl_, filter, origin, dir, maxDistance, false);
  impl_->world->rayTest(toBt(origin), toBt(origin + dir * maxDistance), cb);
  if (!cb.best.record) return std::nullopt;
  return cb.toHit(cb.best);
}

std::vector<RayHit> PhysicsWorld::rayCastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             const QueryFilter& filter) const {
  std::vector<RayHit> out;
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || !finite(direction) || !finite(origin)) return out;
  const glm::vec3 dir = direction / len;
  impl_->flushGroups();
  RayCollector cb(*impl_, filter, origin, dir, maxDistance, true);
  impl_->world->rayTest(toBt(origin), toBt(origin + dir * maxDistance), cb);
  out.reserve(cb.hits.size());
  for (const auto& f : cb.hits) out.push_back(cb.toHit(f));
  // Hits at equal distance are ordered by slot index, so the order does not depend on how the
  // broadphase was walked.
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider.index < b.collider.index;
  });
  return out;
}

std::optional<RayHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                               float maxDistance, const QueryFilter& filter) const {
  if (!(radius > 0) || !finite(origin)) return std::nullopt;
  btSphereShape shape(radius);
  auto h = impl_->sweep(shape, btTransform(btQuaternion::getIdentity(), toBt(origin)), direction, maxDistance,
                        filter);
  if (!h) return std::nullopt;
  // The distance is how far the sphere's centre travels; the point lies on the surface it touches.
  return RayHit{h->record->id, h->record->userId, h->point, h->normal, h->distance};
}

std::optional<RayHit> PhysicsWorld::capsuleCast(glm::vec3 origin, float radius, float height,
                                                const glm::quat& rotation, glm::vec3 direction,
                                                float maxDistance, const QueryFilter& filter) const {
  if (!(radius > 0) || !(height > 0) || !finite(origin)) return std::nullopt;
  // The same conversion to the distance between cap centres as in makeShape.
  btCapsuleShape shape(radius, std::max(0.0f, height - 2 * radius));
  auto h = impl_->sweep(shape, toBt(Pose{origin, glm::normalize(rotation)}), direction, maxDistance, filter);
  if (!h) return std::nullopt;
  return RayHit{h->record->id, h->record->userId, h->point, h->normal, h->distance};
}

namespace {
struct OverlapHits : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Close but not touching, as in scanTriggers.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the probe as either side, so the other one is picked by comparing with
    // query.
    const btCollisionObject* other =
        a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
    if (const Record* r = PhysicsWorld::Impl::recordOf(other)) found.insert(r->id.index);
    return 0;
  }
  btCollisionObject* query = nullptr;
  // A set of slot indices: many contact points with one collider count once, and the results come
  // out in slot order.
  std::set<std::uint32_t> found;
};

struct OverlapCb : Filtered<OverlapHits> {
  using Filtered::Filtered;
  // The member is tested alone with its own body, so it is reported under its own id, not the
  // group's.
  void visitMember(const Record& m) const override {
    w.world->contactPairTest(query, m.body.get(), *const_cast<OverlapCb*>(this));
  }
};

std::vector<ColliderId> overlap(const PhysicsWorld::Impl& w, btCollisionShape& shape, const btTransform& t,
                                const QueryFilter& filter) {
  const_cast<PhysicsWorld::Impl&>(w).flushGroups();
  // The probe is a temporary that is not added to the world, so it wakes nothing and appears in no
  // other query.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(t);
  OverlapCb cb(w, filter, w.get(filter.self));
  cb.query = &probe;
  w.world->contactTest(&probe, cb);
  std::vector<ColliderId> out;
  out.reserve(cb.found.size());
  for (std::uint32_t i : cb.found) out.push_back(w.slots[i].record->id);
  return out;
}
}  // namespace

std::vector<ColliderId> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius,
                                                    const QueryFilter& filter) const {
  if (!(radius > 0) || !finite(centre)) return {};
  btSphereShape shape(radius);
  return overlap(*impl_, shape, btTransform(btQuaternion::getIdentity(), toBt(centre)), filter);
}

std::vector<ColliderId> PhysicsWorld::overlapBox(glm::vec3 centre, glm::vec3 halfExtents,
                                                 const glm::quat& rotation, const QueryFilter& filter) const {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0) || !finite(centre)) return {};
  btBoxShape shape(toBt(halfExtents));
  return overlap(*impl_, shape, toBt(Pose{centre, glm::normalize(rotation)}), filter);
}

// Swapping empties the queue, so an event is handed out once. A collider may have been destroyed
// since its event was queued; the event carries the user ids as well, so they can still be read
// when the collider ids no longer resolve.
std::vector<TriggerEvent> PhysicsWorld::drainTriggerEvents() {
  std::vector<TriggerEvent> out;
  out.swap(impl_->events);
  return out;
}

}  // namespace gw::physics
