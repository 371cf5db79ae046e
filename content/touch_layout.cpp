/*
 * Lays a set of named controls out from the player's saved offset, scale, opacity and mirror. The
 * scene's own geometry is recorded once, and placement is worked out from that record plus the
 * saved values, so laying out again does not add up. An edit writes the preferences and raises a
 * shared revision number; the other layouts see the difference in their next update and apply it.
 * The editor keeps only the selected name: its handles and widgets call into the layout or
 * ControlSettings, then read the saved values back.
 */
#include "content/touch_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "content/touch_controls.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"
#include "state/ControlSettings.h"

namespace content {

namespace {

// Bumped by every saved change, so every layout alive (the mission's controls, the editor's copy)
// lays itself out again.
std::uint64_t gRevision = 1;

// Searches depth first and returns the first match, or null. `o` itself is not tested, only what
// is below it.
gw::Object* findNamed(gw::Object& o, const std::string& name) {
  for (gw::Object* c : o.children()) {
    if (c->name() == name) return c;
    if (gw::Object* d = findNamed(*c, name)) return d;
  }
  return nullptr;
}

// Parent before children: gather() relies on this order to get the control's own rect as
// pieces[0], which place() treats differently from the rest.
void collect(gw::Object& o, std::vector<gw::Object*>& out) {
  out.push_back(&o);
  for (gw::Object* c : o.children()) collect(*c, out);
}

}  // namespace

void TouchLayout::bind(gw::Binder<TouchLayout>& b) {
  b.field("root", &TouchLayout::root);
  b.field("controls", &TouchLayout::controls);
  b.field("hideWithoutTouch", &TouchLayout::hideWithoutTouch);
  b.op("apply", &TouchLayout::apply);
  b.op("restoreDefaults", &TouchLayout::restoreDefaults);
}

const std::vector<std::string>& TouchLayout::controlNames() {
  static const std::vector<std::string> names = {"MoveInput", "Fire", "Reload", "Crouch",
                                                 "Grenade",   "Jump", "Scope",  "Gun"};
  return names;
}

glm::vec2 TouchLayout::offsetOf(const std::string& control) {
  const gw::Prefs& p = gw::prefs();
  return {p.getFloat(ControlSettings::touchKey(control, "x"), 0.0f),
          p.getFloat(ControlSettings::touchKey(control, "y"), 0.0f)};
}

float TouchLayout::scaleOf(const std::string& control) {
  // std::clamp would hand a NaN straight back, so a non-finite value counts as full size. A saved
  // 3.0 comes out as 1.6.
  const float s = gw::prefs().getFloat(ControlSettings::touchKey(control, "scale"), 1.0f);
  return std::isfinite(s) ? std::clamp(s, kMinScale, kMaxScale) : 1.0f;
}

void TouchLayout::start() {
  gather();
  apply();
}

// Reads the live rects, colours and font sizes as the scene's defaults, so it has to run before
// place() changes them. Run after that, it would take a moved and scaled control for the original.
void TouchLayout::gather() {
  found_.clear();
  // Set even when nothing is found, so apply() does not search again.
  gathered_ = true;
  gw::Object* top = root ? root.get() : &object();
  if (!top) return;
  for (const std::string& name : controls) {
    gw::Object* o = findNamed(*top, name);
    // A name the scene lacks is skipped, so found_ can be shorter than `controls`.
    if (!o) continue;
    Control c;
    c.name = name;
    c.object = o->ref();
    std::vector<gw::Object*> all;
    collect(*o, all);
    for (gw::Object* part : all) {
      if (auto* r = part->getComponent<gw::ui::UiRect>())
        c.pieces.push_back({gw::Ref<gw::ui::UiRect>(r), r->anchorMin, r->anchorMax, r->pivot,
                            r->anchoredPosition, r->sizeDelta});
      if (auto* img = part->getComponent<gw::ui::Image>())
        c.tints.push_back({gw::Ref<gw::Component>(img), img->color.w});
      if (auto* t = part->getComponent<gw::ui::Text>()) {
        c.tints.push_back({gw::Ref<gw::Component>(t), t->color.w});
        c.texts.emplace_back(gw::Ref<gw::ui::Text>(t), t->fontSize);
      }
    }
    if (auto* stick = o->getComponent<TouchStick>()) c.stickRadius = stick->radius;
    found_.push_back(std::move(c));
  }
}

TouchLayout::Control* TouchLayout::find(const std::string& name) {
  for (Control& c : found_)
    if (c.name == name) return &c;
  return nullptr;
}

const TouchLayout::Control* TouchLayout::find(const std::string& name) const {
  for (const Control& c : found_)
    if (c.name == name) return &c;
  return nullptr;
}

// Computes from the recorded Piece, Tint and text values, not from what the widgets hold now, so
// it can run any number of times with the same result.
void TouchLayout::place(Control& c) {
  if (c.pieces.empty()) return;
  const bool mirror = ControlSettings::touchMirror;
  const float s = scaleOf(c.name);
  const glm::vec2 off = offsetOf(c.name);
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    Piece& p = c.pieces[i];
    gw::ui::UiRect* r = p.rect.get();
    if (!r) continue;
    r->sizeDelta = p.size * s;
    // Only the first piece takes the offset and the mirror. A part recorded at x 20 goes to 30 at
    // scale 1.5.
    if (i > 0) {  // the parts keep their places inside the control, scaled with it
      r->anchoredPosition = p.position * s;
      continue;
    }
    glm::vec2 pos = p.position + off;
    // Written back on each call, which also undoes an earlier mirroring once the switch is off.
    r->anchorMin = p.anchorMin;
    r->anchorMax = p.anchorMax;
    r->pivot = p.pivot;
    // Min and max trade places so that min stays the smaller: anchors 0.1 to 0.3 become 0.7 to
    // 0.9. The offset was added before the flip, because it is saved for the right-handed layout.
    if (mirror) {
      r->anchorMin.x = 1.0f - p.anchorMax.x;
      r->anchorMax.x = 1.0f - p.anchorMin.x;
      r->pivot.x = 1.0f - p.pivot.x;
      pos.x = -pos.x;
    }
    r->anchoredPosition = pos;
  }
  // Text follows the scale within narrower limits: a control at 0.6 has its text at 0.8, one at
  // 1.6 has it at 1.3.
  for (auto& [text, size] : c.texts)
    if (auto* t = text.get()) t->fontSize = size * std::clamp(s, 0.8f, 1.3f);
  for (Tint& t : c.tints) {
    // Multiplies the recorded alpha, so a part that is half clear in the scene stays fainter than
    // its neighbours and does not fade further with each call.
    const float a = t.alpha * ControlSettings::touchOpacity;
    if (auto* img = dynamic_cast<gw::ui::Image*>(t.item.get()))
      img->color.w = a;
    else if (auto* txt = dynamic_cast<gw::ui::Text*>(t.item.get()))
      txt->color.w = a;
  }
  // The stick's reach grows and shrinks with its picture.
  if (gw::Object* o = c.object.get())
    if (auto* stick = o->getComponent<TouchStick>()) stick->radius = c.stickRadius * s;
  // Kept inside the canvas (which keeps to the safe area): pulled back in from any edge.
  gw::Object* o = c.object.get();
  auto* ui = world().service<gw::ui::UiService>();
  const gw::ui::Canvas* canvas = o ? gw::ui::canvasOf(*o) : nullptr;
  gw::ui::UiRect* r = c.pieces[0].rect.get();
  // Without a UI service or a canvas the control keeps the position set above, unchecked against
  // the edges.
  if (!ui || !canvas || !r) return;
  const glm::vec2 screen = ui->screenSize();
  const gw::ui::Rect area = gw::ui::canvasRect(*canvas, screen);
  // Measured only now, since the size, anchors and position set above decide the rectangle. With
  // the area starting at x 0, a control at x -12 is pushed by 12. One wider than the area is lined
  // up with the low edge when it sticks out there, as that side is tested first.
  const gw::ui::Rect at = gw::ui::layoutRect(*o, screen);
  glm::vec2 push{0.0f};
  if (at.x < area.x)
    push.x = area.x - at.x;
  else if (at.x + at.w > area.x + area.w)
    push.x = (area.x + area.w) - (at.x + at.w);
  if (at.y < area.y)
    push.y = area.y - at.y;
  else if (at.y + at.h > area.y + area.h)
    push.y = (area.y + area.h) - (at.y + at.h);
  r->anchoredPosition += push;
}

