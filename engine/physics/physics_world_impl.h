// Private to the physics module: the Bullet objects behind World and the helpers the character
// mover shares with the queries.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine/physics/physics_world.h"

namespace gw::physics {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }

struct Record {
  ColliderId id;
  Shape shape;
  Motion motion = Motion::Static;
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  bool useGravity = true;
  std::uint64_t userId = 0;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;  // views shape.vertices / shape.indices
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;  // a member: carried by its group's body
  // Members of a group (ColliderDesc::group): the key, and while carried, the group and the
  // member's child index in the group's compound shape. A member's own body is never in the
  // Bullet world; its transform is the member's exact pose, and queries test it directly.
  std::uint64_t groupKey = 0;
  Record* group = nullptr;
  int child = -1;
  // A group: the body in the Bullet world whose compound shape carries the members, by child index.
  bool isGroup = false;
  bool groupDirty = false;  // a member moved: the body and child transforms are refreshed lazily
  std::vector<Record*> members;
};

struct Slot {
  std::unique_ptr<Record> record;
  std::uint32_t generation = 0;
};

// A convex sweep's nearest blocking hit.
struct SweepHit {
  const Record* record = nullptr;
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  Record* get(ColliderId id) const;
  static const Record* recordOf(const btCollisionObject* o) {
    return o ? static_cast<const Record*>(o->getUserPointer()) : nullptr;
  }
  // Static rule for broadphase pairs: something must move, and two still colliders meet only
  // when one of them is a trigger.
  static bool mayPair(const Record& a, const Record& b);
  // Rules that can change at run time, checked every step: layer matrix and ignored pairs.
  bool collidePair(const Record& a, const Record& b) const;
  bool passes(const Record& r, const QueryFilter& f, const Record* self) const;

  void addToWorld(Record& r);
  void removeFromWorld(Record& r);
  // Groups: whether a record joins one, joining and leaving, and bringing the groups' bodies and
  // child transforms up to date with their members' poses (before a step and any query).
  static bool grouped(const Record& r) {
    return r.groupKey != 0 && !r.trigger && r.motion == Motion::Kinematic && r.shape.kind != ShapeKind::Mesh;
  }
  void joinGroup(Record& r);
  void leaveGroup(Record& r);
  void flushGroups();
  // collidePair for records that may be groups: a group collides with what any member may touch.
  bool collideAny(const Record& a, const Record& b) const;
  // The member behind a contact or query result on a group's body (child index), else `r`.
  static const Record* memberOf(const Record* r, int child) {
    if (!r || !r->isGroup) return r;
    return child >= 0 && std::size_t(child) < r->members.size() ? r->members[std::size_t(child)] : nullptr;
  }
  // Drops cached contacts of pairs that may no longer collide, so stale contact points neither
  // push bodies nor keep triggers occupied.
  void cleanPairs(const Record* onlyWith);
  void scanTriggers();
  void exitAllOf(const Record& r);

  std::optional<SweepHit> sweep(const btConvexShape& shape, const btTransform& from, glm::vec3 direction,
                                float maxDistance, const QueryFilter& filter) const;

  static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btOverlapFilterCallback> pairFilter;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;

  std::map<std::pair<std::uint64_t, int>, std::unique_ptr<Record>> groups;  // by key and layer
  std::vector<Record*> dirtyGroups;

  std::unordered_set<std::uint64_t> ignoredPairs;
  std::uint32_t layerMatrix[kLayerCount];

  // (trigger index << 32 | other index) of the overlaps seen at the end of the last fixed step.
  std::set<std::uint64_t> overlaps;
  std::vector<TriggerEvent> events;

  double fixedStep = 0.02;
  double accumulator = 0.0;
  int maxSubsteps = 8;
};

}  // namespace gw::physics
