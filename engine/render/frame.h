// What one frame draws, as plain data: the draw list (mesh, material, model matrix, tint, layer),
// point lights, billboards (effects, health bars), cameras in order and the night environment.
// The scene layer fills a RenderFrame each frame; the Renderer turns it into batched GL calls.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera.h"

namespace gw::render {

// Handles are {index + 1, generation}; a zero index is empty, and destroying bumps the generation
// so an old handle reads as gone instead of reaching a reused slot.
struct MeshHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool valid() const { return index != 0; }
  bool operator==(const MeshHandle&) const = default;
};
struct MaterialHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool valid() const { return index != 0; }
  bool operator==(const MaterialHandle&) const = default;
};
// The empty texture handle means the built-in atlas (a white block plus the glyphs).
struct TextureHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool valid() const { return index != 0; }
  bool operator==(const TextureHandle&) const = default;
};

struct Material {
  glm::vec4 baseColor{1.0f};            // alpha < 1 only shows with `transparent`
  glm::vec3 emissive{0.0f};             // added after lighting, not fogged away entirely
  bool unlit = false;                   // flat colour, no lights (signs, glow cards)
  bool transparent = false;             // drawn after opaque geometry, blended, no depth write
  std::map<std::string, float> floats;  // named properties, e.g. "_InnerColorPower"

  // A named property, or `fallback` when it was never set.
  float getFloat(const std::string& name, float fallback = 0.0f) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
  }
  void setFloat(const std::string& name, float v) { floats[name] = v; }
  friend bool operator==(const Material&, const Material&) = default;
};

struct DrawItem {
  MeshHandle mesh;
  MaterialHandle material;
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};  // multiplies the material colour; alpha fades transparent materials
  std::uint8_t layer = 0;
};

struct PointLight {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f, 0.75f, 0.45f};
  float intensity = 1.0f;
  float range = 8.0f;  // no light beyond this distance
};

// The night: one directional moon light, ambient, exponential fog and the sky dome colours.
struct Environment {
  glm::vec3 moonDirection{0.3f, -0.42f, 0.86f};  // the way the light travels
  glm::vec3 moonColor{0.55f, 0.65f, 0.9f};
  float moonIntensity = 0.55f;
  glm::vec3 ambient{0.15f, 0.17f, 0.26f};
  glm::vec3 fogColor{0.06f, 0.08f, 0.15f};
  float fogDensity = 0.025f;
  glm::vec3 skyTop{0.01f, 0.02f, 0.07f};
  glm::vec3 skyHorizon{0.07f, 0.10f, 0.19f};
  float starAmount = 1.0f;  // 0 hides the stars
  float vignette = 0.35f;   // how much darker the corners are (0 none .. 1 black)
  // Graphics quality: cameras see no further than drawDistance metres (0: their own far plane)
  // and at most maxLights point lights light a frame (the renderer's limit is 8).
  float drawDistance = 0.0f;
  int maxLights = 8;
};

enum class BillboardShape : std::uint8_t { Soft, Solid, Streak };
enum class BlendMode : std::uint8_t { Alpha, Additive };

// A camera-facing quad, or, with a non-zero `stretch`, a quad along that world vector (tracers).
struct Billboard {
  glm::vec3 position{0.0f};  // centre (or the start of a stretched quad)
  glm::vec2 size{1.0f};      // world units; only x (the width) for stretched quads
  glm::vec2 offset{0.0f};    // shift along the camera's right / up, world units
  glm::vec4 color{1.0f};
  glm::vec3 stretch{0.0f};
  BillboardShape shape = BillboardShape::Soft;
  BlendMode blend = BlendMode::Additive;
  std::uint8_t layer = 0;
};

// A short text pinned to a world point, drawn in the 2D layer where the main camera sees it.
struct WorldLabel {
  glm::vec3 position{0.0f};
  std::string text;
  float size = 14.0f;  // reference units at 1280x720
  glm::vec4 color{1.0f};
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int instances = 0;  // mesh instances drawn (after culling)
  int culled = 0;     // mesh instances skipped by the frustum or the mask
  int billboards = 0;
  int uiVertices = 0;
  double frameMs = 0.0;  // CPU time spent in Renderer::render
};

class Canvas2D;

struct RenderFrame {
  std::vector<Camera> cameras;  // drawn in order
  std::vector<DrawItem> items;
  std::vector<PointLight> lights;
  std::vector<Billboard> billboards;
  std::vector<WorldLabel> labels;
  Environment environment;
  const Canvas2D* ui = nullptr;  // drawn last, on top, when set

  void clear() {
    cameras.clear();
    items.clear();
    lights.clear();
    billboards.clear();
    labels.clear();
    ui = nullptr;
  }
};

}  // namespace gw::render