void TouchLayout::apply() {
  // Lets apply() be called before start() has run.
  if (!gathered_) gather();
  for (Control& c : found_) place(c);
  // Remembers what this layout was made from; update() compares these values to decide when to lay
  // out again.
  appliedOpacity_ = ControlSettings::touchOpacity;
  appliedMirror_ = ControlSettings::touchMirror;
  appliedRevision_ = gRevision;
  if (auto* ui = world().service<gw::ui::UiService>()) {
    appliedScreen_ = ui->screenSize();
    appliedSafe_ = ui->safeArea;
  }
}

void TouchLayout::update() {
  auto* ui = world().service<gw::ui::UiService>();
  const bool screenChanged =
      ui && (ui->screenSize() != appliedScreen_ || ui->safeArea.left != appliedSafe_.left ||
             ui->safeArea.right != appliedSafe_.right || ui->safeArea.top != appliedSafe_.top ||
             ui->safeArea.bottom != appliedSafe_.bottom);
  if (screenChanged || appliedRevision_ != gRevision || appliedOpacity_ != ControlSettings::touchOpacity ||
      appliedMirror_ != ControlSettings::touchMirror)
    apply();
  // Returns before the device check, so update() leaves the canvas alone for a layout that should
  // stay visible, such as one being edited.
  if (!hideWithoutTouch) return;
  const auto* p = gw::platform::platformOf(world());
  using gw::platform::InputDevice;
  // Keys count with the mouse: a key press must not bring the controls back over a mouse game.
  const bool other = p && (p->lastDevice == InputDevice::Mouse || p->lastDevice == InputDevice::Gamepad ||
                           p->lastDevice == InputDevice::Keyboard);
  // Called each frame, but showControls() does nothing unless the state changes. With no platform
  // service `other` is false and the controls show.
  showControls(!other);
}

