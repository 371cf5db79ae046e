/*
 * Carries input state from one frame to the next and tells which device was used. beginFrame()
 * must run before the frame's new events are recorded, since it wipes edges and deltas, and
 * deviceUsed() reads what has gathered since.
 */
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>

namespace gw::platform {

void InputState::beginFrame() {
  keys.clearEdges();
  mouse.clearEdges();
  gamepad.buttons.clearEdges();
  mouseDelta = glm::vec2(0.0f);
  wheel = glm::vec2(0.0f);
  // Ended touches go first; the loop below would turn them back into Moved and they would never be
  // removed.
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches) t.phase = TouchPhase::Moved;
}

void InputState::releaseAll() {
  keys.releaseAll();
  mouse.releaseAll();
  gamepad.buttons.releaseAll();
  for (Touch& t : touches) t.phase = TouchPhase::Ended;
}

// Began then Moved in one frame still reads Began; Began then Ended reads Ended.
void InputState::touch(std::int64_t id, glm::vec2 position, TouchPhase phase) {
  auto it = std::find_if(touches.begin(), touches.end(), [id](const Touch& t) { return t.id == id; });
  if (it == touches.end()) {
    touches.push_back({id, position, phase});
    return;
  }
  it->position = position;
  // A touch that began this frame reads as Began until the frame ends, unless it already ended.
  if (phase == TouchPhase::Ended || it->phase != TouchPhase::Began) it->phase = phase;
}

}  // namespace gw::platform

namespace gw::platform {

std::optional<InputDevice> InputState::deviceUsed() const {
  auto any = [](const auto& set) { return std::find(set.begin(), set.end(), true) != set.end(); };
  if (!touches.empty()) return InputDevice::Touch;
  if (mouseDelta != glm::vec2(0.0f) || wheel != glm::vec2(0.0f) || any(mouse.pressed))
    return InputDevice::Mouse;
  const GamepadState& pad = gamepad;
  if (pad.connected) {
    constexpr float kPush = 1.0f / 3.0f;
    // Each axis is tested alone: (0.3, 0.3) does not count, (0.4, 0) does.
    auto pushed = [](glm::vec2 s) { return std::abs(s.x) > kPush || std::abs(s.y) > kPush; };
    if (any(pad.buttons.pressed) || pushed(pad.leftStick) || pushed(pad.rightStick) ||
        pad.leftTrigger > kPush || pad.rightTrigger > kPush)
      return InputDevice::Gamepad;
  }
  if (any(keys.pressed)) return InputDevice::Keyboard;
  return std::nullopt;
}

}  // namespace gw::platform
