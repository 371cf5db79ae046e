/*
 * Turns touches into a movement push and view rotation, with one finger owning each role by its
 * touch id. update claims a role when a touch begins, follows that finger until it ends, and adds
 * the result to the ActionState. The ids and positions persist between calls, and moveStick
 * reports the stick from that same state.
 */
#include "engine/platform/touch_sticks.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace gw::platform {

void TouchSticks::reset() {
  moveId_.reset();
  lookId_.reset();
}

void TouchSticks::update(const InputState& in, glm::vec2 drawable, const std::function<bool(glm::vec2)>& onUi,
                         ActionState& out, const std::function<bool(glm::vec2)>& lookPad) {
  // At least 1, so a drawable of zero height does not cause a division by zero below.
  const float height = std::max(drawable.y, 1.0f);
  radiusPx_ = std::max(stickRadius * height, 1.0f);
  // At 720 pixels high one pixel turns 0.2 degrees and at 1440 it turns 0.1, so a drag over the
  // same share of the height turns the same angle.
  const float degPerPx = lookDegreesPerPixel * 720.0f / height;
  for (const Touch& t : in.touches) {
    const bool mine = (moveId_ && *moveId_ == t.id) || (lookId_ && *lookId_ == t.id);
    if (t.phase == TouchPhase::Began && !mine) {
      if (onUi && onUi(t.position)) {
        if (!lookPad || !lookPad(t.position) || lookId_) continue;
        lookId_ = t.id;  // the control has the press; the finger's drag is the view's
        lookLast_ = t.position;
        continue;
      }
      if (t.position.x < drawable.x * 0.5f) {
        if (moveId_) continue;  // a second finger on the left does not steal the stick
        moveId_ = t.id;
        moveOrigin_ = movePos_ = t.position;
      } else {
        if (lookId_) continue;
        lookId_ = t.id;
        lookLast_ = t.position;
      }
      continue;
    }
    if (moveId_ && *moveId_ == t.id) {
      movePos_ = t.position;
      // Releasing here also drops the push for this call, since the block after the loop needs
      // moveId_.
      if (t.phase == TouchPhase::Ended) moveId_.reset();
    } else if (lookId_ && *lookId_ == t.id) {
      const glm::vec2 d = t.position - lookLast_;
      out.addLook(InputDevice::Touch, glm::vec2(d.x, -d.y) * degPerPx);
      lookLast_ = t.position;
      if (t.phase == TouchPhase::Ended) lookId_.reset();
    }
  }
  if (moveId_) {
    glm::vec2 v = (movePos_ - moveOrigin_) / radiusPx_;
    // Past the radius the direction stays and the length is cut to 1. The test also keeps a zero
    // vector away from normalize.
    if (glm::length(v) > 1.0f) v = glm::normalize(v);
    // Screen y grows downward, so it is flipped to make an upward push positive. Keys may already
    // have filled out.move, hence the clamp: 1 from a key plus 0.5 from the stick stays 1.
    out.move = glm::clamp(out.move + glm::vec2(v.x, -v.y), glm::vec2(-1.0f), glm::vec2(1.0f));
  }
}

std::optional<TouchSticks::Stick> TouchSticks::moveStick() const {
  if (!moveId_) return std::nullopt;
  glm::vec2 d = movePos_ - moveOrigin_;
  if (glm::length(d) > radiusPx_) d = glm::normalize(d) * radiusPx_;
  return Stick{moveOrigin_, moveOrigin_ + d, radiusPx_};
}

}  // namespace gw::platform
