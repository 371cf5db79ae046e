// NavWorld: generation-checked agent slots over a DetourCrowd. The crowd index of an agent is
// private to this file and may change (warp, re-enable, re-bake); the AgentId never does.
#include "engine/nav/nav_world.h"

#include <cmath>

#include <recastnavigation/DetourCrowd.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/core/slot_alloc.h"
#include "engine/nav/nav_mesh_impl.h"

namespace gw::nav {

namespace {

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Everything kept about an agent apart from the crowd's own copy. Target, stop state and
// parameters stay here while the agent is out of the crowd, so that a re-bake, warp or re-enable
// can restore them.
struct AgentSlot {
  std::uint32_t generation = 0;
  bool used = false;
  bool enabled = true;
  bool stopped = false;
  bool braking = false;  // inside the stopping distance
  bool hasTarget = false;
  int crowdIndex = -1;       // -1 while disabled or off the mesh
  glm::vec3 target{0.0f};    // as asked
  glm::vec3 snapped{0.0f};   // as put on the mesh
  glm::vec3 position{0.0f};  // kept while out of the crowd
  float yaw = 0.0f;
  AgentParams params;
};

// A NaN fails its comparison and is refused too. The upper radius bound matters because the
// crowd's neighbour grid is sized from maxAgentRadius when it is created.
bool validParams(const AgentParams& p, const CrowdSettings& c) {
  return p.radius > 0.0f && p.radius <= c.maxAgentRadius && p.height > 0.0f && p.speed >= 0.0f &&
         p.acceleration >= 0.0f && p.angularSpeed >= 0.0f && p.stoppingDistance >= 0.0f &&
         p.separationWeight >= 0.0f;
}

glm::vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct NavWorld::Impl {
  CrowdSettings settings;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  std::vector<AgentSlot> slots = std::vector<AgentSlot>(1);  // index 0 never names an agent
  std::vector<std::uint32_t> freeSlots;
  int count = 0;

  // Null for an empty, removed or reused id. The pointer goes into `slots`, so it must not be kept
  // across an addAgent(), which may grow the vector.
  AgentSlot* slot(AgentId id) {
    if (id.isNull() || id.index >= slots.size()) return nullptr;
    AgentSlot& s = slots[id.index];
    return s.used && s.generation == id.generation ? &s : nullptr;
  }
  const dtCrowdAgent* agent(const AgentSlot& s) const {
    return s.crowdIndex >= 0 ? crowd->getAgent(s.crowdIndex) : nullptr;
  }

  // A path still being planned does not count, while a partial one does. update() brakes only
  // while this holds.
  bool hasPath(const AgentSlot& s) const {
    const dtCrowdAgent* a = s.hasTarget ? agent(s) : nullptr;
    return a && a->state == DT_CROWDAGENT_STATE_WALKING && a->targetState == DT_CROWDAGENT_TARGET_VALID;
  }

  // Sums the steering corners, of which the crowd keeps only the next few. With corners 3 m and
  // then 5 m on and the target 10 m beyond the last, it answers 18, a lower bound since the final
  // stretch is taken as a straight line.
  float remaining(const AgentSlot& s) const {
    const dtCrowdAgent* a = s.hasTarget ? agent(s) : nullptr;
    if (!a) return 0.0f;
    const glm::vec3 pos = toVec(a->npos);
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(pos, toVec(a->targetPos));
    float d = 0.0f;
    glm::vec3 from = pos;
    for (int i = 0; i < a->ncorners; ++i) {
      const glm::vec3 c = toVec(&a->cornerVerts[i * 3]);
      d += glm::distance(from, c);
      from = c;
    }
    // Without this flag the corner list was cut short of the path's end, and the stretch left over
    // has to be added.
    const bool seesEnd = a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!seesEnd && a->ncorners > 0) d += glm::distance(from, toVec(a->corridor.getTarget()));
    return d;
  }

  dtCrowdAgentParams crowdParams(const AgentSlot& s) const {
    const AgentParams& p = s.params;
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    // Stopping and braking are both a top speed of zero, which leaves target and corridor in
    // place, so the agent can go on without being given its destination again.
    c.maxSpeed = s.stopped || s.braking ? 0.0f : p.speed;
    c.collisionQueryRange = p.radius * 12.0f;
    c.pathOptimizationRange = p.radius * 30.0f;
    c.separationWeight = p.separationWeight;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.separationWeight > 0.0f) c.updateFlags |= DT_CROWD_SEPARATION;
    if (p.avoidance != AvoidanceQuality::None) {
      c.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
      // None has no preset, so the presets start at Low: Low (1) uses index 0 and High (4) index
      // 3, in the order createCrowd() fills them.
      c.obstacleAvoidanceType = static_cast<unsigned char>(int(p.avoidance) - 1);
    }
    c.queryFilterType = 0;
    return c;
  }

