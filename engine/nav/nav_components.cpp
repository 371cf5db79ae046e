/*
 * Connects scene components to the navigation service registered on their World. Geometry appends
 * its triangles in world space to a soup for the bake, while agents and obstacles hand themselves
 * to the service when enabled and withdraw when disabled. An agent's calls turn on id_: while it
 * is null, queries answer defaults or the kept destination, and once it is set they go to NavWorld
 * under that id. The service is looked up on each call, so without one the methods do nothing or
 * answer a neutral value.
 */
#include "engine/nav/nav_components.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_service.h"

namespace gw::nav {

namespace {

// Once per process: a missing install is a set-up mistake, not news every frame.
NavService* findService(const Component& c) {
  NavService* s = c.world().service<NavService>();
  // Agents and obstacles share this one log key, so only the first component to find no service is
  // named.
  if (!s)
    logOnce("nav.noService", "nav: " + c.type().name + " on \"" + c.object().name() +
                                 "\" found no navigation service (installNavigation was not called)");
  return s;
}

}  // namespace

// --- NavGeometry ------------------------------------------------------------------------------

void NavGeometry::addTo(TriangleSoup& soup) const {
  const glm::mat4 m = object().transform().localToWorld();
  // Must be read before anything is appended: a component's indices count from its own first
  // vertex. With 8 vertices already in the soup, local index 3 becomes 11.
  const auto base = static_cast<std::uint32_t>(soup.vertices.size());
  if (shape == Shape::Box) {
    // The corners of TriangleSoup::addBox, each through the object's full transform.
    TriangleSoup box;
    // Built axis-aligned in object space in a soup of its own, so that the matrix below can rotate
    // and scale the corners. Center 0 and size 1 give corners from -0.5 to 0.5.
    box.addBox(center - size * 0.5f, center + size * 0.5f);
    for (const glm::vec3& v : box.vertices) soup.vertices.emplace_back(m * glm::vec4(v, 1.0f));
    for (std::uint32_t i : box.indices) soup.indices.push_back(base + i);
    return;
  }
  // This check and the index check both finish before the first append, so a rejected list leaves
  // the soup as it was.
  if (indices.size() % 3 != 0) {
    logLine("nav: NavGeometry on \"" + object().name() +
            "\" skipped, its index count is not a multiple of three");
    return;
  }
  for (std::uint32_t i : indices) {
    // An index equal to the count is already too large: with 4 vertices the highest allowed is 3.
    if (i >= vertices.size()) {
      logLine("nav: NavGeometry on \"" + object().name() + "\" skipped, an index is past its vertex list");
      return;
    }
  }
  for (const glm::vec3& v : vertices) soup.vertices.emplace_back(m * glm::vec4(v, 1.0f));
  for (std::uint32_t i : indices) soup.indices.push_back(base + i);
}

void NavGeometry::bind(Binder<NavGeometry>& b) {
  b.field("shape", &NavGeometry::shape);
  b.field("center", &NavGeometry::center);
  b.field("size", &NavGeometry::size);
  b.field("vertices", &NavGeometry::vertices);
  b.field("indices", &NavGeometry::indices);
}

// --- NavMeshAgent -----------------------------------------------------------------------------

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      avoidance(o.avoidance),
      updateRotation(o.updateRotation),
      isStopped(o.isStopped) {}

// Logs when no service exists. onEnable comes through here; the other methods ask the World
// directly and stay quiet.
NavService* NavMeshAgent::service() const { return findService(*this); }

// A snapshot of the settings the crowd takes as one block; updateRotation and isStopped are not
// part of it.
AgentParams NavMeshAgent::params() const {
  AgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.angularSpeed = angularSpeed;
  p.stoppingDistance = stoppingDistance;
  p.avoidance = avoidance;
  return p;
}

void NavMeshAgent::onEnable() {
  if (NavService* s = service()) s->enableAgent(*this);
}

void NavMeshAgent::onDisable() {
  // Called while id_ still holds the crowd id; clearing it first would hand the service an agent
  // with a null id.
  if (NavService* s = world().service<NavService>()) s->disableAgent(*this);
  id_ = {};
  hasPending_ = false;
}

bool NavMeshAgent::setDestination(const glm::vec3& destination) {
  NavService* s = world().service<NavService>();
  if (!s) return false;
  if (id_.isNull()) {
    // Created this frame: its onEnable has not run yet, so the crowd will hear of it then.
    if (!live() && isActiveAndEnabled() && !object().destroying()) {
      // Only one destination is kept, so a later call in the same frame replaces it. The true
      // returned here means "kept", not that anything walkable is near it.
      hasPending_ = true;
      pending_ = destination;
      return true;
    }
    return false;
  }
  return s->navWorld().setDestination(id_, destination);
}

void NavMeshAgent::setStopped(bool stopped) {
  // The field is set even without a service or a crowd id, so the wish outlasts the early return
  // below.
  isStopped = stopped;
  NavService* s = world().service<NavService>();
  if (!s || id_.isNull()) return;
  if (stopped)
    s->navWorld().stop(id_);
  else
    s->navWorld().resume(id_);
  // Reached only after the crowd was told, so this holds what the crowd has, while isStopped holds
  // what was asked.
  appliedStopped_ = stopped;
}

void NavMeshAgent::resetPath() {
  // Also drops a destination kept from before joining; otherwise it would still be asked later.
  hasPending_ = false;
  if (NavService* s = world().service<NavService>(); s && !id_.isNull()) s->navWorld().resetPath(id_);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
  NavService* s = world().service<NavService>();
  if (!s || !live()) return false;
  // A live agent without a crowd id gets its chance to join here, at the requested position.
  if (id_.isNull()) return s->joinAgent(*this, position, false);
  if (!s->navWorld().warp(id_, position)) return false;
  // Read back from the crowd, because the agent lands on the nearest mesh point, which may differ
  // from the one requested.
  object().transform().setPosition(s->navWorld().position(id_));
  return true;
}

// Folds "no crowd id" and "no service" into one null, so each query below needs a single test
// before using id_.
const NavWorld* NavMeshAgent::joined() const {
  const NavService* s = id_.isNull() ? nullptr : world().service<NavService>();
  return s ? &s->navWorld() : nullptr;
}

bool NavMeshAgent::hasPath() const {
  const NavWorld* n = joined();
  return n && n->hasPath(id_);
}
bool NavMeshAgent::pathPending() const {
  const NavWorld* n = joined();
  return hasPending_ || (n && n->pathPending(id_));
}
PathStatus NavMeshAgent::pathStatus() const {
  // Tested before the crowd: an agent that has not joined would otherwise answer None although a
  // destination is waiting.
  if (hasPending_) return PathStatus::Pending;
  const NavWorld* n = joined();
  return n ? n->pathStatus(id_) : PathStatus::None;
}
// Answers 0 outside the crowd too, so 0 alone does not prove arrival.
float NavMeshAgent::remainingDistance() const {
  const NavWorld* n = joined();
  return n ? n->remainingDistance(id_) : 0.0f;
}
bool NavMeshAgent::isOnNavMesh() const {
  const NavWorld* n = joined();
  return n && n->isOnNavMesh(id_);
}
glm::vec3 NavMeshAgent::velocity() const {
  const NavWorld* n = joined();
  return n ? n->velocity(id_) : glm::vec3(0.0f);
}
glm::vec3 NavMeshAgent::destination() const {
  if (hasPending_) return pending_;
  const NavWorld* n = joined();
  return n ? n->destination(id_) : glm::vec3(0.0f);
}

void NavMeshAgent::bind(Binder<NavMeshAgent>& b) {
  b.field("speed", &NavMeshAgent::speed);
  b.field("acceleration", &NavMeshAgent::acceleration);
  b.field("angularSpeed", &NavMeshAgent::angularSpeed);
  b.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  b.field("radius", &NavMeshAgent::radius);
  b.field("height", &NavMeshAgent::height);
  b.field("avoidance", &NavMeshAgent::avoidance);
  b.field("updateRotation", &NavMeshAgent::updateRotation);
  b.field("isStopped", &NavMeshAgent::isStopped);
  b.op("stop", &NavMeshAgent::stop);
  b.op("resume", &NavMeshAgent::resume);
  b.op("resetPath", &NavMeshAgent::resetPath);
}

// --- NavMeshObstacle --------------------------------------------------------------------------

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& o)
    : Behaviour(o),
      shape(o.shape),
      center(o.center),
      size(o.size),
      radius(o.radius),
      height(o.height),
      carving(o.carving),
      moveThreshold(o.moveThreshold) {}

NavService* NavMeshObstacle::service() const { return findService(*this); }

void NavMeshObstacle::onEnable() {
  if (NavService* s = service()) s->enableObstacle(*this);
}

// Looks the service up without logging, so disabling in a World that has none stays silent.
void NavMeshObstacle::onDisable() {
  if (NavService* s = world().service<NavService>()) s->disableObstacle(*this);
}

void NavMeshObstacle::bind(Binder<NavMeshObstacle>& b) {
  b.field("shape", &NavMeshObstacle::shape);
  b.field("center", &NavMeshObstacle::center);
  b.field("size", &NavMeshObstacle::size);
  b.field("radius", &NavMeshObstacle::radius);
  b.field("height", &NavMeshObstacle::height);
  b.field("carving", &NavMeshObstacle::carving);
  b.field("moveThreshold", &NavMeshObstacle::moveThreshold);
}

}  // namespace gw::nav
