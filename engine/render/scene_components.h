// What scene objects show: a procedural mesh with a material (MeshRenderer), a camera, a point
// light, a jointed character figure and an enemy's health bar. Plain components; the SceneRenderer service
// reads them each frame. The camera queries (world-to-viewport, "is this renderer on screen") are pure math
// and work without GL, for game logic.
//
// Rules:
// - An object draws when it is active in the hierarchy and its component is enabled; the object's
//   layer picks the cameras that see it (Camera::cullingMask).
// - Meshes are described, not owned: a MeshDesc names a procedural kind ("box", "cylinder",
//   "cone", "sphere", "capsule", "plane", "terrain", "wall", "vehicle", "tree", "lampPost", "barrel",
//   "crate", "rifle") with its sizes; equal descriptions and materials share one GPU mesh and
//   material, so identical props batch into one instanced draw call.
// - Cameras draw in ascending `depth`; a DepthOnly camera keeps the picture of earlier ones (the
//   weapon camera draws the gun over the scene).
// - Figures are modelled facing +Z and objects face -Z: a figure is turned 180° about Y so it
//   looks along its object's forward, as the animator places it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/effects.h"
#include "engine/render/frame.h"
#include "engine/render/mesh.h"

namespace gw::render {

// A procedural mesh by kind name and parameters. Which fields a kind reads:
//   box size | cylinder, cone radius height segments | sphere radius segments |
//   capsule radius height segments | plane size.x size.z | wall size = length, height, thickness |
//   crate size.x | barrel radius height | tree height (color trunk, color2 leaves) |
//   lampPost height | vehicle color | rifle color (stock), color2 (metal) |
//   terrain size.x size.z, segments = cells per side, height = relief at the edges, radius = the
//   flat middle (the ground rises beyond it), color / color2 = mud / grass.
struct MeshDesc {
  std::string kind = "box";
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 1.0f;
  int segments = 12;
  glm::vec4 color{1.0f};
  glm::vec4 color2{1.0f};

  static MeshDesc box(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));
  static MeshDesc cylinder(float radius, float height, glm::vec4 color = glm::vec4(1.0f));
  static MeshDesc sphere(float radius, glm::vec4 color = glm::vec4(1.0f));
  static MeshDesc capsule(float radius, float height, glm::vec4 color = glm::vec4(1.0f));
  static MeshDesc plane(float sizeX, float sizeZ, glm::vec4 color = glm::vec4(1.0f));
  static MeshDesc terrain(float sizeX, float sizeZ, int cells, float flatRadius, float relief, glm::vec4 mud,
                          glm::vec4 grass);
  static MeshDesc wall(float length, float height, float thickness, glm::vec4 color);
  static MeshDesc vehicle(glm::vec4 bodyColor);
  static MeshDesc tree(float height, glm::vec4 trunk, glm::vec4 leaves);
  static MeshDesc lampPost(float height);
  static MeshDesc barrel(float radius, float height, glm::vec4 color);
  static MeshDesc crate(float size, glm::vec4 color);
  static MeshDesc rifle(glm::vec4 stock, glm::vec4 metal);

  // A text naming every parameter the kind reads; equal keys build equal meshes.
  std::string key() const;
  friend bool operator==(const MeshDesc&, const MeshDesc&) = default;
};

// Builds the mesh; false (and one log line per unknown kind) for a kind we do not make.
bool buildMesh(const MeshDesc& desc, MeshData& out);
// Surface height of a "terrain" description at (x, z) in its own space, to stand things on it.
float terrainHeight(const MeshDesc& desc, float x, float z);
// A text naming every material setting; equal keys share one GPU material.
std::string materialKey(const Material& m);

