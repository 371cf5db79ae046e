/*
 * Keeps scene components and the NavWorld in step. Agents and obstacles enrol in weak-handle lists
 * and get an id from the current world; step() then pushes their changes in before the crowd
 * update and writes positions and yaw back after it. An agent may stay listed with a null id while
 * it waits for a mesh, and a successful rebake() lets it try again. Ids belong to one NavWorld, so
 * replacing that world clears them and places the obstacles anew.
 */
#include "engine/nav/nav_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_components.h"

namespace gw::nav {

namespace {

bool sameParams(const AgentParams& a, const AgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.speed == b.speed &&
         a.acceleration == b.acceleration && a.angularSpeed == b.angularSpeed &&
         a.stoppingDistance == b.stoppingDistance && a.avoidance == b.avoidance &&
         a.separationWeight == b.separationWeight;
}

std::string where(const glm::vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

// Heading of an object about +Y in radians, from where its local +X points.
float objectYaw(const Transform& t) {
  // Turning by an angle a about +Y takes +X to (cos a, 0, -sin a), so atan2(-z, x) gives a back: a
  // quarter turn puts +X at (0, 0, -1) and yields pi/2.
  const glm::vec3 r = t.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(-r.z, r.x);
}

}  // namespace

// The lists are swap-removed; each member keeps its index so leaving costs O(1) with 1,000 agents.
template <class T>
void NavService::enlist(std::vector<Ref<Component>>& list, T& c) {
  if (c.listed_) return;
  c.listed_ = true;
  c.slot_ = list.size();
  list.push_back(Ref<Component>(&c));
}

template <class T>
void NavService::unlist(std::vector<Ref<Component>>& list, T& c) {
  if (!c.listed_) return;
  c.listed_ = false;
  const std::size_t i = c.slot_;
  if (i >= list.size() || list[i].get() != &c) return;
  if (i + 1 != list.size()) {
    list[i] = list.back();
    // The last member has moved into the gap: with five listed and index 1 leaving, the one from
    // index 4 now sits at 1 and must know it for its own unlist().
    if (auto* moved = static_cast<T*>(list[i].get())) moved->slot_ = i;
  }
  list.pop_back();
}

NavService::NavService(World& world, const CrowdSettings& crowd)
    : world_(world), crowd_(crowd), nav_(std::make_unique<NavWorld>(crowd)) {}

NavService::~NavService() = default;

bool NavService::setCrowdSettings(const CrowdSettings& crowd) {
  if (nav_->mesh().hasMesh() || nav_->agentCount() > 0) {
    logLine("nav: crowd settings kept, a mesh is baked or agents have joined already");
    return false;
  }
  crowd_ = crowd;
  replaceWorld();
  return true;
}

void NavService::addGeometryProvider(GeometryProvider provider) {
  if (provider) providers_.push_back(std::move(provider));
}

TriangleSoup NavService::gatherGeometry() const {
  TriangleSoup soup;
  for (NavGeometry* g : world_.findObjectsOfType<NavGeometry>())
    if (!g->object().destroying()) g->addTo(soup);
  for (const GeometryProvider& p : providers_) p(world_, soup);
  return soup;
}

BakeStatus NavService::rebake() {
  const TriangleSoup soup = gatherGeometry();
  if (soup.indices.empty()) {
    // A scene without navigation (the menu): no mesh, and no log line for it.
    if (nav_->mesh().hasMesh()) replaceWorld();
    return BakeStatus::EmptyGeometry;
  }
  const BakeStatus status = nav_->bake(soup, bake_);
  if (status != BakeStatus::Ok) return status;
  // Agents already in the crowd were re-homed by the bake; the others try again here.
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    auto* a = static_cast<NavMeshAgent*>(agents_[i].get());
    // Only null ids join here; joining an agent twice would leave its first crowd agent without an
    // owner. Being off the mesh is not logged on this retry.
    if (a && a->id_.isNull()) joinAgent(*a, a->object().transform().position(), false);
  }
  return status;
}

void NavService::replaceWorld() {
  nav_ = std::make_unique<NavWorld>(crowd_);
  for (auto& r : agents_)
    if (auto* a = static_cast<NavMeshAgent*>(r.get())) a->id_ = {};
  // Obstacles may stand before a bake: they are cut when the next mesh is made.
  for (auto& r : obstacles_) {
    if (auto* o = static_cast<NavMeshObstacle*>(r.get())) {
      // Cleared first, or placeObstacle() would ask the new mesh to remove an id issued by the old
      // one.
      o->id_ = {};
      placeObstacle(*o);
    }
  }
}

// --- Agents -----------------------------------------------------------------------------------

void NavService::enableAgent(NavMeshAgent& agent) {
  enlist(agents_, agent);
  joinAgent(agent, agent.object().transform().position(), true);
}

void NavService::disableAgent(NavMeshAgent& agent) {
  if (!agent.id_.isNull()) nav_->removeAgent(agent.id_);
  agent.id_ = {};
  unlist(agents_, agent);
}

// Gives the agent a crowd id at `at`, then replays what the component holds: the stop state and a
// waiting destination. The transform moves to the snapped position. Returns false with the id
// untouched when the crowd does not take the agent.
bool NavService::joinAgent(NavMeshAgent& agent, const glm::vec3& at, bool logOffMesh) {
  const AgentParams params = agent.params();
  const AddAgentResult added = nav_->addAgent(at, params);
  const bool hadPending = agent.hasPending_;
  // Without a mesh yet the destination waits for the bake; otherwise it is asked now or never.
  if (added.status != AddAgentStatus::NoMesh) agent.hasPending_ = false;
  if (!added.ok()) {
    if (added.status == AddAgentStatus::OffMesh && logOffMesh)
      logLine("nav: agent \"" + agent.object().name() + "\" is off the navigation mesh at " + where(at));
    return false;
  }
  agent.id_ = added.id;
  agent.applied_ = params;
  agent.appliedStopped_ = agent.isStopped;
  // A stopped agent can still be given its destination below: stop() zeroes the speed and leaves
  // the target alone.
  if (agent.isStopped) nav_->stop(added.id);
  if (hadPending) nav_->setDestination(added.id, agent.pending_);
  agent.object().transform().setPosition(nav_->position(added.id));
  return true;
}

void NavService::syncAgent(NavMeshAgent& a) {
  if (a.isStopped != a.appliedStopped_) {
    if (a.isStopped)
      nav_->stop(a.id_);
    else
      nav_->resume(a.id_);
    a.appliedStopped_ = a.isStopped;
  }
  const AgentParams p = a.params();
  if (sameParams(p, a.applied_)) return;
  if (!nav_->setParams(a.id_, p))
    logLine("nav: agent \"" + a.object().name() +
            "\" kept its previous settings, the new ones are out of range");
  a.applied_ = p;  // either way: one line per change, not one per frame
}

// --- Obstacles --------------------------------------------------------------------------------

void NavService::enableObstacle(NavMeshObstacle& obstacle) {
  enlist(obstacles_, obstacle);
  placeObstacle(obstacle);
}

void NavService::disableObstacle(NavMeshObstacle& obstacle) {
  if (!obstacle.id_.isNull()) nav_->mesh().removeObstacle(obstacle.id_);
  obstacle.id_ = {};
  unlist(obstacles_, obstacle);
}

void NavService::placeObstacle(NavMeshObstacle& o) {
  NavMesh& mesh = nav_->mesh();
  // Obstacles are not moved in place: the old cut is removed and a new one added, both taking
  // effect at the next applyObstacleChanges().
  if (!o.id_.isNull()) mesh.removeObstacle(o.id_);
  o.id_ = {};
  if (!o.carving) return;
  const Transform& t = o.object().transform();
  // A mirrored axis has a negative scale, and the absolute value keeps the extents positive. Size
  // 2 at scale -3 gives a half extent of 2 * 3 * 0.5 = 3.
  const glm::vec3 scale = glm::abs(t.lossyScale());
  const glm::vec3 center = t.transformPoint(o.center);
  const float yaw = objectYaw(t);
  if (o.shape == NavMeshObstacle::Shape::Box) {
    o.id_ = mesh.addBoxObstacle(center, o.size * scale * 0.5f, yaw);
  } else {
    const float r = o.radius * std::max(scale.x, scale.z);
    const float h = o.height * scale.y;
    // The component's centre is the middle of the cylinder, while the mesh wants its base: height
    // 2 at scale 1.5 gives h = 3, so the base lies 1.5 below.
    o.id_ = mesh.addCylinderObstacle(center - glm::vec3(0.0f, h * 0.5f, 0.0f), r, h);
  }
  o.placedAt_ = center;
  o.placedYaw_ = yaw;
}

void NavService::syncObstacle(NavMeshObstacle& o) {
  // True when carving was switched either way, and also while a carving obstacle holds no id, so a
  // failed placement is tried again on the next step.
  if (o.carving != !o.id_.isNull()) {
    placeObstacle(o);
    return;
  }
  if (!o.carving) return;
  const Transform& t = o.object().transform();
  const glm::vec3 center = t.transformPoint(o.center);
  // remainder() takes the short way round: from 179 to -179 degrees counts as 2, not 358.
  const float turned = std::fabs(std::remainder(objectYaw(t) - o.placedYaw_, glm::two_pi<float>()));
  const bool turns = o.shape == NavMeshObstacle::Shape::Box;  // a cylinder looks the same
  // Measured from the last placement, so slow drift adds up until it passes the threshold, which
  // is read as metres for the move and as radians for the turn.
  if (glm::length(center - o.placedAt_) > o.moveThreshold || (turns && turned > o.moveThreshold))
    placeObstacle(o);
}

// --- Frame ------------------------------------------------------------------------------------

void NavService::step(float dt) {
  for (std::size_t i = 0; i < obstacles_.size(); ++i)
    if (auto* o = static_cast<NavMeshObstacle*>(obstacles_[i].get())) syncObstacle(*o);
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    auto* a = static_cast<NavMeshAgent*>(agents_[i].get());
    if (a && !a->id_.isNull()) syncAgent(*a);
  }

  nav_->update(dt);

  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    auto* a = static_cast<NavMeshAgent*>(agents_[i].get());
    if (!a || a->id_.isNull()) continue;
    Transform& t = a->object().transform();
    t.setPosition(nav_->position(a->id_));
    // Yaw 0 faces +Z; an object faces its -Z, hence the half turn.
    if (a->updateRotation) t.setRotation(glm::angleAxis(nav_->yaw(a->id_) + glm::pi<float>(), up));
  }
}

// --- Install ----------------------------------------------------------------------------------

NavService& installNavigation(World& world, const CrowdSettings& crowd) {
  NavService* s = world.service<NavService>();
  if (!s) s = &world.setService(std::make_unique<NavService>(world, crowd));
  // The flag guards the hooks, not the service's existence: a service set on the world by other
  // code still gets them once. `crowd` is ignored when a service already exists.
  if (s->installed_) return *s;
  s->installed_ = true;
  world.onSceneLoaded.push_back([](World& w, const std::string&) {
    if (auto* n = w.service<NavService>()) n->rebake();
  });
  world.addSystem(Phase::Late, "navigation", [](World& w, float dt) {
    if (auto* n = w.service<NavService>()) n->step(dt);
  });
  return *s;
}

}  // namespace gw::nav
