/*
 * Turns pointer input into presses, drags, clicks and scrolling, moves a focus between selectables
 * for keys and controllers, and steps the panel animations. The pointer calls only fill a queue;
 * processEvents later replays it in order through pressAt, dragTo and releaseAt, which share one
 * Press per pointer id. Hit tests, scroll view lookups and focus moves all walk the tree with the
 * input form of walkCanvas, so they agree on where things are. The Gui system advances animations
 * before it handles events, so presses meet the panels where this frame puts them.
 */
#include "engine/ui/ui_service.h"

#include <cmath>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/visual.h"

namespace gw::ui {

namespace {
// Any Selectable counts, even a non-interactable one: hitTest has to find it so that it can
// swallow the press.
bool isRaycastTarget(const Object& o) {
  if (o.getComponent<Selectable>()) return true;
  if (auto* img = o.getComponent<Image>(); img && img->enabled && img->raycastTarget) return true;
  if (auto* txt = o.getComponent<Text>(); txt && txt->enabled && txt->raycastTarget) return true;
  return false;
}
}  // namespace

// Converts with the window size the event came with and remembers that size, so that screenSize()
// in later hit tests uses the same mapping. In a 1920x1080 window the scale is 1.5, so pixel (960,
// 540) is stored as (640, 360).
void UiService::queue(EventKind k, std::int64_t id, glm::vec2 pixels, glm::ivec2 window) {
  window_ = window;
  events_.push_back({k, id, toReference(pixels, window)});
}

void UiService::pointerDown(std::int64_t id, glm::vec2 px, glm::ivec2 w) {
  queue(EventKind::Down, id, px, w);
}
void UiService::pointerMove(std::int64_t id, glm::vec2 px, glm::ivec2 w) {
  queue(EventKind::Move, id, px, w);
}
void UiService::pointerUp(std::int64_t id, glm::vec2 px, glm::ivec2 w) { queue(EventKind::Up, id, px, w); }

// Goes from the highest canvas down and stops at the first one with a raycast target under the
// point. That canvas settles the result even when it is null, which keeps a press on a panel from
// reaching what lies below.
Selectable* UiService::hitTest(const World& world, glm::vec2 point, Rect* rectOut) const {
  const glm::vec2 screen = screenSize();
  const std::vector<Canvas*> canvases = rootCanvases(world);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (!canvas->inputEnabled) continue;
    Object* hit = nullptr;
    std::vector<std::pair<Object*, Rect>> rects;
    // Every rectangle is kept, not just the hit one, because the selectable that takes the press
    // may be an ancestor of the hit element, as with a label on a button.
    walkCanvas(*canvas, screen, true, [&](const Visual& v) {
      rects.emplace_back(v.object, v.rect);
      if (contains(v.rect, point) && (!v.clipped || contains(v.clip, point)) && isRaycastTarget(*v.object))
        hit = v.object;  // last is topmost
    });
    if (!hit) continue;
    // The press goes to the nearest selectable at or above what was hit; anything else there
    // (a panel, a disabled button) swallows it.
    for (Object* o = hit; o; o = o->parent()) {
      if (auto* sel = o->getComponent<Selectable>()) {
        if (!sel->interactable) return nullptr;
        if (rectOut)
          for (auto& [obj, r] : rects)
            if (obj == o) *rectOut = r;
        return sel;
      }
      // The search upwards ends at this canvas's own object, after that object has been checked.
      if (o == &canvas->object()) break;
    }
    return nullptr;
  }
  return nullptr;
}

void UiService::release(Press& p) {
  if (Selectable* s = p.target.get()) s->setPressed(false);
}

// Starts a press when there is a selectable, a scroll view or both under the point. With only a
// view the press has no target and can do nothing but scroll.
void UiService::pressAt(World& world, std::int64_t id, glm::vec2 point) {
  if (auto it = presses_.find(id); it != presses_.end()) {  // a lost up: drop the old press
    release(it->second);
    presses_.erase(it);
  }
  Rect rect;
  Selectable* sel = hitTest(world, point, &rect);
  ScrollView* view = scrollViewAt(world, point);
  if (!sel && !view) return;
  // The rectangle is the one at the moment of the press. A slider measures all later moves against
  // it, even if the layout shifts meanwhile.
  Press p{Ref<Selectable>(sel), rect, Ref<ScrollView>(view), point, point, false};
  presses_[id] = p;
  if (!sel) return;
  sel->setPressed(true);
  // A slider jumps to the pointer at once: with rect.x 200 and rect.w 400, a press at x 300 sets
  // 0.25. The width test prevents a division by zero.
  if (auto* slider = dynamic_cast<Slider*>(sel); slider && rect.w > 0.0f)
    slider->setNormalizedValue((point.x - rect.x) / rect.w);
}

