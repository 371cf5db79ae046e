// The scene renderer service: each frame (the "render" Render system) it walks the active
// objects, fills a RenderFrame (cameras by depth, one draw item per mesh renderer with its world
// matrix, point lights, character bones, the effects of the EffectService) and, when a Renderer is attached,
// draws it. Without a Renderer (no GL context: tests, headless runs) it still builds the frame, with stand-in
// handles that keep the same sharing, so what would be drawn can be checked.
//
// Rules:
// - Inactive objects (and everything below them) and disabled components are skipped.
// - GPU meshes and materials are cached per description (MeshDesc::key, materialKey): equal props
//   share one pair and batch into one instanced draw call. Entries no renderer used for
//   kEvictFrames frames are freed, so a material whose floats animate does not grow the cache
//   forever. Each MeshRenderer remembers the entries it resolved to and the values it resolved,
//   so the text keys are only built when a description changes, not per item and frame.
// - Cameras are ordered by depth, ties in scene order. No enabled camera: nothing is drawn.
// - `contributors` run after the walk and before drawing: effects, health bars, the UI canvas.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/render/effects.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"

namespace gw::render {

class CameraComponent;
class HealthBarDisplay;
class MeshRenderer;
struct MeshDesc;

class SceneRenderer : public Service {
 public:
  static constexpr std::uint64_t kEvictFrames = 600;

  // `renderer` may be null (build frames only); it must outlive the service or be detached.
  explicit SceneRenderer(Renderer* renderer = nullptr);
  ~SceneRenderer() override;

  void setRenderer(Renderer* renderer);
  Renderer* renderer() const { return renderer_; }
  // The target size in pixels; gives the aspect for cameras and visibility queries.
  void setDrawableSize(glm::ivec2 size) { drawable_ = size; }
  glm::ivec2 drawableSize() const { return drawable_; }
  float aspect() const;

  // Walks the world into frame(); runs the contributors.
  void build(World& world);
  // Draws the last built frame; empty stats without a renderer.
  FrameStats draw();
  const RenderFrame& frame() const { return frame_; }
  RenderFrame& frame() { return frame_; }
  const FrameStats& lastStats() const { return stats_; }

  // Night settings copied into every frame.
  Environment environment;
  std::vector<std::function<void(World&, RenderFrame&)>> contributors;

  std::size_t cachedMeshCount() const { return meshes_.size(); }
  std::size_t cachedMaterialCount() const { return materials_.size(); }

  // The camera drawn first (lowest depth) among the enabled ones, or null.
  CameraComponent* mainCamera(World& world) const;
  // Is this renderer inside the camera's frustum at the current aspect.
  bool isVisible(const MeshRenderer& renderer, const CameraComponent& camera) const;

 private:
  struct MeshEntry {
    MeshData data;  // kept until a renderer uploads it
    MeshHandle gpu;
    MeshHandle local;
    std::uint64_t lastUsed = 0;
  };
  struct MaterialEntry {
    Material material;
    MaterialHandle gpu;
    MaterialHandle local;
    std::uint64_t lastUsed = 0;
  };
  // The handles of a renderer's mesh and material; `empty` when its mesh has no triangles.
  void resolve(const MeshRenderer& r, DrawItem& item, bool& empty);
  MeshEntry& meshEntry(const MeshDesc& d);
  MaterialEntry& materialEntry(const Material& m);
  MeshHandle meshHandle(MeshEntry& e, bool& empty);
  MaterialHandle materialHandle(MaterialEntry& e);
  const CharacterMeshes& characterMeshes();
  void evict();
  void releaseGpu();

  struct PendingBar {
    glm::vec3 at;
    const HealthBarDisplay* bar;  // valid during build()
    std::uint8_t layer;
  };
  std::vector<PendingBar> bars_;  // reused each frame
  Renderer* renderer_ = nullptr;
  glm::ivec2 drawable_{1280, 720};
  RenderFrame frame_;
  FrameStats stats_;
  std::uint64_t frameNo_ = 0;
  std::uint64_t generation_ = 0;  // changes whenever an entry is erased (components re-resolve)
  std::uint32_t nextLocal_ = 1;
  std::unordered_map<std::string, MeshEntry> meshes_;
  std::unordered_map<std::string, MaterialEntry> materials_;
  CharacterMeshes localCharacter_;
  struct PathEntry {  // build(): an object on the walk's current path and its world matrix
    Object* object = nullptr;
    glm::mat4 world{1.0f};
    bool valid = false;
  };
  struct Visit {
    Object* object;
    std::uint32_t depth;
  };
  std::vector<PathEntry> path_;
  std::vector<Visit> stack_;
};

// Creates the service and its "render" system once (later calls return the existing service and
// attach `renderer` when given).
SceneRenderer& installSceneRenderer(World& world, Renderer* renderer = nullptr);

}  // namespace gw::render
