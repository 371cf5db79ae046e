#include "engine/platform/input.h"

#include <algorithm>

namespace gw::platform {

void InputState::beginFrame() {
  keys.clearEdges();
  mouse.clearEdges();
  gamepad.buttons.clearEdges();
  mouseDelta = glm::vec2(0.0f);
  wheel = glm::vec2(0.0f);
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches) t.phase = TouchPhase::Moved;
}

void InputState::releaseAll() {
  keys.releaseAll();
  mouse.releaseAll();
  gamepad.buttons.releaseAll();
  for (Touch& t : touches) t.phase = TouchPhase::Ended;
}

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
