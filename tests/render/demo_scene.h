// The night-yard showcase: terrain, walls, props, lamp posts, a zombie crowd, a rifle on the
// weapon camera, a muzzle flash, blood and a HUD mock. Shared by the demo program, the renderer's
// window test and the frame benchmark so all three look at the same thing.
#pragma once
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/effects.h"
#include "engine/render/renderer.h"

namespace gw::render::demo {

class DemoScene {
 public:
  DemoScene(Renderer& renderer, int zombies = 50);
  // Fills the frame (and the canvas, which the frame then points at) for this drawable size.
  void fill(RenderFrame& frame, Canvas2D& ui, glm::ivec2 drawable);

 private:
  void buildHud(Canvas2D& ui, glm::ivec2 drawable) const;

  Renderer& renderer_;
  std::vector<DrawItem> statics_;
  std::vector<PointLight> lamps_;
  std::vector<std::vector<BoneSegment>> zombies_;
  std::vector<glm::vec3> zombieHeads_;
  DrawItem rifle_;
  EffectSystem effects_{1024, 7};
  TextureHandle circle_;
  Camera main_;
};

}  // namespace gw::render::demo
