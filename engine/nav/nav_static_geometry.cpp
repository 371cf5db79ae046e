/*
 * Turns solid colliders into world-space triangles appended to the bake soup. Vertices already in
 * the soup stay in place, so each shape offsets its own indices by the vertex count found before
 * it. Box colliders become eight corners and twelve triangles, while mesh colliders keep their own
 * triangles.
 */
#include "engine/nav/nav_static_geometry.h"

#include <array>
#include <cstdint>

#include "engine/core/world.h"
#include "engine/physics/components.h"

namespace gw::nav {

namespace {

void addTransformedBox(TriangleSoup& soup, const glm::mat4& m, glm::vec3 center, glm::vec3 size) {
  const auto base = static_cast<std::uint32_t>(soup.vertices.size());
  const glm::vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side: corner 5 is (+x, -y,
    // +z). The face table below relies on this numbering.
    glm::vec3 c = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    soup.vertices.push_back(glm::vec3(m * glm::vec4(c, 1.0f)));
  }
  // Two triangles per face, wound outward.
  static constexpr std::array<std::uint32_t, 36> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6,
                                                          0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7,
                                                          0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (auto f : faces) soup.indices.push_back(base + f);
}

}  // namespace

void staticColliderGeometry(World& world, TriangleSoup& soup) {
  for (auto* box : world.findObjectsOfType<physics::BoxCollider>()) {
    // A trigger blocks nothing, and a box with a rigid body can move, so neither belongs in a
    // static bake.
    if (!box->enabled() || box->isTrigger || box->object().getComponent<physics::RigidBody>()) continue;
    addTransformedBox(soup, box->object().transform().localToWorld(), box->center, box->size);
  }
  for (auto* mesh : world.findObjectsOfType<physics::MeshCollider>()) {
    if (!mesh->enabled() || mesh->isTrigger) continue;
    const glm::mat4 m = mesh->object().transform().localToWorld();
    const auto base = static_cast<std::uint32_t>(soup.vertices.size());
    for (auto& v : mesh->vertices) soup.vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
    for (auto i : mesh->indices) soup.indices.push_back(base + i);
  }
}

}  // namespace gw::nav
