// Helpers that build UI from code with few settings: rounded panels with an outline, buttons with
// bold labels, slim sliders, in the colours of the UI service's BuilderStyle (the application's
// palette). Each returns what it made so a screen can adjust it; every element is a child object
// found by path ("Panel/BOTTOM").
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace gw::ui {

// A UiRect's settings in one value.
struct Place {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{200.0f, 60.0f};
};
// Pinned to one anchor point that is also the pivot: at({1, 0}, {-20, 20}, {100, 50}) puts the
// element's top-right corner 20 units in from the screen's top-right corner.
Place at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Stretched over the whole parent, `inset` units in from every edge.
Place fill(float inset = 0.0f);

// Adds (or updates) the UiRect of `o`.
UiRect& place(Object& o, const Place& p);

Object& makeCanvas(World& world, std::string name, int sortOrder = 0);
// A panel that swallows presses on what lies behind it.
Object& makePanel(Object& parent, std::string name, const Place& p);
// A decorative image (not a raycast target).
Image& makeImage(Object& parent, std::string name, const Place& p, glm::vec4 color = glm::vec4(1.0f),
                 std::string sprite = {});
Text& makeText(Object& parent, std::string name, std::string text, const Place& p, float size = 26.0f,
               Align align = Align::Center);
// A button with a "Text" child as its label.
Button& makeButton(Object& parent, std::string name, std::string label, const Place& p,
                   std::function<void()> onClick = {});
// The same, bound to "Operation(argument)" of `typeName` on `target` (a failed bind is logged and
// leaves the button without that listener).
Button& makeButton(Object& parent, std::string name, std::string label, const Place& p, Object& target,
                   std::string_view typeName, std::string_view call);
Slider& makeSlider(Object& parent, std::string name, const Place& p, float minValue = 0.0f,
                   float maxValue = 1.0f, float value = 0.0f, bool wholeNumbers = false);
// A check box with a "Label" child to its right.
Toggle& makeToggle(Object& parent, std::string name, std::string label, const Place& p, bool on = false);

}  // namespace gw::ui
