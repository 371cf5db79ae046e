// Collide-and-slide for upright capsules: rise by the step offset, slide horizontally, then settle
// down onto whatever is below. Gravity is the caller's (see world.h).
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace gw::physics {

namespace {

constexpr float kTiny = 1e-5f;

struct Mover {
  const PhysicsWorld::Impl& w;
  const btCapsuleShape& shape;
  btQuaternion rotation;
  QueryFilter filter;
  const MoverSettings& s;
  float minGroundY;  // cos(slope limit)
  MoveResult result;

  std::optional<SweepHit> cast(glm::vec3 from, glm::vec3 dir, float dist) const {
    return w.sweep(shape, btTransform(rotation, toBt(from)), dir, dist, filter);
  }

  void touch(glm::vec3 n) {
    if (n.y >= minGroundY)
      result.grounded = true;
    else if (n.y <= -minGroundY)
      result.hitAbove = true;
    else
      result.hitSides = true;
  }

  // Moves along `delta`, sliding on each surface hit. On the horizontal pass a surface too steep
  // to walk on acts as a vertical wall, so pushing into it never lifts the capsule.
  glm::vec3 slide(glm::vec3 pos, glm::vec3 delta, bool horizontal) {
    for (int i = 0; i < s.maxIterations; ++i) {
      const float len = glm::length(delta);
      if (len < kTiny) break;
      const glm::vec3 dir = delta / len;
      auto hit = cast(pos, dir, len + s.skinWidth);
      if (!hit) {
        pos += delta;
        break;
      }
      const float travel = std::clamp(hit->distance - s.skinWidth, 0.0f, len);
      pos += dir * travel;
      touch(hit->normal);
      glm::vec3 n = hit->normal;
      if (horizontal && n.y < minGroundY) {
        n.y = 0;
        const float nl = glm::length(n);
        if (nl < kTiny) break;
        n /= nl;
      }
      glm::vec3 rest = delta - dir * travel;
      rest -= n * glm::dot(rest, n);
      if (horizontal) rest.y = std::max(rest.y, 0.0f);
      delta = rest;
    }
    return pos;
  }
};

// Pushes the capsule out of anything it was left inside (a door closed on it, a spawn overlap),
// since sweeps that start inside a shape ignore it.
glm::vec3 depenetrate(const PhysicsWorld::Impl& w, const btCapsuleShape& shape, const btQuaternion& rot,
                      glm::vec3 pos, const QueryFilter& filter, const Record* self) {
  struct Cb : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Record* r =
          PhysicsWorld::Impl::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (r && r->isGroup) {  // each member by itself, as if it were in the world alone
        for (const Record* m : r->members)
          if (!m->trigger && w->passes(*m, *f, self))
            w->world->contactPairTest(probe, m->body.get(), *const_cast<Cb*>(this));
        return false;
      }
      return r && !r->trigger && w->passes(*r, *f, self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      const float d = cp.getDistance();
      if (d >= 0) return 0;
      // The normal points from B towards A; the probe is whichever side is not a collider.
      btVector3 n = cp.m_normalWorldOnB;
      const btCollisionObject* other = b->getCollisionObject();
      if (a->getCollisionObject() != probe) {
        n = -n;
        other = a->getCollisionObject();
      }
      auto& deepest = push[other];
      if (-d > deepest.second) deepest = {n, -d};
      return 0;
    }
    const PhysicsWorld::Impl* w = nullptr;
    const QueryFilter* f = nullptr;
    const Record* self = nullptr;
    btCollisionObject* probe = nullptr;
    std::unordered_map<const btCollisionObject*, std::pair<btVector3, float>> push;
  };
  for (int iter = 0; iter < 3; ++iter) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape));
    probe.setWorldTransform(btTransform(rot, toBt(pos)));
    Cb cb;
    cb.w = &w;
    cb.f = &filter;
    cb.self = self;
    cb.probe = &probe;
    w.world->contactTest(&probe, cb);
    if (cb.push.empty()) break;
    glm::vec3 total(0.0f);
    for (const auto& [obj, p] : cb.push) total += toGlm(p.first) * p.second;
    if (!(glm::length(total) > kTiny)) break;
    pos += total;
  }
  return pos;
}

}  // namespace

MoveResult PhysicsWorld::moveCharacter(ColliderId id, glm::vec3 displacement, const MoverSettings& s) {
  Impl& w = *impl_;
  Record* r = w.get(id);
  if (!r) return {};
  w.flushGroups();
  const Pose start = pose(id);
  if (r->shape.kind != ShapeKind::Capsule) {
    logLine("physics: moveCharacter needs a capsule collider");
    return {start.position};
  }
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
    logLine("physics: moveCharacter ignored a non-finite displacement");
    return {start.position};
  }
  const auto& shape = static_cast<const btCapsuleShape&>(*r->btShape);
  QueryFilter filter{s.layerMask, false, id};
  Mover m{w,      shape, toBt(start.rotation),
          filter, s,     std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 89.0f))),
          {}};

  glm::vec3 pos = depenetrate(w, shape, m.rotation, start.position, filter, r);
  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  const float vy = displacement.y;
  const float stepUp = glm::length(horizontal) > kTiny ? std::max(0.0f, s.stepOffset) : 0.0f;

  // Up: the step offset plus any upward part of the move.
  float raised = 0.0f;
  const float up = stepUp + std::max(vy, 0.0f);
  if (up > 0) {
    auto hit = m.cast(pos, {0, 1, 0}, up + s.skinWidth);
    raised = hit ? std::clamp(hit->distance - s.skinWidth, 0.0f, up) : up;
    if (hit && vy > 0 && raised < vy) m.touch(hit->normal);
    pos.y += raised;
  }

  pos = m.slide(pos, horizontal, true);

  // Down: give back the step offset and apply any downward part of the move; landing on walkable
  // ground grounds the character, a steep face slides it down.
  const float down = std::max(0.0f, raised - vy);
  if (down > 0) {
    auto hit = m.cast(pos, {0, -1, 0}, down + s.skinWidth);
    if (!hit) {
      pos.y -= down;
    } else {
      const float travel = std::clamp(hit->distance - s.skinWidth, 0.0f, down);
      pos.y -= travel;
      m.touch(hit->normal);
      if (hit->normal.y < m.minGroundY) {
        glm::vec3 rest(0.0f, -(down - travel), 0.0f);
        rest -= hit->normal * glm::dot(rest, hit->normal);
        pos = m.slide(pos, rest, false);
      }
    }
  }

  MoveResult out = m.result;
  out.position = pos;
  setPose(id, {pos, start.rotation});
  return out;
}

}  // namespace gw::physics
