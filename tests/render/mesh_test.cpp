/*
 * Checks generated meshes, held as plain lists of three vertices per triangle, without needing a
 * window. The tests build shapes and pass them to shared helpers: one pairs up edges, one compares
 * the stored normals with the winding, and one tests that convex shapes face away from the origin.
 * A failed ASSERT inside a helper leaves only that helper, so the calling test goes on to its next
 * check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/render/mesh.h"

using namespace gw::render;

namespace {
using Key = std::tuple<long, long, long>;
// Faces keep their own copies of a shared corner, which may differ in the last bits. Rounding to
// 1/10000 gives them one key: 0.50001 and 0.5 both become 5000.
Key quantize(glm::vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Closed and consistently wound: every directed edge a->b is matched by as many edges b->a.
void expectClosed(const MeshData& m, const char* name) {
  ASSERT_EQ(m.vertices.size() % 3, 0u) << name;
  ASSERT_GT(m.triangleCount(), 0u) << name;
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const Key a = quantize(m.vertices[i + std::size_t(e)].position);
      const Key b = quantize(m.vertices[i + std::size_t((e + 1) % 3)].position);
      ++edges[{a, b}];
    }
  }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    // Counts are compared, not just presence, so parts that touch along an edge still pass: two
    // a->b need two b->a.
    auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != count) ++open;
  }
  EXPECT_EQ(open, 0) << name << " has unmatched edges";
}

void expectFlatUnitNormals(const MeshData& m, const char* name) {
  for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
    const glm::vec3 n = m.vertices[i].normal;
    ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << name;
    // Flat shading: the three corners share the face normal, which agrees with the winding.
    EXPECT_EQ(m.vertices[i + 1].normal, n) << name;
    EXPECT_EQ(m.vertices[i + 2].normal, n) << name;
    const glm::vec3 w = glm::cross(m.vertices[i + 1].position - m.vertices[i].position,
                                   m.vertices[i + 2].position - m.vertices[i].position);
    // A triangle squeezed to almost no area has no usable winding direction, so only its normal's
    // length and sharing are checked.
    if (glm::length(w) > 1e-7f) {
      EXPECT_GT(glm::dot(w, n), 0.0f) << name;
    }
  }
}

// For convex primitives every face must look away from the centre.
void expectOutward(const MeshData& m, const char* name) {
  for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
    // The face centre doubles as the direction from the origin, so this holds only for shapes
    // built around the origin.
    const glm::vec3 c =
        (m.vertices[i].position + m.vertices[i + 1].position + m.vertices[i + 2].position) / 3.0f;
    EXPECT_GT(glm::dot(m.vertices[i].normal, c), 0.0f) << name << " face " << i / 3;
  }
}
}  // namespace

TEST(Mesh, PrimitivesAreClosedFlatAndOutward) {
  struct Case {
    const char* name;
    MeshData mesh;
    std::size_t triangles;
  };
  // An 8-sided cylinder has two triangles per side and one per side in each cap, 32 in all. The
  // sphere has 16 at the poles and three bands of 16, giving 64. A zero skips the count but not
  // the other checks.
  const Case cases[] = {
      {"box", makeBox({1, 2, 3}), 12},
      {"cylinder", makeCylinder(0.5f, 2.0f, 8), 8 * 4},
      {"cone", makeCone(0.5f, 1.0f, 7), 7 * 2},
      {"sphere", makeSphere(1.0f, 5, 8), 8 * 2 + 8 * 2 * 3},
      {"capsule", makeCapsule(0.5f, 2.0f, 8), 0},
      {"limb capsule", makeCapsule(0.5f, 2.0f, 6, glm::vec4(1.0f), 2), 0},
  };
  for (const Case& c : cases) {
    if (c.triangles) {
      EXPECT_EQ(c.mesh.triangleCount(), c.triangles) << c.name;
    }
    expectClosed(c.mesh, c.name);
    expectFlatUnitNormals(c.mesh, c.name);
    expectOutward(c.mesh, c.name);
  }
}

TEST(Mesh, PropsAreClosedAndStandOnTheGround) {
  struct Case {
    const char* name;
    MeshData mesh;
  };
  const Case cases[] = {
      {"wall", makeWall(4, 2, 0.3f, rgb(1, 0, 0))},
      {"vehicle", makeVehicle(rgb(0.3f, 0.3f, 0.4f))},
      {"tree", makeTree(6, rgb(0.3f, 0.2f, 0.1f), rgb(0.1f, 0.3f, 0.1f))},
      {"lamp post", makeLampPost(4)},
      {"barrel", makeBarrel(0.4f, 1.0f, rgb(0.2f, 0.3f, 0.2f))},
      {"crate", makeCrate(1.0f, rgb(0.5f, 0.3f, 0.2f))},
      {"rifle", makeRifle(rgb(0.2f, 0.2f, 0.2f), rgb(0.1f, 0.1f, 0.1f))},
  };
  for (const Case& c : cases) {
    expectClosed(c.mesh, c.name);
    expectFlatUnitNormals(c.mesh, c.name);
    if (std::string(c.name) == "rifle") continue;
    float lowest = 1e9f;
    for (const Vertex& v : c.mesh.vertices) lowest = std::min(lowest, v.position.y);
    EXPECT_NEAR(lowest, 0.0f, 1e-4f) << c.name;
  }
}

TEST(Mesh, TerrainFollowsTheHeightFunctionAndFacesUp) {
  // This slope gives a normal y of 1 / sqrt(1 + 0.01 + 0.0025), about 0.994, well above the 0.9
  // limit. Terrain is an open sheet, so expectClosed would fail on its border.
  const MeshData t = makeTerrain(10, 10, 4, 5, [](float x, float z) { return 0.1f * x + 0.05f * z; });
  EXPECT_EQ(t.triangleCount(), 4u * 5u * 2u);
  expectFlatUnitNormals(t, "terrain");
  for (const Vertex& v : t.vertices) {
    EXPECT_NEAR(v.position.y, 0.1f * v.position.x + 0.05f * v.position.z, 1e-5f);
    EXPECT_GT(v.normal.y, 0.9f);
  }
  const MeshData p = makePlane(2, 3);
  EXPECT_EQ(p.triangleCount(), 2u);
  for (const Vertex& v : p.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(Mesh, AppendTransformsNormalsAndKeepsWindingUnderMirror) {
  MeshData m;
  // The columns mirror x, stretch y by three and move the box to x = 5. The determinant is
  // negative, so append must swap the winding; otherwise the normals check fails, though the
  // closed check would still pass.
  m.append(makeBox(glm::vec3(1)), glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 3, 0, 0),
                                            glm::vec4(0, 0, 1, 0), glm::vec4(5, 0, 0, 1)));
  expectClosed(m, "mirrored box");
  expectFlatUnitNormals(m, "mirrored box");
  glm::vec3 c;
  float r;
  m.bounds(c, r);
  EXPECT_NEAR(c.x, 5.0f, 1e-5f);
  // The half extents are 0.5, 1.5 and 0.5, so the radius is sqrt(2.75), about 1.658.
  EXPECT_NEAR(r, std::sqrt(0.25f + 2.25f + 0.25f), 1e-4f);
}
