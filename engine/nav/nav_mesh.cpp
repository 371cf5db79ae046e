// NavMesh queries and obstacles, and the small plain-data helpers of nav_types.h.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_impl.h"

namespace gw::nav {

// Corner i picks max or min per axis from its bits: corner 5 (binary 101) is max x, min y, max z.
// Adds 8 vertices and 36 indices after whatever the soup already holds.
void TriangleSoup::addBox(const glm::vec3& mn, const glm::vec3& mx) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 8; ++i)
    vertices.emplace_back(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
  // Outward-facing quads, as corner bit patterns (x = 1, y = 2, z = 4).
  static constexpr std::uint32_t kQuads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                                 {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  // Each quad is split along its first diagonal, keeping the winding: {0, 4, 6, 2} becomes 0 4 6
  // and 0 6 2, both facing -x.
  for (const auto& q : kQuads)
    indices.insert(indices.end(),
                   {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
}

// The corner order makes both triangles face +y as long as min is below max on both axes; swapping
// one pair would turn the floor face down.
void TriangleSoup::addFloor(float minX, float minZ, float maxX, float maxZ, float y) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.emplace_back(minX, y, minZ);
  vertices.emplace_back(minX, y, maxZ);
  vertices.emplace_back(maxX, y, maxZ);
  vertices.emplace_back(maxX, y, minZ);
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Starts at the second corner, so an empty or one-corner path has length 0.
float NavPath::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

namespace {
// Sizes the stack buffers of findPath and raycast. A route needing more polygons is cut off before
// the goal polygon and so comes out as Partial.
constexpr int kMaxPathPolys = 512;
}

// --- Impl -------------------------------------------------------------------------------------

dtPolyRef NavMesh::Impl::nearestPoly(const glm::vec3& point, const glm::vec3& halfExtents,
                                     glm::vec3* nearest) const {
  // Without a query the answer is 0, Detour's null reference. The public queries rely on this:
  // they stop on 0 before they use the query pointer themselves.
  if (!query) return 0;
  dtPolyRef ref = 0;
  float out[3];
  if (dtStatusFailed(query->findNearestPoly(&point.x, &halfExtents.x, &filter, &ref, out))) return 0;
  // Detour answers the closest point of any polygon whose bounds touch the box, which may lie
  // outside the box itself.
  if (!ref || std::fabs(out[0] - point.x) > halfExtents.x || std::fabs(out[1] - point.y) > halfExtents.y ||
      std::fabs(out[2] - point.z) > halfExtents.z)
    return 0;
  // Written only on success, so callers must test the returned reference before reading the point.
  if (nearest) *nearest = {out[0], out[1], out[2]};
  return ref;
}

// An id resolves only while its slot is in use and the generation matches, so an id kept after
// removal fails even once the slot is taken again. Index 0 is a placeholder made by the
// constructor and is never handed out.
ObstacleSlot* NavMesh::Impl::slot(ObstacleId id) {
  if (id.isNull() || id.index >= obstacles.size()) return nullptr;
  ObstacleSlot& s = obstacles[id.index];
  return s.used && s.generation == id.generation ? &s : nullptr;
}

const ObstacleSlot* NavMesh::Impl::slot(ObstacleId id) const { return const_cast<Impl*>(this)->slot(id); }

bool NavMesh::Impl::pushObstacle(ObstacleSlot& s) {
  // A non-zero ref means the obstacle is already in the tile cache, so a second push cannot add it
  // twice. Without a tile cache the slot just keeps its data.
  if (!tileCache || s.ref) return true;
  auto add = [&] {
    if (s.cylinder) return tileCache->addObstacle(&s.center.x, s.radius, s.height, &s.ref);
    return tileCache->addBoxObstacle(&s.center.x, &s.halfExtents.x, s.yaw, &s.ref);
  };
  // This only queues a request; the mesh changes when the tile cache is updated.
  dtStatus st = add();
  if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    // The request queue is full: settle what is queued and try once more.
    flushTileCache();
    st = add();
  }
  if (dtStatusFailed(st)) {
    s.ref = 0;
    logLine(dtStatusDetail(st, DT_OUT_OF_MEMORY)
                ? "nav: obstacle not placed, too many obstacles are switched on"
                : "nav: obstacle not placed, the tile cache refused it");
    return false;
  }
  // Tells applyObstacleChanges that there is work to settle.
  obstaclesDirty = true;
  return true;
}

void NavMesh::Impl::pullObstacle(ObstacleSlot& s) {
  if (!tileCache || !s.ref) return;
  dtStatus st = tileCache->removeObstacle(s.ref);
  // Removals go through the same bounded queue as additions, hence the same flush and single
  // retry.
  if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
    flushTileCache();
    st = tileCache->removeObstacle(s.ref);
  }
  if (dtStatusFailed(st)) logLine("nav: obstacle could not be switched off");
  s.ref = 0;
  obstaclesDirty = true;
}

// Runs the queued requests and tile rebuilds to the end within this call, so its cost grows with
// the number of tiles the obstacles touch.
void NavMesh::Impl::flushTileCache() {
  if (!tileCache || !mesh) return;
  // One tile is rebuilt per update; the bound only guards against a cache that never settles.
  bool upToDate = false;
  for (int i = 0; i < 4096 && !upToDate; ++i)
    if (dtStatusFailed(tileCache->update(0.0f, mesh.get(), &upToDate))) break;
  if (!upToDate) logLine("nav: obstacle changes did not settle");
}

// --- NavMesh ----------------------------------------------------------------------------------

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) { impl_->obstacles.resize(1); }
// Defined here because unique_ptr needs the complete Impl type to delete it.
NavMesh::~NavMesh() = default;

