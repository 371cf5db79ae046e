// The drawing adapter: turns the active UI trees into Canvas2D calls. Canvases draw in ascending
// sort order, elements in tree order (parents under children), each with the alpha, scale and
// offset of the panel animations above it; pressed buttons draw darker and slightly smaller,
// disabled ones dimmed. Call after Canvas2D::begin, whose reference size is the UI's screen.
#pragma once
#include "engine/core/world.h"
#include "engine/render/canvas.h"

namespace gw::ui {

void drawUi(World& world, render::Canvas2D& canvas);

}  // namespace gw::ui