// One move serves one purpose: an interactable Draggable takes it first, then the scroll view the
// press began on, then a slider. A slider inside a scroll view keeps the move for itself.
void UiService::dragTo(World&, std::int64_t id, glm::vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  Press& press = it->second;
  if (auto* d = dynamic_cast<Draggable*>(press.target.get()); d && d->interactable) {
    d->dragBy(point - press.last);
    press.last = point;
    return;
  }
  const bool onSlider = dynamic_cast<Slider*>(press.target.get()) != nullptr;
  if (ScrollView* view = press.view.get(); view && !onSlider) {
    // The slop is measured from the start of the press, but last follows every move. Crossing it
    // therefore scrolls by the latest step only, without a jump over the whole distance so far.
    if (!press.dragging && std::abs(point.y - press.start.y) > ScrollView::kDragSlop) {
      press.dragging = true;  // a drag scrolls; the button under the finger is let go
      release(press);
      // With the target cleared, releaseAt finds no selectable and the end of the scroll does not
      // click.
      press.target = {};
    }
    // Content follows the finger: going up from y 300 to 280 scrolls by +20, further down the
    // content.
    if (press.dragging) view->scrollBy(press.last.y - point.y, screenSize());
    press.last = point;
    return;
  }
  const Rect& rect = press.rect;
  if (auto* slider = dynamic_cast<Slider*>(it->second.target.get());
      slider && slider->interactable && rect.w > 0.0f)
    slider->setNormalizedValue((point.x - rect.x) / rect.w);
}

void UiService::releaseAt(World& world, std::int64_t id, glm::vec2 point) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  // Copied and erased before any listener runs, so a listener that changes presses_ cannot pull
  // the entry away from under this code.
  Press p = it->second;
  presses_.erase(it);
  release(p);
  Selectable* sel = p.target.get();
  // Sliding off before letting go cancels the click, and so does a target that was covered or made
  // non-interactable during the press.
  if (!sel || hitTest(world, point) != sel) return;
  if (auto* b = dynamic_cast<Button*>(sel))
    b->click();
  else if (auto* t = dynamic_cast<Toggle*>(sel))
    t->setIsOn(!t->isOn());
}

void UiService::processEvents(World& world) {
  std::vector<Event> events;
  // Events queued by a listener while this loop runs land in the emptied events_ and wait for the
  // next call, so the vector being iterated never changes.
  events.swap(events_);
  for (const Event& e : events) {
    switch (e.kind) {
      case EventKind::Down:
        pressAt(world, e.id, e.point);
        break;
      case EventKind::Move:
        dragTo(world, e.id, e.point);
        break;
      case EventKind::Up:
        releaseAt(world, e.id, e.point);
        break;
    }
  }
}

