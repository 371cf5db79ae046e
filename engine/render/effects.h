// Short-lived visual effects as billboards and point lights: muzzle flashes, tracers, hit sparks,
// blood puffs, explosions (fireball, smoke, light), plus world-space health bars and jointed
// characters drawn from bone segments. A small particle system with a hard cap: when full, new
// particles replace the oldest, so a firefight never grows memory.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/frame.h"

namespace gw::render {

class EffectSystem {
 public:
  explicit EffectSystem(std::size_t capacity = 2048, std::uint32_t seed = 1);

  void muzzleFlash(glm::vec3 position, glm::vec3 direction, std::uint8_t layer = 0);
  void tracer(glm::vec3 from, glm::vec3 to);
  void sparks(glm::vec3 position, glm::vec3 normal, int count = 10);
  void blood(glm::vec3 position, glm::vec3 direction, int count = 14);
  void explosion(glm::vec3 position, float radius = 3.0f);
  // One tongue of flame rising from `position` (and now and then a wisp of smoke), `size` metres
  // across: a fire that keeps burning asks for a few each frame.
  void flames(glm::vec3 position, float size = 1.0f);

  // Advances every effect by `dt` seconds (scaled time: a paused game freezes its sparks).
  void update(float dt);
  // Appends this frame's billboards and lights.
  void appendTo(RenderFrame& frame) const;

  std::size_t particleCount() const { return particles_.size(); }
  std::size_t capacity() const { return capacity_; }
  void clear();

 private:
  struct Particle {
    glm::vec3 position, velocity;
    float age = 0, life = 1;
    float size0 = 0.1f, size1 = 0.1f;
    glm::vec4 color0{1.0f}, color1{1.0f};
    float gravity = 0, drag = 0;
    BillboardShape shape = BillboardShape::Soft;
    BlendMode blend = BlendMode::Additive;
    bool stretch = false;  // drawn along its velocity (sparks)
    std::uint8_t layer = 0;
  };
  struct Flash {
    glm::vec3 position;
    glm::vec3 color;
    float intensity, range, age = 0, life;
  };
  struct Tracer {
    glm::vec3 from, to;
    float age = 0, life = 0.06f;
  };

  void add(const Particle& p);
  float random01();
  glm::vec3 randomDirection();

  std::size_t capacity_;
  std::size_t oldest_ = 0;
  std::uint32_t rng_;
  std::vector<Particle> particles_;
  std::vector<Flash> flashes_;
  std::vector<Tracer> tracers_;
};

// A health bar floating at `position`: a dark back and a fill that goes from green to red;
// `alpha` fades both.
void appendHealthBar(RenderFrame& frame, glm::vec3 position, float fraction, float width = 0.8f,
                     std::uint8_t layer = 0, float alpha = 1.0f);

// How a world-space bar is drawn from a camera: readable far off and never a slab up close. Its
// width is kept between kBarMinScreen and kBarMaxScreen of the screen's height (the HUD's boxes
// are several times wider), and it fades from kBarFadeStart metres to nothing at kBarFadeEnd.
inline constexpr float kBarMinScreen = 0.06f;  // 43 pixels of a 720-pixel screen
inline constexpr float kBarMaxScreen = 0.13f;  // 94 pixels of a 720-pixel screen
inline constexpr float kBarFadeStart = 28.0f;  // metres
inline constexpr float kBarFadeEnd = 40.0f;    // metres
struct BarLook {
  float width = 0.0f;  // world units at that distance
  float alpha = 1.0f;  // 0 when out of sight
};
// `width` in world units, `distance` in metres in front of a camera of vertical field of view
// `fovDegrees`; nothing is drawn (alpha 0) behind the camera.
BarLook barLook(float width, float distance, float fovDegrees);

// One limb or body part of a jointed character, from joint to joint.
struct BoneSegment {
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f, 1.0f, 0.0f};
  float radius = 0.1f;
  glm::vec4 color{1.0f};
  bool box = false;        // a box (torso, head) instead of a capsule (limbs)
  float depth = 1.0f;      // box depth relative to its width (a flat chest)
  glm::vec3 facing{0.0f};  // where the box's front looks (the figure's forward); zero: any way
  bool glow = false;       // self-lit (eyes), drawn with the glowing box
};

// Unit meshes the character helper scales: a 1x1x1 box and a capsule of radius 0.5, height 2.
struct CharacterMeshes {
  MeshHandle box;
  MeshHandle capsule;
  MaterialHandle material;
  MeshHandle glowBox;  // the unit box, self-lit (eyes that catch no light still show at night)
  MeshHandle shadow;   // a flat unit disc (radius 0.5) and its see-through dark material
  MaterialHandle shadowMaterial;
};

// A soft dark patch on the ground under a figure (two stacked discs, faint and wide over dark and
// small), so figures stand on the ground instead of floating over it. One batch for a crowd.
void appendBlobShadow(RenderFrame& frame, glm::vec3 ground, float radius, const CharacterMeshes& meshes,
                      std::uint8_t layer = 0);

// Appends one draw item per segment; same meshes, so a crowd batches into three draw calls.
void appendCharacter(RenderFrame& frame, const std::vector<BoneSegment>& bones, const CharacterMeshes& meshes,
                     std::uint8_t layer = 0);

}  // namespace gw::render
