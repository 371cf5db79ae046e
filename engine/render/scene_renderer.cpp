#include "engine/render/scene_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/effects_service.h"
#include "engine/render/scene_components.h"

namespace gw::render {

SceneRenderer::SceneRenderer(Renderer* renderer) : renderer_(renderer) {}

SceneRenderer::~SceneRenderer() { releaseGpu(); }

void SceneRenderer::setRenderer(Renderer* renderer) {
  if (renderer == renderer_) return;
  releaseGpu();
  renderer_ = renderer;
}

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

MeshHandle SceneRenderer::meshFor(const MeshRenderer& r, bool& empty) {
  auto [it, added] = meshes_.try_emplace(r.mesh.key());
  MeshEntry& e = it->second;
  if (added) {
    buildMesh(r.mesh, e.data);
    e.local = {nextLocal_++, 1};
  }
  e.lastUsed = frameNo_;
  empty = e.data.vertices.empty();
  if (!renderer_) return e.local;
  if (!e.gpu.valid() && !empty) e.gpu = renderer_->createMesh(e.data);
  return e.gpu;
}

MaterialHandle SceneRenderer::materialFor(const Material& m) {
  auto [it, added] = materials_.try_emplace(materialKey(m));
  MaterialEntry& e = it->second;
  if (added) {
    e.material = m;
    e.local = {nextLocal_++, 1};
  }
  e.lastUsed = frameNo_;
  if (!renderer_) return e.local;
  if (!e.gpu.valid()) e.gpu = renderer_->createMaterial(e.material);
  return e.gpu;
}

const CharacterMeshes& SceneRenderer::characterMeshes() {
  if (renderer_) return renderer_->characterMeshes();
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

void SceneRenderer::evict() {
  auto old = [&](std::uint64_t used) { return frameNo_ - used > kEvictFrames; };
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!old(it->second.lastUsed)) { ++it; continue; }
    if (renderer_ && it->second.gpu.valid()) renderer_->destroyMesh(it->second.gpu);
    it = meshes_.erase(it);
  }
  for (auto it = materials_.begin(); it != materials_.end();) {
    if (!old(it->second.lastUsed)) { ++it; continue; }
    if (renderer_ && it->second.gpu.valid()) renderer_->destroyMaterial(it->second.gpu);
    it = materials_.erase(it);
  }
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

  // Depth-first in child order, pruning inactive subtrees: one pass collects everything.
  std::vector<Object*> stack(world.roots().rbegin(), world.roots().rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->activeSelf() || o->destroying()) continue;
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    const auto layer = static_cast<std::uint8_t>(o->layer());
    for (const auto& c : o->components()) {
      if (auto* mr = componentCast<MeshRenderer>(c.get())) {
        if (!mr->enabled) continue;
        bool empty = false;
        DrawItem item;
        item.mesh = meshFor(*mr, empty);
        if (empty) continue;
        item.material = materialFor(mr->material);
        item.model = o->transform().localToWorld();
        item.tint = mr->tint;
        item.layer = layer;
        frame_.items.push_back(item);
      } else if (auto* cam = componentCast<CameraComponent>(c.get())) {
        if (cam->enabled) cams.push_back({cam->depth, cams.size(), cam->toCamera()});
      } else if (auto* light = componentCast<LightComponent>(c.get())) {
        if (light->enabled && light->intensity > 0.0f)
          frame_.lights.push_back({o->transform().position(), light->color, light->intensity, light->range});
      } else if (auto* fig = componentCast<CharacterFigure>(c.get())) {
        if (!fig->enabled) continue;
        appendCharacter(frame_, fig->worldBones(), characterMeshes(), layer);
        appendBlobShadow(frame_, o->transform().position(), 0.45f, characterMeshes(), layer);
      } else if (auto* bar = componentCast<HealthBarDisplay>(c.get())) {
        if (!bar->enabled) continue;
        const glm::vec3 at = o->transform().position() + bar->offset;
        appendHealthBar(frame_, at, bar->fraction, bar->width, layer);
        if (!bar->label.empty())
          frame_.labels.push_back({at + glm::vec3(0.0f, bar->width * 0.16f, 0.0f), bar->label, 13.0f,
                                   {0.95f, 0.93f, 0.9f, 0.95f}});
      } else if (auto* label = componentCast<WorldText>(c.get())) {
        if (!label->text.empty())
          frame_.labels.push_back({o->transform().position(), label->text, label->size, label->color});
      }
    }
  }
  std::stable_sort(cams.begin(), cams.end(), [](const CamEntry& a, const CamEntry& b) { return a.depth < b.depth; });
  for (auto& c : cams) frame_.cameras.push_back(c.camera);

  if (auto* fx = world.service<EffectService>()) fx->system.appendTo(frame_);
  for (auto& fn : contributors) fn(world, frame_);
  if (frameNo_ % 60 == 0) evict();
}

FrameStats SceneRenderer::draw() {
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