class MeshRenderer : public Component {
  GW_COMPONENT(MeshRenderer, Component)

 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshDesc mesh, Material material = {})
      : mesh(std::move(mesh)), material(std::move(material)) {}

  MeshDesc mesh;
  Material material;
  glm::vec4 tint{1.0f};  // per-object colour on a shared material (no extra draw call)
  bool enabled = true;

  // Bounding sphere in the object's own space (built once per description, then cached).
  void localBounds(glm::vec3& center, float& radius) const;
  // The same in world space (the largest axis scale grows the radius).
  void worldBounds(glm::vec3& center, float& radius) const;

  static void bind(Binder<MeshRenderer>& b);

 private:
  friend class SceneRenderer;
  // What the scene renderer last resolved `mesh` and `material` to. The fields are public and
  // written directly, so instead of a version number the plain values are compared (a few dozen
  // floats, no text): while they and the renderer's cache generation are unchanged, the cached
  // entries are used as they are.
  struct DrawCache {
    std::uint64_t generation = 0;  // 0: nothing cached
    MeshDesc mesh;
    Material material;
    void* meshEntry = nullptr;
    void* materialEntry = nullptr;
  };
  mutable DrawCache drawCache_;
  mutable bool boundsValid_ = false;
  mutable MeshDesc boundsDesc_;
  mutable glm::vec3 boundsCenter_{0.0f};
  mutable float boundsRadius_ = 0.0f;
};

class CameraComponent : public Component {
  using Camera = CameraComponent;  // names the type record "Camera"
  GW_COMPONENT(Camera, Component)

 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 400.0f;
  std::uint32_t cullingMask = 0xffffffffu;
  float depth = 0.0f;  // drawing order: lower first
  ClearMode clear = ClearMode::Sky;
  bool enabled = true;

  // The render camera at the object's world pose.
  render::Camera toCamera() const;
  // World point to viewport: x, y in 0..1 from the bottom-left, z the distance in front.
  glm::vec3 worldToViewport(glm::vec3 world, float aspect) const;
  // Bounding sphere against the frustum; false when the renderer's layer is masked out, the
  // renderer is disabled or its object inactive.
  bool sees(const MeshRenderer& renderer, float aspect) const;

  static void bind(Binder<CameraComponent>& b);
};

class LightComponent : public Component {
  using Light = LightComponent;
  GW_COMPONENT(Light, Component)

 public:
  glm::vec3 color{1.0f, 0.75f, 0.45f};
  float intensity = 1.0f;
  float range = 8.0f;
  bool enabled = true;

  static void bind(Binder<LightComponent>& b);
};

// A health bar floating over an enemy, always turned to the camera: a dark back and a fill from
// green through amber to red. The enemy's bar behaviour sets `fraction`; a non-empty `label`
// ("150/200") is drawn small above the bar in the 2D layer, so it stays crisp at any distance.
// Seen from the main camera its on-screen width is clamped and it fades out far off (barLook).
class HealthBarDisplay : public Component {
  GW_COMPONENT(HealthBarDisplay, Component)

 public:
  float fraction = 1.0f;   // 0..1
  float width = 0.8f;      // world units
  glm::vec3 offset{0.0f};  // from the object's position, world units
  std::string label;
  bool enabled = true;

  static void bind(Binder<HealthBarDisplay>& b);
};

// A small text at its object's position (an enemy bar's number), drawn in the 2D layer over
// where the first camera sees that point, so it stays crisp at any distance. Empty draws nothing.
class WorldText : public Component {
  GW_COMPONENT(WorldText, Component)

 public:
  std::string text;
  float size = 13.0f;  // reference units at 1280x720
  glm::vec4 color{0.95f, 0.93f, 0.9f, 0.95f};

  static void bind(Binder<WorldText>& b);
  std::optional<Value> displayValue() const override { return Value::ofString(text); }
};

// A jointed figure. With an Animator on the same object the figure follows its pose; without one
// it stands in the named procedural state (`pose` at `phase`).
class CharacterFigure : public Component {
  GW_COMPONENT(CharacterFigure, Component)

 public:
  anim::SkeletonKind skeleton = anim::SkeletonKind::Humanoid;
  glm::vec4 skin{0.56f, 0.68f, 0.45f, 1.0f};
  glm::vec4 shirt{0.22f, 0.17f, 0.14f, 1.0f};
  glm::vec4 pants{0.12f, 0.12f, 0.16f, 1.0f};
  glm::vec4 shoes{0.07f, 0.06f, 0.06f, 1.0f};
  bool tornSleeve = true;  // the left sleeve is torn off: that arm shows skin
  std::string pose = "Idle";
  float phase = 0.0f;
  bool enabled = true;

  // The figure's bones in world space, coloured per body part.
  std::vector<BoneSegment> worldBones() const;

  static void bind(Binder<CharacterFigure>& b);
};

}  // namespace gw::render
