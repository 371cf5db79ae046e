/*
 * Measures how far a scroll view's content reaches below its viewport and keeps `offset` within
 * that distance.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

namespace gw::ui {

void ScrollView::bind(Binder<ScrollView>& b) { b.field("offset", &ScrollView::offset); }

// Looks at active children and grandchildren only; anything nested deeper does not extend the
// range.
float ScrollView::overflow(glm::vec2 screen) const {
  const Rect view = layoutRect(object(), screen);
  float bottom = view.y + view.h;
  // Laid out without the offset: the children's own extent.
  for (const Object* c : object().children()) {
    if (!c->activeSelf()) continue;
    Rect r = childRect(*c, view);
    r.y += offset;
    bottom = std::max(bottom, r.y + r.h);
    for (const Object* g : c->children())
      if (g->activeSelf()) {
        Rect gr = childRect(*g, r);
        bottom = std::max(bottom, gr.y + gr.h);
      }
  }
  return std::max(0.0f, bottom - (view.y + view.h));
}

void ScrollView::scrollBy(float delta, glm::vec2 screen) {
  offset = std::clamp(offset + delta, 0.0f, overflow(screen));
}

// Something taller than the viewport is aligned by its top: with a view from 0 to 400 and an item
// from 500 to 1100, the step is min(700, 500) = 500.
void ScrollView::scrollIntoView(const Object& descendant, glm::vec2 screen) {
  const Rect view = layoutRect(object(), screen);
  const Rect r = layoutRect(descendant, screen);
  if (r.y < view.y)
    scrollBy(r.y - view.y, screen);
  else if (r.y + r.h > view.y + view.h)
    scrollBy(std::min(r.y + r.h - (view.y + view.h), r.y - view.y), screen);
}

}  // namespace gw::ui
