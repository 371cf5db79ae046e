// Touch play without a mouse or keys: a finger put down on the left half of the screen (and not on
// a UI control) becomes a move stick centred where it landed; one on the right half drags the
// view (marked as the touch's look, ActionState::lookBy). Both add to the same ActionState the keys
// and the mouse feed, so the kit's input control
// cannot tell a phone from a desktop. Touches that begin on the UI are left to the UI, except on
// a control that is also a look pad (the fire button): there the UI takes the press and the same
// finger's drag turns the view.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/platform/actions.h"
#include "engine/platform/input.h"

namespace gw::platform {

class TouchSticks {
 public:
  // Stick travel for a full push, as a fraction of the screen height (thumb-sized on any DPI).
  float stickRadius = 0.12f;
  // Look speed in degrees per pixel of drag, at a 720-pixel-high screen (scaled with the height).
  float lookDegreesPerPixel = 0.2f;

  // `onUi(p)` tells whether a touch beginning at p (drawable pixels) lands on a UI control, and
  // `lookPad(p)` whether that control lets the drag turn the view as well.
  // Call after mapDesktopInput: the stick adds to `out.move` and the drag to `out.look`.
  void update(const InputState& in, glm::vec2 drawableSize, const std::function<bool(glm::vec2)>& onUi,
              ActionState& out, const std::function<bool(glm::vec2)>& lookPad = {});
  // Lets go of both sticks (focus loss, pause).
  void reset();

  // The move stick while a finger holds it: where it landed and where it is now (drawable pixels).
  struct Stick {
    glm::vec2 origin{0.0f};
    glm::vec2 position{0.0f};
    float radius = 0.0f;
  };
  std::optional<Stick> moveStick() const;

 private:
  std::optional<std::int64_t> moveId_, lookId_;
  glm::vec2 moveOrigin_{0.0f}, movePos_{0.0f}, lookLast_{0.0f};
  float radiusPx_ = 0.0f;
};

}  // namespace gw::platform