bool NavMesh::hasMesh() const { return impl_->mesh != nullptr; }
const BakeSettings& NavMesh::settings() const { return impl_->settings; }
std::uint32_t NavMesh::bakeCount() const { return impl_->bakeCount; }

int NavMesh::tileCount() const {
  const dtNavMesh* m = impl_->mesh.get();
  if (!m) return 0;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    // Unused tile slots have no header, and tiles without any walkable polygon are left out of the
    // count.
    if (t && t->header && t->header->polyCount > 0) ++n;
  }
  return n;
}

int NavMesh::polygonCount() const {
  const dtNavMesh* m = impl_->mesh.get();
  if (!m) return 0;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

NavHit NavMesh::samplePosition(const glm::vec3& point, float maxDistance) const {
  NavHit hit;
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return hit;
  glm::vec3 nearest;
  if (!impl_->nearestPoly(point, glm::vec3(maxDistance), &nearest)) return hit;
  const float d = glm::distance(point, nearest);
  // The search covers a box, the promise is a radius: with maxDistance 1, a point 0.9 away on both
  // x and z fits the box but is about 1.27 away.
  if (d > maxDistance) return hit;
  hit.hit = true;
  hit.position = nearest;
  hit.distance = d;
  return hit;
}

NavPath NavMesh::findPath(const glm::vec3& from, const glm::vec3& to) const {
  NavPath path;
  // Either end may be off the mesh by up to 2 on x and z and 4 in height; beyond that the path
  // comes back empty.
  const glm::vec3 ext(2.0f, 4.0f, 2.0f);
  glm::vec3 start, end;
  const dtPolyRef startRef = impl_->nearestPoly(from, ext, &start);
  const dtPolyRef endRef = impl_->nearestPoly(to, ext, &end);
  if (!startRef || !endRef) return path;

  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus st = impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys,
                                             &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return path;
  // findPath ends at the polygon closest to the goal when the goal cannot be reached.
  glm::vec3 goal = end;
  // The straight path must end inside the last polygon of the corridor, so an unreached goal is
  // replaced by the point of that polygon closest to it.
  if (polys[count - 1] != endRef) {
    float closest[3];
    if (dtStatusSucceed(impl_->query->closestPointOnPoly(polys[count - 1], &end.x, closest, nullptr)))
      goal = {closest[0], closest[1], closest[2]};
  }
  float straight[kMaxPathPolys * 3];
  int ncorners = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(&start.x, &goal.x, polys, count, straight, nullptr,
                                                    nullptr, &ncorners, kMaxPathPolys)))
    return path;
  path.corners.reserve(std::size_t(ncorners));
  for (int i = 0; i < ncorners; ++i)
    path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  // Both conditions are needed: the corridor ends in the goal's polygon and Detour did not flag
  // the result as partial.
  const bool complete = polys[count - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  path.status = complete ? PathStatus::Complete : PathStatus::Partial;
  return path;
}

// Runs a full path search, and since both ends are snapped to the mesh first, a point slightly off
// it can still count as reachable.
bool NavMesh::isReachable(const glm::vec3& from, const glm::vec3& to) const {
  return findPath(from, to).status == PathStatus::Complete;
}

