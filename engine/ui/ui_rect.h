// UI layout: a Canvas at the root of each UI tree and a UiRect (anchors, pivot, offset, size) on
// its elements. Rectangles are in reference units, origin top-left, y down, like render::Canvas2D.
//
// Screen mapping ("expand"): the 1280x720 reference is scaled uniformly by the shorter fit, so the
// screen in reference units is 720 high and wider on 21:9 (1680x720), or 1280 wide and taller on
// 4:3 (1280x960). This is exactly Canvas2D's mapping, so what the layout computes is what it draws.
// Anchored elements therefore keep their reference size and stick to their anchored edges.
#pragma once
#include <glm/vec2.hpp>

#include "engine/core/behaviour.h"
#include "engine/render/canvas.h"

namespace gw::ui {

using Rect = render::Rect;

// The part of each screen edge that notches and rounded corners may hide, as fractions of the
// screen (left/right of its width, top/bottom of its height). Zero everywhere on a plain display.
struct SafeArea {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool empty() const { return left <= 0.0f && top <= 0.0f && right <= 0.0f && bottom <= 0.0f; }
};

inline constexpr glm::vec2 kReference{1280.0f, 720.0f};

// The screen in reference units for a window (drawable) of this many pixels.
glm::vec2 referenceSize(glm::ivec2 windowPixels);
// Window pixels to reference units for that window.
glm::vec2 toReference(glm::vec2 pixels, glm::ivec2 windowPixels);

// The root of a UI tree. Canvases draw in ascending sortOrder (ties: scene order), so the highest
// takes input first. A disabled canvas neither draws nor takes input; with input off it still draws
// but presses pass through it to the canvases below.
class Canvas : public Component {
  GW_COMPONENT(Canvas, Component)

 public:
  int sortOrder = 0;
  bool enabled = true;
  bool inputEnabled = true;
  // Lay this canvas out inside the display's safe area (UiService::safeArea) instead of the whole
  // screen: for controls and readouts a thumb or an eye must reach, not for full-screen pictures.
  bool keepInSafeArea = false;
  // Draws and hit-tests the canvas's layout this many times larger (0.5..2): its children are laid
  // out in the canvas rectangle shrunk by the scale from its top-left corner, then scaled back,
  // so what is anchored to an edge stays at that edge and sizes, texts and gaps grow together.
  float scale = 1.0f;

  void SetInputEnabled(bool on) { inputEnabled = on; }
  static void bind(Binder<Canvas>& b);
};

// Where an element sits inside its parent's rectangle. anchorMin/Max are fractions of the parent
// ((0,0) top-left, (1,1) bottom-right); equal anchors pin a point, different ones stretch.
// The element's size is the anchored span plus sizeDelta; its pivot (fraction of its own rect)
// lands at the anchor reference point (the anchors interpolated by the pivot) plus
// anchoredPosition. An object without a UiRect fills its parent.
class UiRect : public Component {
  GW_COMPONENT(UiRect, Component)

 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // This element's rectangle inside a parent rectangle.
  Rect place(const Rect& parent) const;
};

// The rectangle a root canvas lays its children out in on a screen of `screen` reference units:
// the screen, or its safe part when the canvas keeps to it.
Rect canvasRect(const Canvas& canvas, glm::vec2 screen);
// The rectangle a root canvas's children are laid out in (canvasRect shrunk by its scale), and
// the canvas's scale clamped to its range.
Rect canvasLayoutRect(const Canvas& canvas, glm::vec2 screen);
float canvasScale(const Canvas& canvas);
// The screen less a safe-area inset.
Rect insetBy(const SafeArea& safe, glm::vec2 screen);

// The nearest Canvas at or above `o` (null when it is not in a UI tree).
Canvas* canvasOf(const Object& o);
// The layout rectangle of `o` on a screen of `screen` reference units (panel animations and
// pressed looks not applied). The canvas object fills the screen.
Rect layoutRect(const Object& o, glm::vec2 screen);
// The rectangle of a child laid out in `parent` (the stretch default when it has no UiRect).
Rect childRect(const Object& child, const Rect& parent);

}  // namespace gw::ui
