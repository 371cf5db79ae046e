/*
 * Builds triangle lists on the CPU for simple solids, a terrain grid and ready-made props. Faces
 * go through one triangle routine that derives the flat normal from the winding, so vertex order
 * decides both the lighting and which side counts as the front. Round solids come from one routine
 * that spins a profile around y, while boxes and planes are wound by hand. Props are composed by
 * appending transformed primitives into one mesh, with colour and glow stored in the vertices.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace gw::render {

namespace {
constexpr float kPi = 3.14159265358979f;

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 rotX(float a) { return glm::rotate(glm::mat4(1.0f), a, {1, 0, 0}); }
glm::mat4 rotZ(float a) { return glm::rotate(glm::mat4(1.0f), a, {0, 0, 1}); }
}  // namespace

glm::vec4 rgb(float r, float g, float b, float glow) { return {r, g, b, glow}; }

// The normal follows the order of the corners: a=(0,0,0), b=(0,0,1), c=(1,0,1) gives cross(b-a,
// c-a) = (0,1,0), a face seen from above. Swapping two corners turns it over.
void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // A triangle without area has no direction to normalise; it gets an up normal instead of a
  // division by zero.
  n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
  m.vertices.push_back({a, n, color});
  m.vertices.push_back({b, n, color});
  m.vertices.push_back({c, n, color});
}

void addTriangleFacingAway(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside,
                           glm::vec4 color) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  // A negative dot product means the normal points back towards the inside point. Swapping b and c
  // negates the cross product, so addTriangle then computes the outward normal by itself.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
  addTriangle(m, a, b, c, color);
}

// Positions take the full matrix, normals the inverse transpose of its 3x3 part, which keeps them
// perpendicular under uneven scaling. That part must be invertible, so no axis may be scaled to
// zero. The other mesh must not be this one, because push_back can reallocate the list being read.
void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // The determinant is negative when an odd number of axes is mirrored: scaling by (-1, 1, 1)
  // gives -1, while a pure rotation gives +1.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Remembers where the new vertices start, so that the winding repair below leaves earlier
  // triangles alone.
  const std::size_t base = vertices.size();
  for (const Vertex& v : other.vertices) {
    Vertex t = v;
    t.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
    t.normal = glm::normalize(normalMatrix * v.normal);
    vertices.push_back(t);
  }
  if (mirrored)  // a mirror flips the winding; restore counter-clockwise
    for (std::size_t i = base; i + 2 < vertices.size(); i += 3) std::swap(vertices[i + 1], vertices[i + 2]);
}

// Takes two passes, since the farthest vertex can only be measured once the box centre is known.
// Points (0,0,0), (2,0,0) and (1,1,0) give centre (1, 0.5, 0) and radius sqrt(1.25), about 1.12.
// The sphere encloses the vertices but is not necessarily the smallest one.
void MeshData::bounds(glm::vec3& center, float& radius) const {
  if (vertices.empty()) {
    center = glm::vec3(0.0f);
    radius = 0.0f;
    return;
  }
  glm::vec3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  center = (lo + hi) * 0.5f;
  float r2 = 0.0f;
  for (const Vertex& v : vertices) {
    const glm::vec3 d = v.position - center;
    r2 = std::max(r2, glm::dot(d, d));
  }
  radius = std::sqrt(r2);
}

MeshData makeBox(glm::vec3 size, glm::vec4 color) {
  MeshData m;
  const glm::vec3 h = size * 0.5f;
  // Corners 0 to 3 lie on the -z side and 4 to 7 on the +z side, each group running around its
  // square in the same order.
  const glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  // Corner indices per face in the order +z, -z, +x, -x, +y, -y, counter-clockwise from outside.
  // addTriangle does not correct the winding, so a changed order here turns a face inside out.
  const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6},
                           {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
  for (const auto& f : faces) {
    addTriangle(m, p[f[0]], p[f[1]], p[f[2]], color);
    addTriangle(m, p[f[0]], p[f[2]], p[f[3]], color);
  }
  return m;
}

namespace {
// A closed solid of revolution around y through rings of (radius, y); a ring of radius 0 is a
// pole. Every piece is convex here, so faces are oriented away from the axis point at their height.
MeshData lathe(const std::vector<glm::vec2>& rings, int segments, glm::vec4 color) {
  MeshData m;
  // Fewer than three sides would enclose no volume.
  segments = std::max(segments, 3);
  auto point = [&](std::size_t r, int s) {
    // The modulo makes the point after the last one reuse angle 0, so the seam closes on exactly
    // the same coordinates.
    const float a = 2.0f * kPi * float(s % segments) / float(segments);
    return glm::vec3(std::cos(a) * rings[r].x, rings[r].y, std::sin(a) * rings[r].x);
  };
  glm::vec3 center(0.0f);
  for (const glm::vec2& r : rings) center.y += r.y;
  // One point on the axis, at the mean height of the rings, serves as the inside reference for the
  // whole solid. The profile must hold at least one ring and be convex, or some faces would be
  // turned the wrong way.
  center.y /= float(rings.size());
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const glm::vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      // At a pole the two points of that ring coincide, so one half of the quad has no area and is
      // left out. A cone with 7 segments gets 7 side triangles here and 7 more from its base cap.
      if (rings[r].x > 0.0f) addTriangleFacingAway(m, a, b, c, center, color);
      if (rings[r + 1].x > 0.0f) addTriangleFacingAway(m, a, c, d, center, color);
    }
  }
  // Flat caps where the profile does not end in a pole.
  for (std::size_t r : {std::size_t(0), rings.size() - 1}) {
    if (rings[r].x <= 0.0f) continue;
    const glm::vec3 mid(0.0f, rings[r].y, 0.0f);
    for (int s = 0; s < segments; ++s)
      addTriangleFacingAway(m, mid, point(r, s), point(r, s + 1), center, color);
  }
  return m;
}
}  // namespace

MeshData makeCylinder(float radius, float height, int segments, glm::vec4 color) {
  return lathe({{radius, -height * 0.5f}, {radius, height * 0.5f}}, segments, color);
}

MeshData makeCone(float radius, float height, int segments, glm::vec4 color) {
  return lathe({{radius, -height * 0.5f}, {0.0f, height * 0.5f}}, segments, color);
}

// The profile runs from the bottom pole to the top one, with `rings` bands between them. Two bands
// are the minimum, because one would leave just the two poles and no surface.
MeshData makeSphere(float radius, int rings, int segments, glm::vec4 color) {
  rings = std::max(rings, 2);
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * float(i) / float(rings);
    // The end radii are written as exact zeros because the sine of a rounded pi is not exactly 0,
    // and lathe recognises a pole by its radius.
    profile.push_back({i == 0 || i == rings ? 0.0f : radius * std::sin(a), -radius * std::cos(a)});
  }
  return lathe(profile, segments, color);
}

MeshData makeCapsule(float radius, float height, int segments, glm::vec4 color, int capRings) {
  // Half the length of the straight part. If the height is less than two radii it becomes 0, and
  // the result is a sphere-like shape taller than requested.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<glm::vec2> profile;
  capRings = std::max(capRings, 1);
  for (int i = 0; i <= capRings; ++i) {
    const float a = 0.5f * kPi * float(i) / float(capRings);
    profile.push_back({i == 0 ? 0.0f : radius * std::sin(a), -half - radius * std::cos(a)});
  }
  // Runs back from the equator to the pole, so both loops emit a full-radius ring and lathe spans
  // the straight wall between them. Radius 0.5, height 2 and 2 cap rings give heights of about -1,
  // -0.85, -0.5, 0.5, 0.85 and 1.
  for (int i = capRings; i >= 0; --i) {
    const float a = 0.5f * kPi * float(i) / float(capRings);
    profile.push_back({i == 0 ? 0.0f : radius * std::sin(a), half + radius * std::cos(a)});
  }
  return lathe(profile, segments, color);
}

MeshData makePlane(float sizeX, float sizeZ, glm::vec4 color) {
  MeshData m;
  const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
  // Wound to be seen from above; with back-face culling on, the plane vanishes from below.
  addTriangle(m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, color);
  addTriangle(m, {-x, 0, -z}, {x, 0, z}, {x, 0, -z}, color);
  return m;
}

// Cells share no vertices, but neighbours compute their common corners with the same formula, so
// edges meet as long as `height` returns the same value for the same x and z.
MeshData makeTerrain(float sizeX, float sizeZ, int cellsX, int cellsZ, const HeightFn& height,
                     const ColorFn& color) {
  MeshData m;
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  auto p = [&](int i, int j) {
    const float x = -sizeX * 0.5f + sizeX * float(i) / float(cellsX);
    const float z = -sizeZ * 0.5f + sizeZ * float(j) / float(cellsZ);
    return glm::vec3(x, height ? height(x, z) : 0.0f, z);
  };
  auto shade = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 mid = (a + b + c) / 3.0f;
    // The colour is sampled once per triangle at its centroid, which keeps each facet uniform. The
    // callback takes x, z and then the height; without one the terrain is white.
    return color ? color(mid.x, mid.z, mid.y) : glm::vec4(1.0f);
  };
  for (int j = 0; j < cellsZ; ++j) {
    for (int i = 0; i < cellsX; ++i) {
      const glm::vec3 a = p(i, j), b = p(i, j + 1), c = p(i + 1, j + 1), d = p(i + 1, j);
      // Alternate the diagonal so the facets do not line up into stripes.
      if ((i + j) % 2 == 0) {
        addTriangle(m, a, b, c, shade(a, b, c));
        addTriangle(m, a, c, d, shade(a, c, d));
      } else {
        addTriangle(m, a, b, d, shade(a, b, d));
        addTriangle(m, b, c, d, shade(b, c, d));
      }
    }
  }
  return m;
}

MeshData makeWall(float length, float height, float thickness, glm::vec4 color) {
  MeshData m;
  m.append(makeBox({length, height, thickness}, color), at({0, height * 0.5f, 0}));
  // A darker coping along the top breaks the silhouette of a plain slab.
  const glm::vec4 cap = glm::vec4(glm::vec3(color) * 0.7f, color.w);
  // The coping sits on top of the slab, so the finished wall is 0.15 taller than `height`. It
  // overhangs by 0.05 at each end and 0.06 on each side.
  m.append(makeBox({length + 0.1f, 0.15f, thickness + 0.12f}, cap), at({0, height + 0.075f, 0}));
  return m;
}

MeshData makeVehicle(glm::vec4 bodyColor) {
  MeshData m;
  const glm::vec4 dark = rgb(0.08f, 0.08f, 0.09f);
  const glm::vec4 glass = rgb(0.12f, 0.16f, 0.2f);
  m.append(makeBox({1.8f, 0.6f, 4.2f}, bodyColor), at({0, 0.65f, 0}));
  // Cabin: a tapered block made of a box and two sloped glass pieces would cost more; a narrower
  // box with darker glass on it reads as a vehicle at this scale.
  m.append(makeBox({1.6f, 0.55f, 2.1f}, glass), at({0, 1.22f, -0.2f}));
  // The roof spans y 1.49 to 1.57 and the cabin ends at 1.495, so the two overlap slightly and
  // leave no gap.
  m.append(makeBox({1.5f, 0.08f, 2.0f}, bodyColor), at({0, 1.53f, -0.2f}));
  // The cylinder's axis is y, so each copy is first turned a quarter around z to lie along x and
  // then moved. A centre height equal to the radius of 0.36 puts the wheels on the ground.
  const MeshData wheel = makeCylinder(0.36f, 0.3f, 10, dark);
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.35f, 1.35f}) m.append(wheel, at({x, 0.36f, z}) * rotZ(0.5f * kPi));
  // Headlights glow, tail lights are a dim red.
  for (float x : {-0.6f, 0.6f}) {
    // The body ends at z = 2.1 and the lamp reaches 2.135, so its face stands proud instead of
    // sharing a plane with the body.
    m.append(makeBox({0.35f, 0.15f, 0.05f}, rgb(1.0f, 0.92f, 0.7f, 1.0f)), at({x, 0.75f, 2.11f}));
    m.append(makeBox({0.35f, 0.12f, 0.05f}, rgb(0.6f, 0.05f, 0.04f, 0.8f)), at({x, 0.78f, -2.11f}));
  }
  m.append(makeBox({1.85f, 0.18f, 0.2f}, dark), at({0, 0.4f, 2.12f}));
  m.append(makeBox({1.85f, 0.18f, 0.2f}, dark), at({0, 0.4f, -2.12f}));
  return m;
}

// Proportions all follow from `height`, yet the tip ends at about 0.85 of it. For height 10 the
// cones start at 2.4, 4.29 and 5.80, and the last one is 2.69 tall, which ends at 8.49.
MeshData makeTree(float height, glm::vec4 trunkColor, glm::vec4 leafColor) {
  MeshData m;
  const float trunk = height * 0.3f;
  m.append(makeCylinder(height * 0.045f, trunk, 6, trunkColor), at({0, trunk * 0.5f, 0}));
  // Three stacked cones, each smaller and a shade lighter towards the top.
  float y = trunk * 0.8f;
  float r = height * 0.28f;
  float h = height * 0.42f;
  for (int i = 0; i < 3; ++i) {
    const glm::vec4 c = glm::vec4(glm::vec3(leafColor) * (0.85f + 0.12f * float(i)), leafColor.w);
    m.append(makeCone(r, h, 7, c),
             at({0, y + h * 0.5f, 0}) * glm::rotate(glm::mat4(1.0f), 0.4f * float(i), {0, 1, 0}));
    // The step uses the height of the cone just placed, so it has to come before h shrinks. At
    // 0.45 of that height the next cone starts inside this one and hides its tip.
    y += h * 0.45f;
    r *= 0.75f;
    h *= 0.8f;
  }
  return m;
}

MeshData makeLampPost(float height) {
  MeshData m;
  const glm::vec4 iron = rgb(0.16f, 0.17f, 0.19f);
  m.append(makeCylinder(0.18f, 0.3f, 8, iron), at({0, 0.15f, 0}));
  m.append(makeCylinder(0.07f, height, 6, iron), at({0, height * 0.5f, 0}));
  m.append(makeBox({0.08f, 0.08f, 0.9f}, iron), at({0, height - 0.05f, 0.4f}));
  m.append(makeBox({0.4f, 0.12f, 0.5f}, iron), at({0, height - 0.1f, 0.8f}));
  // The bulb's top, at height - 0.16, meets the underside of the lamp head, so it shows as a
  // glowing plate below it.
  m.append(makeBox({0.3f, 0.06f, 0.4f}, rgb(1.0f, 0.85f, 0.55f, 1.0f)), at({0, height - 0.19f, 0.8f}));
  return m;
}

MeshData makeBarrel(float radius, float height, glm::vec4 color) {
  MeshData m;
  m.append(lathe(
      {{radius * 0.92f, 0.0f}, {radius, height * 0.25f}, {radius, height * 0.75f}, {radius * 0.92f, height}},
      10, color));
  const glm::vec4 band = glm::vec4(glm::vec3(color) * 0.55f, color.w);
  // The bands use the same 10 sides as the barrel, so their facets line up and a radius 3% larger
  // is enough to stand out all around.
  for (float y : {0.28f, 0.72f})
    m.append(makeCylinder(radius * 1.03f, height * 0.06f, 10, band), at({0, height * y, 0}));
  return m;
}

MeshData makeCrate(float size, glm::vec4 color) {
  MeshData m;
  m.append(makeBox(glm::vec3(size * 0.94f), color), at({0, size * 0.5f, 0}));
  // Plank frame along the twelve edges, darker than the panels.
  const glm::vec4 frame = glm::vec4(glm::vec3(color) * 0.65f, color.w);
  // For size 1 the beams are 0.1 thick with centres 0.45 from the middle, so their outer faces
  // land on 0.5. The panels reach only 0.47 and appear recessed.
  const float t = size * 0.1f, h = size * 0.5f - t * 0.5f;
  for (float a : {-h, h}) {
    for (float b : {-h, h}) {
      // Each of the four sign pairs places one beam along x, one along y and one along z, which
      // makes the twelve edges.
      m.append(makeBox({size, t, t}, frame), at({0, size * 0.5f + a, b}));
      m.append(makeBox({t, size, t}, frame), at({a, size * 0.5f, b}));
      m.append(makeBox({t, t, size}, frame), at({a, size * 0.5f + b, 0}));
    }
  }
  return m;
}

MeshData makeRifle(glm::vec4 bodyColor, glm::vec4 metalColor) {
  MeshData m;
  m.append(makeBox({0.07f, 0.1f, 0.5f}, metalColor), at({0, 0, -0.25f}));  // receiver
  // The quarter turn lays the barrel along z. It covers -0.475 to -0.925, so the muzzle is at z =
  // -0.925.
  m.append(makeCylinder(0.018f, 0.45f, 6, metalColor), at({0, 0.02f, -0.7f}) * rotX(0.5f * kPi));
  m.append(makeBox({0.075f, 0.08f, 0.3f}, bodyColor), at({0, -0.01f, -0.55f}));                 // handguard
  m.append(makeBox({0.06f, 0.14f, 0.26f}, bodyColor), at({0, -0.03f, 0.12f}));                  // stock
  // Rotation is applied before translation, so the part tilts about its own centre. The positive
  // angle swings its lower end towards the muzzle; the grip's negative angle swings it back.
  m.append(makeBox({0.05f, 0.16f, 0.06f}, metalColor), at({0, -0.12f, -0.22f}) * rotX(0.25f));  // magazine
  m.append(makeBox({0.045f, 0.12f, 0.05f}, bodyColor), at({0, -0.1f, -0.05f}) * rotX(-0.3f));   // grip
  m.append(makeBox({0.02f, 0.05f, 0.03f}, metalColor), at({0, 0.07f, -0.85f}));                 // front sight
  m.append(makeBox({0.04f, 0.04f, 0.12f}, metalColor), at({0, 0.07f, -0.2f}));                  // rear sight
  return m;
}

}  // namespace gw::render