  void pushParams(const AgentSlot& s) {
    if (s.crowdIndex < 0) return;
    const dtCrowdAgentParams c = crowdParams(s);
    crowd->updateAgentParameters(s.crowdIndex, &c);
  }

  // Needs a baked mesh and replaces any earlier crowd, so no slot may still hold an index into
  // that one. After a failure the crowd is null and enterCrowd() answers NoMesh.
  bool createCrowd(dtNavMesh* mesh) {
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh)) {
      crowd.reset();
      logLine("nav: the crowd did not initialise");
      return false;
    }
    crowd->getEditableFilter(0)->setIncludeFlags(kPolyWalk);
    // One struct is changed step by step, so each preset inherits from the one before. As
    // divisions, rings and depth: Low 5/2/1, Medium 5/2/2, Good 7/2/3, High 7/3/3. Reordering
    // these lines changes the presets.
    dtObstacleAvoidanceParams base = *crowd->getObstacleAvoidanceParams(0);
    base.velBias = 0.4f;
    base.adaptiveDivs = 5;
    base.adaptiveRings = 2;
    base.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &base);  // Low
    base.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(1, &base);  // Medium
    base.adaptiveDivs = 7;
    base.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(2, &base);  // Good
    base.adaptiveRings = 3;
    crowd->setObstacleAvoidanceParams(3, &base);  // High
    return true;
  }

  // Snaps the target to the mesh and hands it to the crowd.
  bool requestTarget(AgentSlot& s, const NavMesh::Impl& mesh) {
    glm::vec3 snappedPos;
    const dtPolyRef ref = mesh.nearestPoly(s.target, settings.destinationExtents, &snappedPos);
    if (!ref) return false;
    s.snapped = snappedPos;
    return crowd->requestMoveTarget(s.crowdIndex, ref, &snappedPos.x);
  }

  // Puts the slot's position on the mesh and adds the agent there, then asks again for a target it
  // still has. The checks come first, so a refusal leaves the slot as it was.
  AddAgentStatus enterCrowd(AgentSlot& s, const NavMesh::Impl& mesh) {
    if (!crowd) return AddAgentStatus::NoMesh;
    glm::vec3 onMesh;
    if (!mesh.nearestPoly(s.position, settings.placementExtents, &onMesh)) return AddAgentStatus::OffMesh;
    const dtCrowdAgentParams c = crowdParams(s);
    const int idx = crowd->addAgent(&onMesh.x, &c);
    if (idx < 0) return AddAgentStatus::CrowdFull;
    s.crowdIndex = idx;
    s.position = onMesh;
    if (s.hasTarget && !requestTarget(s, mesh)) s.hasTarget = false;
    return AddAgentStatus::Ok;
  }

  void leaveCrowd(AgentSlot& s) {
    if (s.crowdIndex < 0) return;
    // Read before removeAgent(), as the crowd's entry is given up there and the slot becomes the
    // only record of where the agent stood.
    s.position = toVec(crowd->getAgent(s.crowdIndex)->npos);
    crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
  }
};

NavWorld::NavWorld(const CrowdSettings& crowd) : impl_(std::make_unique<Impl>()) {
  impl_->settings = crowd;
  if (impl_->settings.maxAgents < 1) impl_->settings.maxAgents = 1;
}

NavWorld::~NavWorld() = default;

BakeStatus NavWorld::bake(const TriangleSoup& geometry, const BakeSettings& settings) {
  Impl& w = *impl_;
  const BakeStatus status = mesh_.bake(geometry, settings);
  if (status != BakeStatus::Ok) return status;
  // The old crowd's agents hold references into the old mesh; keep only where they stood.
  for (AgentSlot& s : w.slots) {
    // Must run before createCrowd(), which frees the old crowd these indices point into.
    if (s.crowdIndex >= 0) s.position = toVec(w.crowd->getAgent(s.crowdIndex)->npos);
    s.crowdIndex = -1;
    s.braking = false;
  }
  if (!w.createCrowd(mesh_.impl().mesh.get())) return BakeStatus::Failed;
  int lost = 0;
  // Lost agents keep their slot and id with no crowd index, so a later bake tries them again from
  // the same position.
  for (AgentSlot& s : w.slots)
    if (s.used && s.enabled && w.enterCrowd(s, mesh_.impl()) != AddAgentStatus::Ok) ++lost;
  if (lost > 0) logLine("nav: " + std::to_string(lost) + " agent(s) stood off the re-baked mesh");
  return BakeStatus::Ok;
}