void TouchLayout::showControls(bool on) {
  if (on == shown_) return;
  shown_ = on;
  // The canvas stops drawing and taking presses; what the controls hold is let go.
  gw::Object* top = root ? root.get() : &object();
  if (auto* canvas = top ? gw::ui::canvasOf(*top) : nullptr) canvas->enabled = on;
  if (!on)
    for (const Control& c : found_)
      if (gw::Object* o = c.object.get())
        if (auto* sel = o->getComponent<gw::ui::Selectable>()) sel->setPressed(false);
}

gw::ui::Rect TouchLayout::rectOf(const std::string& control) const {
  const Control* c = find(control);
  gw::Object* o = c ? c->object.get() : nullptr;
  auto* ui = world().service<gw::ui::UiService>();
  if (!o || !ui) return {};
  return gw::ui::layoutRect(*o, ui->screenSize());
}

// Saves, places, then saves again: place() reads the offset from the preferences, so the new one
// has to be there first, and only afterwards is it known how far the edge pulled the control back.
void TouchLayout::moveBy(const std::string& control, glm::vec2 screenDelta) {
  Control* c = find(control);
  if (!c || c->pieces.empty()) return;
  // Saved in the right-handed layout: mirrored, a drag to the right is a step to the left there.
  glm::vec2 d = screenDelta;
  if (ControlSettings::touchMirror) d.x = -d.x;
  gw::Prefs& p = gw::prefs();
  glm::vec2 off = offsetOf(control) + d;
  p.setFloat(ControlSettings::touchKey(control, "x"), off.x);
  p.setFloat(ControlSettings::touchKey(control, "y"), off.y);
  place(*c);
  // What the edge pulled back is not kept: the saved offset is where the control shows.
  if (gw::ui::UiRect* r = c->pieces[0].rect.get()) {
    // Takes the mirror out again, then subtracts the scene's position. With a scene x of -100 and
    // an offset of 130 the control lands at 30; if the edge pulls it back to -10, the offset saved
    // is 90.
    glm::vec2 shown = r->anchoredPosition;
    if (ControlSettings::touchMirror) shown.x = -shown.x;
    off = shown - c->pieces[0].position;
    p.setFloat(ControlSettings::touchKey(control, "x"), off.x);
    p.setFloat(ControlSettings::touchKey(control, "y"), off.y);
  }
  // Tells the other layouts to follow; this one has placed only the dragged control and applies in
  // full on its next update.
  ++gRevision;
}

void TouchLayout::setScale(const std::string& control, float scale) {
  // An unknown name saves nothing.
  if (!find(control)) return;
  gw::prefs().setFloat(ControlSettings::touchKey(control, "scale"), std::clamp(scale, kMinScale, kMaxScale));
  // Raised before apply(), which records it, so this layout does not lay itself out a second time
  // in update().
  ++gRevision;
  apply();
}

