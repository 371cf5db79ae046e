/*
 * Walks a canvas's object tree and reports each visible element with its final rectangle, alpha,
 * tint and clip. walkCanvas sets up the canvas scale and starts a Walker, which goes depth first:
 * layout rectangles pass down unanimated, while a separate transform gathers scale, panel
 * animation and pressed look. Each element is reported before its children, so later reports lie
 * on top of earlier ones.
 */
#include "engine/ui/visual.h"

#include <algorithm>

#include "engine/ui/panel_anim.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widgets.h"

namespace gw::ui {

namespace {

// p -> s * p + t, the only transforms UI animations need.
struct Affine {
  float s = 1.0f;
  glm::vec2 t{0.0f};
  glm::vec2 applyPoint(glm::vec2 p) const { return s * p + t; }
  Rect apply(const Rect& r) const {
    const glm::vec2 a = applyPoint({r.x, r.y});
    return {a.x, a.y, r.w * s, r.h * s};
  }
  // This transform after `inner` (inner applied first).
  Affine after(const Affine& inner) const { return {s * inner.s, s * inner.t + t}; }
};

// Scales by k with the centre held in place, then shifts. For x 100, width 200 and k 0.94 the
// shift is 200 - 188 = 12, so the edges go to 106 and 294, still centred on 200.
Affine aroundCentre(const Rect& r, float k, glm::vec2 offset) {
  const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  return {k, c - k * c + offset};
}

// An amount of 0 is the resting place and 1 is just past the screen edge: from the left, x 100 and
// width 300 give -400, which puts the right edge at 0.
glm::vec2 slideOffset(PanelEffect e, float amount, const Rect& r, glm::vec2 screen) {
  switch (e) {
    case PanelEffect::SlideFromLeft:
      return {-(r.x + r.w) * amount, 0.0f};
    case PanelEffect::SlideFromRight:
      return {(screen.x - r.x) * amount, 0.0f};
    case PanelEffect::SlideFromTop:
      return {0.0f, -(r.y + r.h) * amount};
    case PanelEffect::SlideFromBottom:
      return {0.0f, (screen.y - r.y) * amount};
    default:
      return {0.0f, 0.0f};
  }
}

struct Walker {
  glm::vec2 screen;
  bool forInput;
  const std::function<void(const Visual&)>& fn;

  void visit(Object& o, const Rect& layout, const Affine& m, float alpha, glm::vec3 tint, bool root,
             const Rect* clip = nullptr) {
    if (!o.activeSelf() || o.destroying()) return;
    // The root canvas was already checked by walkCanvas; this switches off nested ones with their
    // subtrees.
    if (!root)
      if (auto* c = o.getComponent<Canvas>(); c && !c->enabled) return;
    // Kept apart because a look without withChildren animates only this element and leaves its
    // children on the parent's transform.
    Affine own = m, kids = m;
    float ownAlpha = alpha, kidsAlpha = alpha;
    if (auto* anim = o.getComponent<UiPanelAnim>(); anim && anim->enabled()) {
      const UiPanelAnim::Look look = anim->look();
      if (look.hidden) return;
      const Affine local =
          aroundCentre(layout, look.scale, slideOffset(look.effect, look.slide, layout, screen));
      // The local effect works in layout units and so comes first; the transforms from above are
      // applied to its result.
      own = m.after(local);
      ownAlpha = alpha * look.alpha;
      if (look.withChildren) {
        kids = own;
        kidsAlpha = ownAlpha;
      }
    }
    if (auto* sel = o.getComponent<Selectable>(); sel && !forInput) {
      // Pressed: a touch darker and a little smaller; disabled: dimmed. Labels follow.
      if (!sel->interactable) {
        tint *= 0.55f;
      } else if (sel->pressed()) {
        tint *= 0.72f;
        const Affine press = aroundCentre(layout, 0.94f, {0.0f, 0.0f});
        own = own.after(press);
        kids = kids.after(press);
      }
    }
    Visual v{&o, own.apply(layout), ownAlpha, own.s, tint};
    if (clip) {
      v.clipped = true;
      v.clip = *clip;
      // Wholly scrolled out of sight: neither it nor its children show.
      if (v.rect.y > clip->y + clip->h || v.rect.y + v.rect.h < clip->y) return;
    }
    fn(v);
    Rect inner;
    const Rect* kidsClip = clip;
    if (o.getComponent<ScrollView>()) {
      inner = v.rect;
      if (clip) {
        // A nested view shows only what both views show: an inner 100..500 within an outer
        // 200..400 leaves 200..400. Without overlap the height becomes 0.
        const float top = std::max(inner.y, clip->y), bottom = std::min(inner.y + inner.h, clip->y + clip->h);
        inner.y = top;
        inner.h = std::max(0.0f, bottom - top);
      }
      // Points at a local that outlives the recursion below; each Visual gets a copy of the clip.
      kidsClip = &inner;
    }
    // Children are laid out in the unanimated rectangle; the transform carries the animation.
    for (Object* ch : o.children())
      visit(*ch, childRect(*ch, layout), kids, kidsAlpha, tint, false, kidsClip);
  }
};

}  // namespace

std::vector<Canvas*> rootCanvases(const World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.findObjectsOfType<Canvas>()) {
    const Object* parent = c->object().parent();
    if (parent && parent->getComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

void walkCanvas(Canvas& canvas, glm::vec2 screen, bool forInput,
                const std::function<void(const Visual&)>& fn) {
  if (!canvas.enabled || !canvas.object().activeInHierarchy()) return;
  Walker w{screen, forInput, fn};
  // The layout is made in the shrunk rectangle and scaled back about its top-left corner.
  const Rect r = canvasRect(canvas, screen);
  const float k = canvasScale(canvas);
  // The shift keeps the top-left corner fixed: with r.x 40 and k 1.5 it is -20, and 40 * 1.5 - 20
  // is 40 again.
  const Affine scaled{k, glm::vec2(r.x, r.y) * (1.0f - k)};
  w.visit(canvas.object(), canvasLayoutRect(canvas, screen), scaled, 1.0f, glm::vec3(1.0f), true);
}

}  // namespace gw::ui
