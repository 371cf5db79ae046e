/*
 * Builds UI objects in code. Apart from makeCanvas, which creates a canvas with no parent, the
 * make functions create a child of `parent`, set its UiRect through place() and then add and fill
 * in the widget component. Panels and buttons read their colours from styleOf() when they are
 * made, so a later palette change does not recolour them. Button and toggle labels are child
 * objects made by makeText.
 */
#include "engine/ui/builders.h"

#include <algorithm>

#include "engine/ui/ui_service.h"

namespace gw::ui {

namespace {
// A static default stands in when the world has no UiService, so the returned reference is valid
// either way.
const BuilderStyle& styleOf(const World& world) {
  static const BuilderStyle plain;
  const auto* ui = world.service<UiService>();
  return ui ? ui->builderStyle : plain;
}
}  // namespace

Place at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return {anchor, anchor, anchor, position, size};
}

Place fill(float inset) {
  // With the anchors on opposite corners the size is added to the parent's span, and the centred
  // pivot splits it evenly: fill(6) in a 200 by 60 parent gives 188 by 48, starting at (6, 6).
  return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2.0f * inset, -2.0f * inset}};
}

// Reuses a UiRect the object already has, so calling it again moves the element instead of adding
// a second component.
UiRect& place(Object& o, const Place& p) {
  UiRect* r = o.getComponent<UiRect>();
  if (!r) r = &o.addComponent<UiRect>();
  r->anchorMin = p.anchorMin;
  r->anchorMax = p.anchorMax;
  r->pivot = p.pivot;
  r->anchoredPosition = p.position;
  r->sizeDelta = p.size;
  return *r;
}

Object& makeCanvas(World& world, std::string name, int sortOrder) {
  Object& o = world.createObject(std::move(name));
  o.addComponent<Canvas>().sortOrder = sortOrder;
  return o;
}

Object& makePanel(Object& parent, std::string name, const Place& p) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Image& img = o.addComponent<Image>();
  img.style = ImageStyle::Rounded;
  img.cornerRadius = 14.0f;
  img.color = styleOf(parent.world()).panel;
  img.outlineColor = styleOf(parent.world()).panelEdge;
  img.outlineWidth = 2.0f;
  return o;
}

Image& makeImage(Object& parent, std::string name, const Place& p, glm::vec4 color, std::string sprite) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Image& img = o.addComponent<Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  img.raycastTarget = false;
  return img;
}

Text& makeText(Object& parent, std::string name, std::string text, const Place& p, float size, Align align) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Text& t = o.addComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = align;
  return t;
}

Button& makeButton(Object& parent, std::string name, std::string label, const Place& p,
                   std::function<void()> onClick) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Image& img = o.addComponent<Image>();
  img.style = ImageStyle::Rounded;
  // Takes p.size.y as the button's height, which holds when the anchors do not stretch it
  // vertically. A height of 40 gives a radius of 10; from 48 up it stays at 12.
  img.cornerRadius = std::min(12.0f, p.size.y * 0.25f);
  img.color = styleOf(parent.world()).button;
  img.outlineColor = styleOf(parent.world()).buttonEdge;
  img.outlineWidth = 2.0f;
  Button& b = o.addComponent<Button>();
  if (!label.empty()) {
    // A label about half the button's height reads well on a phone at arm's length.
    const float size = std::clamp(p.size.y * 0.45f, 16.0f, 40.0f);
    makeText(o, "Text", std::move(label), fill(6.0f), size);
  }
  b.addListener(std::move(onClick));
  return b;
}

Button& makeButton(Object& parent, std::string name, std::string label, const Place& p, Object& target,
                   std::string_view typeName, std::string_view call) {
  // Without a callback argument this picks the overload above, with its empty default.
  Button& b = makeButton(parent, std::move(name), std::move(label), p);
  b.addBinding(target, typeName, call);
  return b;
}

Slider& makeSlider(Object& parent, std::string name, const Place& p, float minValue, float maxValue,
                   float value, bool wholeNumbers) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Slider& s = o.addComponent<Slider>();
  // Range and rounding are set before the value, so the value arrives with its limits already in
  // place.
  s.setRange(minValue, maxValue);
  s.setWholeNumbers(wholeNumbers);
  s.setValueWithoutNotify(value);
  return s;
}

Toggle& makeToggle(Object& parent, std::string name, std::string label, const Place& p, bool on) {
  Object& o = parent.world().createObject(std::move(name), &parent);
  place(o, p);
  Toggle& t = o.addComponent<Toggle>();
  t.setIsOnWithoutNotify(on);
  if (!label.empty()) {
    // The label starts one box height plus 8 units in and is narrowed by the same amount, so it
    // ends at the toggle's right edge: a height of 40 gives an offset of 48.
    Place lp{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {p.size.y + 8.0f, 0.0f}, {-(p.size.y + 8.0f), 0.0f}};
    makeText(o, "Label", std::move(label), lp, std::clamp(p.size.y * 0.5f, 16.0f, 34.0f), Align::Left);
  }
  return t;
}

}  // namespace gw::ui