void TouchLayout::restoreDefaults() {
  gw::Prefs& p = gw::prefs();
  // Goes by the list of names, not found_, so a control that is not in this scene is reset too.
  for (const std::string& name : controls) {
    p.setFloat(ControlSettings::touchKey(name, "x"), 0.0f);
    p.setFloat(ControlSettings::touchKey(name, "y"), 0.0f);
    p.setFloat(ControlSettings::touchKey(name, "scale"), 1.0f);
  }
  // Has to come before apply(), which reads the opacity and the mirror from ControlSettings.
  ControlSettings::restoreDefaults("ctl.touch");
  ++gRevision;
  apply();
}

// ---------------------------------------------------------------------------------------------

void TouchLayoutEditor::bind(gw::Binder<TouchLayoutEditor>& b) {
  b.field("layout", &TouchLayoutEditor::layout);
  b.field("selectedLabel", &TouchLayoutEditor::selectedLabel);
  b.field("size", &TouchLayoutEditor::size);
  b.field("opacity", &TouchLayoutEditor::opacity);
  b.field("mirror", &TouchLayoutEditor::mirror);
  b.field("selected", &TouchLayoutEditor::selected);
  b.op("Select", &TouchLayoutEditor::Select);
  b.op("Reset", &TouchLayoutEditor::Reset);
  b.op("Refresh", &TouchLayoutEditor::Refresh);
}

void TouchLayoutEditor::start() { Refresh(); }

void TouchLayoutEditor::Select(const std::string& control) {
  selected = control;
  Refresh();
}

void TouchLayoutEditor::Reset() {
  if (auto* l = layout.get()) l->restoreDefaults();
  Refresh();
}

// Widgets that are not set are skipped. The others are set without notifying, so showing a saved
// value does not run the listeners that would save it again.
void TouchLayoutEditor::Refresh() {
  if (auto* t = selectedLabel.get()) {
    std::string upper;
    // std::toupper is undefined for a negative char, hence the cast to unsigned char first.
    for (char ch : selected) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Only the label changes; `selected` keeps the object's name, which the preference keys are
    // built from.
    if (upper == "MOVEINPUT") upper = "MOVE STICK";
    if (upper == "GUN") upper = "SWAP";
    t->text = "SIZE OF " + upper;
  }
  if (auto* s = size.get()) s->setValueWithoutNotify(TouchLayout::scaleOf(selected));
  if (auto* s = opacity.get()) s->setValueWithoutNotify(ControlSettings::touchOpacity);
  if (auto* m = mirror.get()) m->setIsOnWithoutNotify(ControlSettings::touchMirror);
}

// The editor's widgets must be assigned before this call, since an empty reference gets no
// listener. Each call adds new handles and listeners, so make it once per editor. The listeners
// hold Refs and check them, so they do nothing once the layout or editor is gone.
void makeLayoutHandles(TouchLayout& layout, TouchLayoutEditor& editor) {
  gw::Ref<TouchLayout> lay(&layout);
  gw::Ref<TouchLayoutEditor> ed(&editor);
  gw::Object* top = layout.root ? layout.root.get() : &layout.object();
  if (!top) return;
  for (const std::string& name : layout.controls) {
    gw::Object* o = findNamed(*top, name);
    if (!o) continue;
    // A clear cover over the control, last child so it is on top: it takes the press.
    gw::Object& handle = o->world().createObject("Handle", o);
    gw::ui::place(handle, gw::ui::fill());
    // If gather() runs after this, the handle is recorded with the control's parts; its alpha of 0
    // stays 0 at any opacity.
    handle.addComponent<gw::ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& drag = handle.addComponent<gw::ui::Draggable>();
    drag.addListener([lay, ed, name](glm::vec2 d) {
      // Selecting runs Refresh(), so it is done only when the drag starts on another control, not
      // at each step.
      if (auto* e = ed.get(); e && e->selected != name) e->Select(name);
      if (auto* l = lay.get()) l->moveBy(name, d);
    });
  }
  // Reads the selection when the slider moves, so one listener serves whichever control is
  // selected then.
  if (auto* s = editor.size.get())
    s->addListener([lay, ed](float v) {
      auto* e = ed.get();
      if (auto* l = lay.get(); l && e) l->setScale(e->selected, v);
    });
  // No layout is called here or for the mirror: update() compares both settings with what it last
  // applied.
  if (auto* s = editor.opacity.get())
    s->addListener([](float v) { ControlSettings::set("ctl.touchOpacity", v); });
  if (auto* m = editor.mirror.get())
    m->addListener([](bool on) { ControlSettings::set("ctl.touchMirror", on ? 1.0f : 0.0f); });
}

}  // namespace content
