// The laid-out, animated UI tree as drawing and hit-testing both see it: each active element's
// rectangle with the panel animations (and, for drawing, the pressed-button look) applied, its
// accumulated alpha and tint, in tree order (later siblings on top).
#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace gw::ui {

struct Visual {
  Object* object = nullptr;
  Rect rect;             // on screen, reference units
  float alpha = 1.0f;    // product of the panel fades above and on it
  float scale = 1.0f;    // accumulated scale (text size follows it)
  glm::vec3 tint{1.0f};  // pressed / non-interactable buttons darken their subtree
  bool clipped = false;  // inside a scroll view: only `clip` of it shows and takes presses
  Rect clip{};
};

// Root canvases (a Canvas with no Canvas above it) on active objects, in drawing order: ascending
// sortOrder, ties in scene order.
std::vector<Canvas*> rootCanvases(const World& world);

// Calls `fn` for every visible element of `canvas`'s tree in drawing order. `forInput` leaves out
// the pressed look so a press cannot shrink a button out from under its own finger.
void walkCanvas(Canvas& canvas, glm::vec2 screen, bool forInput,
                const std::function<void(const Visual&)>& fn);

inline bool contains(const Rect& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

}  // namespace gw::ui
