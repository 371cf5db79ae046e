// A vertical scroll view: its object is the viewport, its children are laid out as usual and then
// moved up by `offset` reference units; what falls outside the viewport is neither drawn nor
// pressable. The offset stays between 0 and the overflow (the children's lowest edge below the
// viewport's bottom), so a list that fits does not move.
//
// Input: a finger or the mouse dragged over it scrolls it (the press on what lay under the finger
// is let go once the drag passes kDragSlop, so a drag never clicks); the mouse wheel and
// UiService::scrollAt scroll by kWheelStep per notch; scrollIntoView brings a child in (the
// keyboard and gamepad focus do that).
#pragma once
#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace gw::ui {

class ScrollView : public Component {
  GW_COMPONENT(ScrollView, Component)

 public:
  static constexpr float kDragSlop = 12.0f;   // reference units
  static constexpr float kWheelStep = 90.0f;  // reference units per wheel notch

  float offset = 0.0f;  // reference units scrolled down

  // How far the children reach below the viewport on a screen of `screen` reference units.
  float overflow(glm::vec2 screen) const;
  // Moves by `delta` (positive: further down the list), kept in range.
  void scrollBy(float delta, glm::vec2 screen);
  // Scrolls the least that shows all of `descendant`'s rectangle (or as much as fits).
  void scrollIntoView(const Object& descendant, glm::vec2 screen);

  static void bind(Binder<ScrollView>& b);
};

}  // namespace gw::ui