namespace {
// Sibling indices from the root down: comparing two of them orders objects as a walk of the scene
// meets them.
std::vector<std::size_t> scenePath(const World& world, const Object& o) {
  std::vector<std::size_t> path;
  const Object* cur = &o;
  for (; cur->parent(); cur = cur->parent()) {
    const auto& list = cur->parent()->children();
    path.push_back(std::size_t(std::find(list.begin(), list.end(), cur) - list.begin()));
  }
  const auto& roots = world.roots();
  path.push_back(std::size_t(std::find(roots.begin(), roots.end(), cur) - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

// An animation restarted while still listed is not added twice; otherwise it would advance twice
// in one frame.
void UiService::notePlaying(UiPanelAnim& anim) {
  Ref<UiPanelAnim> ref(&anim);
  if (std::find(playing_.begin(), playing_.end(), ref) == playing_.end()) playing_.push_back(ref);
}

void UiService::advanceAnimations(World& world, float realDelta) {
  if (!playingSeeded_) {
    playingSeeded_ = true;
    for (UiPanelAnim* a : world.findObjectsOfType<UiPanelAnim>())
      if (a->playing()) notePlaying(*a);
  }
  // What a walk of the scene would find playing: live, on an active object, in the scene's order.
  std::erase_if(playing_, [](const Ref<UiPanelAnim>& r) {
    // Only dead or finished animations leave the list. One that is playing on an inactive object
    // stays and is merely skipped below, so it goes on once the object is active again.
    const UiPanelAnim* a = r.get();
    return !a || !a->playing();
  });
  // An ending exit may switch objects off: hold weak references, not the pointers.
  std::vector<Ref<UiPanelAnim>> anims;
  for (const auto& r : playing_)
    if (r->object().activeInHierarchy()) anims.push_back(r);
  if (anims.size() > 1) {
    std::vector<std::pair<std::vector<std::size_t>, Ref<UiPanelAnim>>> keyed;
    for (auto& r : anims) keyed.emplace_back(scenePath(world, r->object()), r);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < anims.size(); ++i) anims[i] = keyed[i].second;
  }
  for (auto& r : anims)
    if (UiPanelAnim* a = r.get(); a && a->isActiveAndEnabled()) a->advance(realDelta);
}

namespace {
// Holds a raw pointer and a rectangle that is right only until something moves, so the list is for
// immediate use; navigate builds a new one after each scroll.
struct Reachable {
  Selectable* sel;
  Rect rect;
};
// Every selectable a touch at its centre would reach, top canvas first.
std::vector<Reachable> reachables(const UiService& ui, const World& world) {
  std::vector<Reachable> out;
  const glm::vec2 screen = ui.screenSize();
  std::vector<Canvas*> canvases = rootCanvases(world);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->inputEnabled) continue;
    walkCanvas(**it, screen, true, [&](const Visual& v) {
      auto* sel = v.object->getComponent<Selectable>();
      if (!sel || !sel->interactable || v.rect.w <= 0.0f || v.rect.h <= 0.0f) return;
      const glm::vec2 c{v.rect.x + v.rect.w * 0.5f, v.rect.y + v.rect.h * 0.5f};
      // The full hit test drops whatever is covered or clipped at its centre. A label over the
      // centre does no harm, since the hit resolves to the selectable above it. Each candidate
      // costs at least one more walk of a canvas tree.
      if (ui.hitTest(world, c) == sel) out.push_back({sel, v.rect});
    });
  }
  return out;
}
glm::vec2 centreOf(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
}  // namespace

// A focus that is covered or hidden reads as null but is not forgotten: it counts again as soon as
// the control is reachable.
Selectable* UiService::focused(const World& world) const {
  Selectable* f = focus_.get();
  if (!f) return nullptr;
  for (const Reachable& r : reachables(*this, world))
    if (r.sel == f) return f;
  return nullptr;
}

// Without a reachable focus it picks a starting control; on a focused slider a purely horizontal
// direction changes the value; otherwise it searches that way for the next control.
void UiService::navigate(World& world, glm::vec2 direction) {
  const std::vector<Reachable> all = reachables(*this, world);
  if (all.empty()) return;
  const Reachable* current = nullptr;
  for (const Reachable& r : all)
    if (r.sel == focus_.get()) current = &r;
  if (!current) {
    // The first on the top canvas: the one nearest its top-left corner.
    const Reachable* best = &all.front();
    // Height counts four times as much as distance from the left: (40, 100) scores 110 and beats
    // (400, 60) with 160. The list starts with the top canvas, so comparing canvases with best
    // keeps the choice on it.
    for (const Reachable& r : all)
      if (r.rect.y + r.rect.x * 0.25f < best->rect.y + best->rect.x * 0.25f &&
          r.sel->object().getComponentInParent<Canvas>() ==
              best->sel->object().getComponentInParent<Canvas>())
        best = &r;
    focus_ = Ref<Selectable>(best->sel);
  } else if (auto* slider = dynamic_cast<Slider*>(current->sel);
             slider && direction.x != 0.0f && direction.y == 0.0f) {
    // A twentieth of the range, 0.5 for 0..10. Whole-number sliders need a full 1, because a
    // smaller step could be rounded straight back.
    const float step = slider->wholeNumbers() ? 1.0f : (slider->maxValue() - slider->minValue()) * 0.05f;
    slider->setValue(slider->value() + (direction.x > 0.0f ? step : -step));
    return;
  } else {
    const glm::vec2 d = glm::normalize(direction);
    Selectable* const from = current->sel;
    ScrollView* view = nullptr;
    for (Object* p = from->object().parent(); p && !view; p = p->parent())
      view = p->getComponent<ScrollView>();
    // Nothing further that way inside a scroll view: scroll it a notch and look again.
    for (int tries = 0; tries < 64; ++tries) {
      // Scrolling moves the rectangles and uncovers other controls, so each try after the first
      // needs a fresh list.
      const std::vector<Reachable> now = tries == 0 ? all : reachables(*this, world);
      Rect at{};
      bool seen = false;
      for (const Reachable& r : now)
        if (r.sel == from) {
          at = r.rect;
          seen = true;
        }
      // The scrolling may have carried the starting control out of sight, and then its layout
      // rectangle serves as the point to search from.
      if (!seen) at = layoutRect(from->object(), screenSize());
      const Reachable* best = nullptr;
      float bestScore = 0.0f;
      for (const Reachable& r : now) {
        if (r.sel == from) continue;
        const glm::vec2 to = centreOf(r.rect) - centreOf(at);
        const float along = glm::dot(to, d);
        // Skips what lies behind, level with or practically on top of the starting control.
        if (along <= 1.0f) continue;
        const float across = std::abs(to.x * d.y - to.y * d.x);
        // Moving right, a control 200 ahead and 0 aside scores 200, while one 100 ahead and 80
        // aside scores 260 and loses.
        const float score = along + 2.0f * across;  // straight ahead beats near but aside
        if (!best || score < bestScore) {
          best = &r;
          bestScore = score;
        }
      }
      if (best) {
        focus_ = Ref<Selectable>(best->sel);
        break;
      }
      if (!view || d.y == 0.0f) return;
      const float before = view->offset;
      view->scrollBy(d.y > 0.0f ? ScrollView::kWheelStep : -ScrollView::kWheelStep, screenSize());
      // An unchanged offset means the view has nothing more to give that way; the focus then stays
      // where it was.
      if (view->offset == before) return;
    }
    if (focus_.get() == from) return;
  }
  // Inside a scroll view: bring it in.
  Object& o = focus_->object();
  for (Object* p = o.parent(); p; p = p->parent())
    if (auto* view = p->getComponent<ScrollView>()) {
      view->scrollIntoView(o, screenSize());
      break;
    }
}

// Returns true for any reachable focused control, including a slider, on which it changes nothing.
bool UiService::submit(World& world) {
  Selectable* f = focused(world);
  if (!f) return false;
  if (auto* b = dynamic_cast<Button*>(f))
    b->click();
  else if (auto* t = dynamic_cast<Toggle*>(f))
    t->setIsOn(!t->isOn());
  return true;
}

ScrollView* UiService::scrollViewAt(const World& world, glm::vec2 point) const {
  const glm::vec2 screen = screenSize();
  std::vector<Canvas*> canvases = rootCanvases(world);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->inputEnabled) continue;
    ScrollView* found = nullptr;
    walkCanvas(**it, screen, true, [&](const Visual& v) {
      // A nested view is visited after the one around it, so the innermost view under the point
      // wins.
      if (auto* view = v.object->getComponent<ScrollView>())
        if (contains(v.rect, point) && (!v.clipped || contains(v.clip, point))) found = view;
    });
    if (found) return found;
  }
  return nullptr;
}