void NavWorld::update(float dt) {
  // Comes before the dt check, so obstacles still cut while time stands still.
  mesh_.applyObstacleChanges();
  Impl& w = *impl_;
  if (!w.crowd || !(dt > 0.0f)) return;

  for (AgentSlot& s : w.slots) {
    if (s.crowdIndex < 0 || s.params.stoppingDistance <= 0.0f) continue;
    // Judged on the corners of the previous crowd update. With a stopping distance of 1.5, having
    // 1.4 m left sets the brake, and being pushed back to 1.6 m releases it.
    const bool brake = w.hasPath(s) && w.remaining(s) <= s.params.stoppingDistance;
    if (brake != s.braking) {
      s.braking = brake;
      w.pushParams(s);
    }
  }

  w.crowd->update(dt, nullptr);

  for (AgentSlot& s : w.slots) {
    if (s.crowdIndex < 0) continue;
    const float* v = w.crowd->getAgent(s.crowdIndex)->vel;
    // Below 0.1 m/s (0.01 when squared) the direction says little, so the agent keeps its heading.
    if (v[0] * v[0] + v[2] * v[2] < 0.01f) continue;
    const float want = std::atan2(v[0], v[2]);
    // Picks the shorter turn: from yaw -3.0 to 3.0 the raw 6.0 becomes about -0.28. The step then
    // caps it, at 360 degrees/s and a dt of 1/60 to 6 degrees.
    float diff = std::remainder(want - s.yaw, glm::two_pi<float>());
    const float step = glm::radians(s.params.angularSpeed) * dt;
    if (std::fabs(diff) > step) diff = diff > 0.0f ? step : -step;
    s.yaw = std::remainder(s.yaw + diff, glm::two_pi<float>());
  }
}

AddAgentResult NavWorld::addAgent(const glm::vec3& position, const AgentParams& params) {
  Impl& w = *impl_;
  AddAgentResult result;
  if (!validParams(params, w.settings)) {
    logLine("nav: agent not added, its parameters are out of range");
    result.status = AddAgentStatus::BadParams;
    return result;
  }
  // The crowd is entered with a temporary slot, so a refusal takes no slot and changes no
  // generation.
  AgentSlot probe;
  probe.position = position;
  probe.params = params;
  result.status = w.enterCrowd(probe, mesh_.impl());
  if (result.status == AddAgentStatus::CrowdFull) logLine("nav: agent not added, the crowd is full");
  if (result.status != AddAgentStatus::Ok) return result;

  const std::uint32_t index = acquireSlot(w.slots, w.freeSlots);
  AgentSlot& s = w.slots[index];
  probe.generation = s.generation;
  probe.used = true;
  s = probe;
  ++w.count;
  result.id = {index, s.generation};
  return result;
}

bool NavWorld::removeAgent(AgentId id) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  impl_->leaveCrowd(*s);
  // The generation has to outlive the reset, or a reused slot could match an id handed out
  // earlier.
  const std::uint32_t generation = s->generation;
  *s = AgentSlot{};
  s->generation = generation;  // the next agent here gets the one after it
  impl_->freeSlots.push_back(id.index);
  --impl_->count;
  return true;
}

bool NavWorld::isValid(AgentId id) const { return impl_->slot(id) != nullptr; }
int NavWorld::agentCount() const { return impl_->count; }

bool NavWorld::setDestination(AgentId id, const glm::vec3& destination) {
  AgentSlot* s = impl_->slot(id);
  if (!s || s->crowdIndex < 0) return false;
  s->target = destination;
  s->hasTarget = impl_->requestTarget(*s, mesh_.impl());
  // The brake belonged to the old destination; lifting it lets the agent move off at once, and
  // update() measures the new path.
  if (s->braking) {
    s->braking = false;
    impl_->pushParams(*s);
  }
  return s->hasTarget;
}

bool NavWorld::resetPath(AgentId id) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  // Cleared in the slot too, so that entering the crowd again does not ask for the old target.
  s->hasTarget = false;
  if (s->crowdIndex >= 0) impl_->crowd->resetMoveTarget(s->crowdIndex);
  return true;
}

bool NavWorld::stop(AgentId id) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  s->stopped = true;
  impl_->pushParams(*s);
  return true;
}

