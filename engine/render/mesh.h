// Procedural low-poly meshes, flat-shaded: every triangle has its own three vertices carrying the
// face normal, so lighting shows the facets. Vertex colours let one mesh (a vehicle, a tree) carry
// several colours in one draw; the colour's alpha is a self-glow amount (lamp bulbs, headlights).
// Primitives are centred on the origin; props (wall, vehicle, tree, lamp post, barrel, crate) stand
// on y = 0. Everything is plain CPU data, usable without GL.
#pragma once
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace gw::render {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};  // rgb multiplies the material colour; a = glow (0 lit .. 1 self-lit)
};

struct MeshData {
  std::vector<Vertex> vertices;  // a triangle list, counter-clockwise seen from outside

  std::size_t triangleCount() const { return vertices.size() / 3; }
  // Appends `other` transformed by `transform` (normals follow, re-normalised).
  void append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
  // Bounding sphere around the vertices (centre of the box, farthest vertex).
  void bounds(glm::vec3& center, float& radius) const;
};

// Adds one triangle with its face normal; when `outside` is given, the winding is flipped if
// needed so the face looks away from that interior point.
void addTriangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color);
void addTriangleFacingAway(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside,
                           glm::vec4 color);

glm::vec4 rgb(float r, float g, float b, float glow = 0.0f);

// Primitives (centred on the origin, axis along +y where it matters).
MeshData makeBox(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));
MeshData makeCylinder(float radius, float height, int segments, glm::vec4 color = glm::vec4(1.0f));
MeshData makeCone(float radius, float height, int segments, glm::vec4 color = glm::vec4(1.0f));
MeshData makeSphere(float radius, int rings, int segments, glm::vec4 color = glm::vec4(1.0f));
// `height` is the total height including both caps (at least 2 * radius); `capRings` bands of
// facets round each cap (2 is enough for limbs seen in a crowd).
MeshData makeCapsule(float radius, float height, int segments, glm::vec4 color = glm::vec4(1.0f),
                     int capRings = 3);
// A flat square facing +y on y = 0.
MeshData makePlane(float sizeX, float sizeZ, glm::vec4 color = glm::vec4(1.0f));

// Terrain over [-sizeX/2, sizeX/2] x [-sizeZ/2, sizeZ/2]: `cells` quads per side, each split in two
// faceted triangles; `height(x, z)` gives the surface, `color(x, z, y)` the face colour (optional).
using HeightFn = std::function<float(float x, float z)>;
using ColorFn = std::function<glm::vec4(float x, float z, float y)>;
MeshData makeTerrain(float sizeX, float sizeZ, int cellsX, int cellsZ, const HeightFn& height,
                     const ColorFn& color = {});

// Props, standing on y = 0, facing +z where it matters.
MeshData makeWall(float length, float height, float thickness, glm::vec4 color);
MeshData makeVehicle(glm::vec4 bodyColor);
MeshData makeTree(float height, glm::vec4 trunkColor, glm::vec4 leafColor);
MeshData makeLampPost(float height);
MeshData makeBarrel(float radius, float height, glm::vec4 color);
MeshData makeCrate(float size, glm::vec4 color);
// A low-poly rifle along -z (the muzzle at z = -length), for the weapon camera.
MeshData makeRifle(glm::vec4 bodyColor, glm::vec4 metalColor);

}  // namespace gw::render