bool UiService::scrollAt(const World& world, glm::vec2 point, float notches) {
  ScrollView* view = scrollViewAt(world, point);
  if (!view) return false;
  view->scrollBy(notches * ScrollView::kWheelStep, screenSize());
  return true;
}

render::TextureHandle UiService::sprite(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  logOnce("ui.noSprite:" + name, "UI: no sprite named \"" + name + "\"");
  return {};
}

UiService& installUi(World& world) {
  if (auto* ui = world.service<UiService>()) return *ui;
  UiService& ui = world.setService(std::make_unique<UiService>());
  world.addSystem(Phase::Gui, "ui", [](World& w, float) {
    if (auto* s = w.service<UiService>()) {
      s->advanceAnimations(w, w.time().unscaledDeltaTime);
      s->processEvents(w);
    }
  });
  return ui;
}

bool clickObject(Object& object) {
  if (!object.activeInHierarchy() || object.destroying()) return false;
  auto* sel = object.getComponent<Selectable>();
  if (!sel || !sel->interactable) return false;
  bool inCanvas = false;
  // Climbs to the root instead of stopping at the first canvas, so a disabled outer canvas or a
  // hidden panel anywhere above also blocks the click.
  for (const Object* o = &object; o; o = o->parent()) {
    if (auto* c = o->getComponent<Canvas>()) {
      if (!c->enabled || !c->inputEnabled) return false;
      inCanvas = true;
    }
    if (auto* a = o->getComponent<UiPanelAnim>();
        a && a->enabled() && a->state() == UiPanelAnim::State::Hidden)
      return false;
  }
  if (!inCanvas) return false;
  if (auto* b = dynamic_cast<Button*>(sel)) {
    // Goes through pressed and released before the click, the order pressAt and releaseAt give a
    // touch.
    b->setPressed(true);
    b->setPressed(false);
    b->click();
    return true;
  }
  if (auto* t = dynamic_cast<Toggle*>(sel)) {
    t->setIsOn(!t->isOn());
    return true;
  }
  return false;
}

}  // namespace gw::ui
