/*
 * Turns the active objects of a World into a RenderFrame in build() and hands that frame to the
 * attached Renderer in draw(), so build() has to run first. Mesh and material descriptions go
 * through two keyed caches, which yield GPU handles created on first use, or locally numbered
 * handles when no renderer is attached. Each use stamps an entry with frameNo_, and every 60th
 * build drops the entries that have gone stale. Components keep raw pointers to their entries;
 * generation_ tells them when those pointers can no longer be used.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/effects_service.h"
#include "engine/render/scene_components.h"

namespace gw::render {

SceneRenderer::~SceneRenderer() { releaseGpu(); }

// GPU handles belong to the renderer that made them, so the old one must free them before the
// pointer changes. The cache entries stay where they are with their source data: component caches
// remain valid, and the new renderer uploads each entry on its next use.
void SceneRenderer::setRenderer(Renderer* renderer) {
  if (renderer == renderer_) return;
  releaseGpu();
  renderer_ = renderer;
}

// Resetting each handle marks its entry as not uploaded, so a second call destroys nothing and
// meshHandle() or materialHandle() can create it again.
void SceneRenderer::releaseGpu() {
  if (!renderer_) return;
  for (auto& [k, e] : meshes_)
    if (e.gpu.valid()) renderer_->destroyMesh(e.gpu), e.gpu = {};
  for (auto& [k, e] : materials_)
    if (e.gpu.valid()) renderer_->destroyMaterial(e.gpu), e.gpu = {};
}

float SceneRenderer::aspect() const {
  return drawable_.y > 0 ? float(drawable_.x) / float(drawable_.y) : 16.0f / 9.0f;
}

namespace {
// Cache generations are unique across every scene renderer of the process, so a component's cache
// from one renderer (or from before an eviction) never passes for another's.
std::uint64_t nextGeneration() {
  // Relaxed order is enough, since callers need only distinct numbers and publish no other data
  // through the counter.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

SceneRenderer::SceneRenderer(Renderer* renderer) : renderer_(renderer), generation_(nextGeneration()) {}

// The stamp comes first, so an empty mesh in use stays cached too and is not rebuilt. An empty
// mesh is never uploaded: with a renderer attached its handle stays invalid, and callers must test
// `empty` before using it.
MeshHandle SceneRenderer::meshHandle(MeshEntry& e, bool& empty) {
  e.lastUsed = frameNo_;
  empty = e.data.vertices.empty();
  if (!renderer_) return e.local;
  if (!e.gpu.valid() && !empty) e.gpu = renderer_->createMesh(e.data);
  return e.gpu;
}

MaterialHandle SceneRenderer::materialHandle(MaterialEntry& e) {
  e.lastUsed = frameNo_;
  if (!renderer_) return e.local;
  if (!e.gpu.valid()) e.gpu = renderer_->createMaterial(e.material);
  return e.gpu;
}

// The mesh is built only when its key is new; equal descriptions get the same entry and so the
// same handle. Local numbers come from nextLocal_, shared with materials and the character set, so
// no two of them coincide.
SceneRenderer::MeshEntry& SceneRenderer::meshEntry(const MeshDesc& d) {
  auto [it, added] = meshes_.try_emplace(d.key());
  MeshEntry& e = it->second;
  if (added) {
    buildMesh(d, e.data);
    e.local = {nextLocal_++, 1};
  }
  return e;
}

SceneRenderer::MaterialEntry& SceneRenderer::materialEntry(const Material& m) {
  auto [it, added] = materials_.try_emplace(materialKey(m));
  MaterialEntry& e = it->second;
  if (added) {
    e.material = m;
    e.local = {nextLocal_++, 1};
  }
  return e;
}

void SceneRenderer::resolve(const MeshRenderer& r, DrawItem& item, bool& empty) {
  // Entries live in node-based maps: their addresses hold until evict() erases one, which starts
  // a new generation.
  MeshRenderer::DrawCache& c = r.drawCache_;
  // On a generation mismatch both pointers may dangle, so both are looked up again without being
  // read. Otherwise only the half whose description changed is.
  const bool same = c.generation == generation_;
  if (!same || !(c.mesh == r.mesh)) {
    c.meshEntry = &meshEntry(r.mesh);
    c.mesh = r.mesh;
  }
  if (!same || !(c.material == r.material)) {
    c.materialEntry = &materialEntry(r.material);
    c.material = r.material;
  }
  // One number vouches for both pointers, so it is stored only after both are current.
  c.generation = generation_;
  item.mesh = meshHandle(*static_cast<MeshEntry*>(c.meshEntry), empty);
  // With an empty mesh the material is not stamped as used and can age out of the cache.
  if (!empty) item.material = materialHandle(*static_cast<MaterialEntry*>(c.materialEntry));
}

const CharacterMeshes& SceneRenderer::characterMeshes() {
  if (renderer_) return renderer_->characterMeshes();
  // The box handle stands for the whole set: all six are numbered together, once.
  if (!localCharacter_.box.valid()) {
    localCharacter_.box = {nextLocal_++, 1};
    localCharacter_.capsule = {nextLocal_++, 1};
    localCharacter_.material = {nextLocal_++, 1};
    localCharacter_.glowBox = {nextLocal_++, 1};
    localCharacter_.shadow = {nextLocal_++, 1};
    localCharacter_.shadowMaterial = {nextLocal_++, 1};
  }
  return localCharacter_;
}

// An entry last used in frame 100 survives the check at frame 660 (560 frames old) and goes at 720
// (620 old). Stamps never exceed frameNo_, so the unsigned subtraction cannot wrap.
void SceneRenderer::evict() {
  auto old = [&](std::uint64_t used) { return frameNo_ - used > kEvictFrames; };
  bool erased = false;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!old(it->second.lastUsed)) {
      ++it;
      continue;
    }
    if (renderer_ && it->second.gpu.valid()) renderer_->destroyMesh(it->second.gpu);
    it = meshes_.erase(it);
    erased = true;
  }
  for (auto it = materials_.begin(); it != materials_.end();) {
    if (!old(it->second.lastUsed)) {
      ++it;
      continue;
    }
    if (renderer_ && it->second.gpu.valid()) renderer_->destroyMaterial(it->second.gpu);
    it = materials_.erase(it);
    erased = true;
  }
  if (erased) generation_ = nextGeneration();
}

void SceneRenderer::build(World& world) {
  ++frameNo_;
  frame_.clear();
  frame_.environment = environment;

  struct CamEntry {
    float depth;
    std::size_t order;
    Camera camera;
  };
  std::vector<CamEntry> cams;

  // Depth-first in child order, pruning inactive subtrees: one pass collects everything. World
  // matrices are built down the current path, each only when something below needs it, instead of
  // walking up the parent chain once per item.
  std::vector<Visit>& stack = stack_;
  stack.clear();
  // Pushed in reverse so that they pop in scene order. With roots A and B, and C a child of A, the
  // visit order is A, C, B.
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it) stack.push_back({*it, 0});
  // Climbs to the nearest ancestor whose matrix is known, then multiplies back down and marks each
  // level. A second child of the same parent therefore starts from the parent's finished matrix.
  auto worldAt = [this](std::uint32_t d) -> const glm::mat4& {
    std::uint32_t k = d;
    while (k > 0 && !path_[k].valid) --k;
    if (!path_[k].valid) path_[k].world = path_[k].object->transform().localMatrix(), path_[k].valid = true;
    for (++k; k <= d; ++k) {
      path_[k].world = path_[k - 1].world * path_[k].object->transform().localMatrix();
      path_[k].valid = true;
    }
    return path_[d].world;
  };
  while (!stack.empty()) {
    const auto [o, depth] = stack.back();
    stack.pop_back();
    if (!o->activeSelf() || o->destroying()) continue;
    if (path_.size() <= depth) path_.resize(depth + 1);
    // Deeper slots may still hold an earlier branch. That is harmless because worldAt() reads only
    // up to its own depth, and a subtree is finished before its parent's slot is overwritten.
    path_[depth] = {o, {}, false};
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back({*it, depth + 1});
    const auto layer = static_cast<std::uint8_t>(o->layer());
    auto position = [&] { return glm::vec3(worldAt(depth)[3]); };
    for (const auto& c : o->components()) {
      if (auto* mr = componentCast<MeshRenderer>(c.get())) {
        if (!mr->enabled) continue;
        bool empty = false;
        DrawItem item;
        resolve(*mr, item, empty);
        if (empty) continue;
        item.model = worldAt(depth);
        item.tint = mr->tint;
        item.layer = layer;
        frame_.items.push_back(item);
      } else if (auto* cam = componentCast<CameraComponent>(c.get())) {
        if (cam->enabled) {
          Camera c = cam->toCamera();
          // The draw distance can only shorten the view: a limit of 400 cuts a far plane of 1000
          // but leaves one of 200. Zero means no limit.
          if (environment.drawDistance > 0.0f) c.farPlane = std::min(c.farPlane, environment.drawDistance);
          cams.push_back({cam->depth, cams.size(), c});
        }
      } else if (auto* light = componentCast<LightComponent>(c.get())) {
        if (light->enabled && light->intensity > 0.0f)
          frame_.lights.push_back({position(), light->color, light->intensity, light->range});
      } else if (auto* fig = componentCast<CharacterFigure>(c.get())) {
        if (!fig->enabled) continue;
        appendCharacter(frame_, fig->worldBones(), characterMeshes(), layer);
        appendBlobShadow(frame_, position(), 0.45f, characterMeshes(), layer);
      } else if (auto* bar = componentCast<HealthBarDisplay>(c.get())) {
        // Sized once the main camera is known, after the walk.
        if (bar->enabled) bars_.push_back({position() + bar->offset, bar, layer});
      } else if (auto* label = componentCast<WorldText>(c.get())) {
        if (!label->text.empty())
          frame_.labels.push_back({position(), label->text, label->size, label->color});
      }
    }
  }
  // Must precede the bars, which take the front camera as the main one.
  std::stable_sort(cams.begin(), cams.end(),
                   [](const CamEntry& a, const CamEntry& b) { return a.depth < b.depth; });
  for (auto& c : cams) frame_.cameras.push_back(c.camera);

  // Health bars keep a readable size on screen, as the main camera sees them, and fade far off.
  for (const PendingBar& b : bars_) {
    BarLook look{b.bar->width, 1.0f};
    if (!frame_.cameras.empty()) {
      const Camera& eye = frame_.cameras.front();
      // The dot product measures distance along the view direction, not in a straight line, and is
      // negative behind the eye.
      look = barLook(b.bar->width, glm::dot(b.at - eye.position, eye.forward()), eye.fieldOfView);
    }
    if (look.alpha <= 0.0f) continue;
    appendHealthBar(frame_, b.at, b.bar->fraction, look.width, b.layer, look.alpha);
    if (!b.bar->label.empty())
      frame_.labels.push_back({b.at + glm::vec3(0.0f, look.width * 0.16f, 0.0f),
                               b.bar->label,
                               13.0f,
                               {0.95f, 0.93f, 0.9f, 0.95f * look.alpha}});
  }
  // Cleared before the contributors run, as the stored component pointers are meant for this walk
  // only.
  bars_.clear();

  if (auto* fx = world.service<EffectService>()) fx->system.appendTo(frame_);
  for (auto& fn : contributors) fn(world, frame_);
  if (frameNo_ % 60 == 0) evict();
}

FrameStats SceneRenderer::draw() {
  // Reset first, so lastStats() does not keep old numbers after the renderer is detached.
  stats_ = {};
  if (renderer_) stats_ = renderer_->render(frame_, drawable_);
  return stats_;
}

CameraComponent* SceneRenderer::mainCamera(World& world) const {
  CameraComponent* best = nullptr;
  for (CameraComponent* c : world.findObjectsOfType<CameraComponent>())
    if (c->enabled && (!best || c->depth < best->depth)) best = c;
  return best;
}

bool SceneRenderer::isVisible(const MeshRenderer& renderer, const CameraComponent& camera) const {
  return camera.sees(renderer, aspect());
}

SceneRenderer& installSceneRenderer(World& world, Renderer* renderer) {
  // A null `renderer` leaves the attached one in place; detaching takes setRenderer(nullptr). The
  // system is added only along with a new service, so repeated calls do not draw the frame twice.
  if (auto* s = world.service<SceneRenderer>()) {
    if (renderer) s->setRenderer(renderer);
    return *s;
  }
  auto& s = world.setService(std::make_unique<SceneRenderer>(renderer));
  world.addSystem(Phase::Render, "render", [](World& w, float) {
    if (auto* sr = w.service<SceneRenderer>()) {
      sr->build(w);
      sr->draw();
    }
  });
  return s;
}

}  // namespace gw::render