NavHit NavMesh::raycast(const glm::vec3& from, const glm::vec3& to) const {
  NavHit hit;
  glm::vec3 start;
  const dtPolyRef startRef = impl_->nearestPoly(from, glm::vec3(1.0f, 2.0f, 1.0f), &start);
  if (!startRef) {
    hit.hit = true;  // nothing to walk on: blocked where it starts
    hit.position = from;
    return hit;
  }
  float t = 0.0f;
  float normal[3] = {0.0f, 0.0f, 0.0f};
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(impl_->query->raycast(startRef, &start.x, &to.x, &impl_->filter, &t, normal, polys,
                                           &count, kMaxPathPolys))) {
    hit.hit = true;
    hit.position = start;
    return hit;
  }
  // Detour's raycast works in the xz plane, so the end is taken at the start's height and the real
  // height is restored afterwards.
  const glm::vec3 flatEnd(to.x, start.y, to.z);
  const float full = glm::distance(glm::vec2(start.x, start.z), glm::vec2(to.x, to.z));
  hit.hit = t < 1.0f;  // Detour answers FLT_MAX when the end is reached
  // Keeps FLT_MAX out of the arithmetic. From x 0 to x 10 with t 0.4, the hit is at x 4 with
  // distance 4; distance is horizontal only.
  const float f = hit.hit ? t : 1.0f;
  hit.position = start + (flatEnd - start) * f;
  hit.distance = full * f;
  hit.normal = {normal[0], normal[1], normal[2]};
  // Put the point back on the surface of the last polygon crossed.
  if (count > 0) {
    float h = hit.position.y;
    // If the height lookup fails, the point keeps the start's height.
    if (dtStatusSucceed(impl_->query->getPolyHeight(polys[count - 1], &hit.position.x, &h)))
      hit.position.y = h;
  }
  return hit;
}

ObstacleId NavMesh::addBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yawRadians,
                                   bool enabled) {
  Impl& m = *impl_;
  std::uint32_t index;
  if (!m.freeObstacles.empty()) {
    index = m.freeObstacles.back();
    m.freeObstacles.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m.obstacles.size());
    m.obstacles.emplace_back();
  }
  ObstacleSlot& s = m.obstacles[index];
  // Read before the slot is reset, then raised by one, so ids given to the slot's former occupant
  // stop matching.
  const std::uint32_t generation = s.generation + 1;
  s = ObstacleSlot{};
  s.generation = generation;
  s.used = true;
  s.cylinder = false;
  s.center = center;
  s.halfExtents = glm::abs(halfExtents);
  s.yaw = yawRadians;
  s.enabled = enabled;
  // The result is not passed on: the id is valid even when the obstacle is disabled or could not
  // be placed.
  if (enabled) m.pushObstacle(s);
  return {index, generation};
}

ObstacleId NavMesh::addCylinderObstacle(const glm::vec3& base, float radius, float height, bool enabled) {
  // Borrows the slot handling of the box version, but disabled, so nothing is pushed before the
  // cylinder fields are filled in.
  const ObstacleId id = addBoxObstacle(base, glm::vec3(0.0f), 0.0f, false);
  ObstacleSlot& s = *impl_->slot(id);
  s.cylinder = true;
  s.radius = std::fabs(radius);
  s.height = std::fabs(height);
  s.enabled = enabled;
  if (enabled) impl_->pushObstacle(s);
  return id;
}

bool NavMesh::removeObstacle(ObstacleId id) {
  ObstacleSlot* s = impl_->slot(id);
  if (!s) return false;
  // Must come before the slot is released, since it needs the tile cache ref stored there. A
  // second removal with the same id fails the lookup, so an index cannot enter the free list
  // twice.
  impl_->pullObstacle(*s);
  s->used = false;
  s->enabled = false;
  impl_->freeObstacles.push_back(id.index);
  return true;
}

bool NavMesh::setObstacleEnabled(ObstacleId id, bool enabled) {
  ObstacleSlot* s = impl_->slot(id);
  if (!s) return false;
  // Asking for the current state succeeds without touching the tile cache. A disabled obstacle
  // keeps its slot and id, ready to be switched on again.
  if (s->enabled == enabled) return true;
  s->enabled = enabled;
  if (enabled) return impl_->pushObstacle(*s);
  impl_->pullObstacle(*s);
  return true;
}

bool NavMesh::isObstacleEnabled(ObstacleId id) const {
  const ObstacleSlot* s = impl_->slot(id);
  return s && s->enabled;
}

bool NavMesh::isValid(ObstacleId id) const { return impl_->slot(id) != nullptr; }

// Settles all changes made since the last call in one go. Returns true when there was something to
// settle, which tells the caller that the mesh may have changed.
bool NavMesh::applyObstacleChanges() {
  if (!impl_->obstaclesDirty) return false;
  impl_->obstaclesDirty = false;
  impl_->flushTileCache();
  return true;
}

}  // namespace gw::nav