bool NavWorld::resume(AgentId id) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  s->stopped = false;
  impl_->pushParams(*s);
  return true;
}

bool NavWorld::isStopped(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s && s->stopped;
}

bool NavWorld::setEnabled(AgentId id, bool enabled) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  if (s->enabled == enabled) return true;
  // Set before entering and kept on failure, so the next bake still tries to place the agent.
  s->enabled = enabled;
  if (!enabled) {
    impl_->leaveCrowd(*s);
    return true;
  }
  return impl_->enterCrowd(*s, mesh_.impl()) == AddAgentStatus::Ok;
}

bool NavWorld::isEnabled(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s && s->enabled;
}

bool NavWorld::warp(AgentId id, const glm::vec3& position) {
  AgentSlot* s = impl_->slot(id);
  if (!s) return false;
  glm::vec3 onMesh;
  if (!mesh_.impl().nearestPoly(position, impl_->settings.placementExtents, &onMesh)) return false;
  // The crowd has no teleport: leaving and entering again resets the corridor at the new spot.
  impl_->leaveCrowd(*s);
  // Has to follow leaveCrowd(), which writes the old position into the same field. A target
  // survives the warp and is requested again from the new spot.
  s->position = onMesh;
  s->braking = false;
  if (s->enabled) return impl_->enterCrowd(*s, mesh_.impl()) == AddAgentStatus::Ok;
  return true;
}

bool NavWorld::setParams(AgentId id, const AgentParams& params) {
  AgentSlot* s = impl_->slot(id);
  if (!s || !validParams(params, impl_->settings)) return false;
  s->params = params;
  impl_->pushParams(*s);
  return true;
}

AgentParams NavWorld::params(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s ? s->params : AgentParams{};
}

// The single-value setters edit a copy and go through setParams(), so the full range check
// applies. For a bad id params() answers defaults, and setParams() then refuses the id.
bool NavWorld::setSpeed(AgentId id, float speed) {
  AgentParams p = params(id);
  p.speed = speed;
  return setParams(id, p);
}

bool NavWorld::setAcceleration(AgentId id, float acceleration) {
  AgentParams p = params(id);
  p.acceleration = acceleration;
  return setParams(id, p);
}

bool NavWorld::setAngularSpeed(AgentId id, float degreesPerSecond) {
  AgentParams p = params(id);
  p.angularSpeed = degreesPerSecond;
  return setParams(id, p);
}

bool NavWorld::setStoppingDistance(AgentId id, float distance) {
  AgentParams p = params(id);
  p.stoppingDistance = distance;
  return setParams(id, p);
}

glm::vec3 NavWorld::position(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  if (!s) return glm::vec3(0.0f);
  // While the agent is in the crowd, the crowd's position is the current one; the slot's copy is
  // only refreshed on entering or leaving.
  const dtCrowdAgent* a = impl_->agent(*s);
  return a ? toVec(a->npos) : s->position;
}

glm::vec3 NavWorld::velocity(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  const dtCrowdAgent* a = s ? impl_->agent(*s) : nullptr;
  return a ? toVec(a->vel) : glm::vec3(0.0f);
}

float NavWorld::yaw(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s ? s->yaw : 0.0f;
}

// Answers the snapped point, not the one asked for. The origin also stands for no destination.
glm::vec3 NavWorld::destination(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s && s->hasTarget ? s->snapped : glm::vec3(0.0f);
}

bool NavWorld::hasPath(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s && impl_->hasPath(*s);
}

bool NavWorld::pathPending(AgentId id) const { return pathStatus(id) == PathStatus::Pending; }

PathStatus NavWorld::pathStatus(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  const dtCrowdAgent* a = s && s->hasTarget ? impl_->agent(*s) : nullptr;
  if (!a) return PathStatus::None;
  switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
      return a->partial ? PathStatus::Partial : PathStatus::Complete;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      return PathStatus::Pending;
    case DT_CROWDAGENT_TARGET_FAILED:
      return PathStatus::Invalid;
    default:
      return PathStatus::None;
  }
}

float NavWorld::remainingDistance(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  return s ? impl_->remaining(*s) : 0.0f;
}

bool NavWorld::isOnNavMesh(AgentId id) const {
  const AgentSlot* s = impl_->slot(id);
  const dtCrowdAgent* a = s ? impl_->agent(*s) : nullptr;
  // An agent can be in the crowd and still be invalid, when Detour finds no polygon under or near
  // it after the mesh changed.
  return a && a->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace gw::nav
