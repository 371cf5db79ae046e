/*
 * Computes where UI elements lie, in reference units. Window pixels are first scaled to a
 * reference screen, a canvas takes that screen or its safe part, and each object below is placed
 * in its parent's rectangle by childRect. The canvas's scale is left out while anchors are
 * resolved and applied once at the end, in layoutRect. Rectangles are worked out anew on each
 * call, so nothing has to be refreshed after a change.
 */
#include "engine/ui/ui_rect.h"

#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_service.h"

#include <algorithm>

namespace gw::ui {

// Dividing by the smaller ratio makes one axis equal kReference and the other at least as large,
// so a layout made for kReference fits any window shape. A zero-sized window counts as one pixel,
// which avoids a division by zero.
glm::vec2 referenceSize(glm::ivec2 windowPixels) {
  const glm::vec2 px = glm::max(glm::vec2(windowPixels), glm::vec2(1.0f));
  const float scale = std::min(px.x / kReference.x, px.y / kReference.y);
  return px / scale;
}

// Must use the same scale as referenceSize, or presses would land beside what is drawn.
glm::vec2 toReference(glm::vec2 pixels, glm::ivec2 windowPixels) {
  const glm::vec2 px = glm::max(glm::vec2(windowPixels), glm::vec2(1.0f));
  return pixels / std::min(px.x / kReference.x, px.y / kReference.y);
}

void Canvas::bind(Binder<Canvas>& b) {
  b.field("sortOrder", &Canvas::sortOrder);
  b.field("enabled", &Canvas::enabled);
  b.field("inputEnabled", &Canvas::inputEnabled);
  b.field("keepInSafeArea", &Canvas::keepInSafeArea);
  b.field("scale", &Canvas::scale);
  b.op("SetInputEnabled", &Canvas::SetInputEnabled);
}

// For at({1, 0}, {-20, 20}, {100, 50}) in a 1000 by 600 parent at the origin, both anchors are
// (1000, 0), the size is 100 by 50 and the top-left corner lands at (880, 20).
Rect UiRect::place(const Rect& p) const {
  const glm::vec2 origin{p.x, p.y}, span{p.w, p.h};
  const glm::vec2 aMin = origin + anchorMin * span;
  const glm::vec2 aMax = origin + anchorMax * span;
  const glm::vec2 size = (aMax - aMin) + sizeDelta;
  const glm::vec2 ref = aMin + (aMax - aMin) * pivot;
  const glm::vec2 topLeft = ref + anchoredPosition - pivot * size;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

Rect insetBy(const SafeArea& safe, glm::vec2 screen) {
  // A pad wider than the screen would turn the layout inside out; keep at least half of it.
  auto side = [](float f) { return std::clamp(f, 0.0f, 0.25f); };
  const float l = side(safe.left) * screen.x, r = side(safe.right) * screen.x;
  const float t = side(safe.top) * screen.y, b = side(safe.bottom) * screen.y;
  return {l, t, screen.x - l - r, screen.y - t - b};
}

Rect canvasRect(const Canvas& canvas, glm::vec2 screen) {
  const Rect full{0.0f, 0.0f, screen.x, screen.y};
  if (!canvas.keepInSafeArea) return full;
  const auto* ui = canvas.object().world().service<UiService>();
  return ui && !ui->safeArea.empty() ? insetBy(ui->safeArea, screen) : full;
}

float canvasScale(const Canvas& canvas) {
  // NaN is the one value unequal to itself; it is caught here because clamp would let it through.
  return canvas.scale == canvas.scale ? std::clamp(canvas.scale, 0.5f, 2.0f) : 1.0f;
}

// Divides the size by the scale that layoutRect later multiplies by: at scale 2 the anchors work
// in half the width and height, and the result fills the canvas again.
Rect canvasLayoutRect(const Canvas& canvas, glm::vec2 screen) {
  const Rect r = canvasRect(canvas, screen);
  const float k = canvasScale(canvas);
  return {r.x, r.y, r.w / k, r.h / k};
}

Canvas* canvasOf(const Object& o) { return o.getComponentInParent<Canvas>(); }

// A child without a UiRect takes its parent's whole rectangle.
Rect childRect(const Object& child, const Rect& parent) {
  Rect r = parent;
  if (auto* rect = child.getComponent<UiRect>()) r = rect->place(parent);
  // A scroll view moves its children up by how far it is scrolled.
  if (const Object* p = child.parent())
    if (auto* view = p->getComponent<ScrollView>()) r.y -= view->offset;
  return r;
}

namespace {

// The rectangle before the canvas's scale: what the children's anchors work in.
Rect unscaledRect(const Object& o, const Object& top, glm::vec2 screen) {
  // The recursion ends at `top`, which must be `o` or one of its ancestors; otherwise the parent
  // pointer would run out.
  if (&o == &top) return canvasLayoutRect(*top.getComponent<Canvas>(), screen);
  return childRect(o, unscaledRect(*o.parent(), top, screen));
}

}  // namespace

Rect layoutRect(const Object& o, glm::vec2 screen) {
  const Rect full{0.0f, 0.0f, screen.x, screen.y};
  // The outermost canvas fills the screen; everything below it is placed in its parent.
  const Object* top = nullptr;
  // Keeps climbing after a match, so a nested canvas is laid out like any other element and its
  // own scale is not used.
  for (const Object* p = &o; p; p = p->parent())
    if (p->getComponent<Canvas>()) top = p;
  if (!top) return full;
  const Canvas& canvas = *top->getComponent<Canvas>();
  if (top == &o) return canvasRect(canvas, screen);
  const Rect r = unscaledRect(o, *top, screen);
  const Rect origin = canvasRect(canvas, screen);
  const float k = canvasScale(canvas);
  // Scales about the canvas's corner, so a safe-area margin is not scaled: with the corner at (40,
  // 0) and scale 1.5, x = 140 becomes 40 + 100 * 1.5 = 190.
  return {origin.x + (r.x - origin.x) * k, origin.y + (r.y - origin.y) * k, r.w * k, r.h * k};
}

}  // namespace gw::ui
