// The drawing adapter: turns the active UI trees into Canvas2D calls. Canvases draw in ascending
// sort order, elements in tree order (parents under children), each with the alpha, scale and
// offset of the panel animations above it; pressed buttons draw darker and slightly smaller,
// disabled ones dimmed. Call after Canvas2D::begin, whose reference size is the UI's screen.
//
// Built-in sprites (registerBuiltinSprites): "circle" (a disc, for round timers and buttons),
// "ring", "glow" (a soft halo), "vignette" (the screen's edges, in the image's colour), "hitmarker"
// (four diagonal ticks) and "scope" (the sniper eyepiece: black
// round a clear lens with cross hairs). A "scope" image keeps its lens round on any screen: it
// is drawn as the largest centred square of its rectangle, with the rest filled black.
#pragma once
#include "engine/core/world.h"
#include "engine/render/canvas.h"

namespace gw::render {
class Renderer;
}

namespace gw::ui {

class UiService;

void drawUi(World& world, render::Canvas2D& canvas);

// Makes the built-in sprite textures on `renderer` and registers them with `ui` by name.
void registerBuiltinSprites(render::Renderer& renderer, UiService& ui);

}  // namespace gw::ui
