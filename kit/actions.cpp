#include "kit/actions.h"

#include <array>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/platform/platform_service.h"

namespace kit {

using gw::platform::ActionState;
using gw::platform::GamepadButton;
using gw::platform::GamepadState;
using gw::platform::InputState;
using gw::platform::Key;
using gw::platform::MouseButton;

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Action::Count)> kNames = {
    "fire", "aim", "reload", "jump", "crouch", "prone", "sprint", "grenade", "use", "back",
    "leanLeft", "leanRight", "nextWeapon", "weapon1", "weapon2"};
static_assert(kNames.size() <= gw::platform::kMaxActions);
}  // namespace

std::string_view actionName(Action a) {
  const auto i = static_cast<std::size_t>(a);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<Action> actionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Action>(i);
  return std::nullopt;
}

void installActions(gw::World& world) {
  auto& platform = gw::platform::installPlatform(world);
  if (platform.actionNames.count() == kNames.size()) return;
  platform.actionNames.declare(std::vector<std::string>(kNames.begin(), kNames.end()));
}

void mapDesktopInput(const InputState& in, ActionState& out, float mouseDegreesPerPixel,
                     bool mouseDrivesGame) {
  const GamepadState& pad = in.gamepad;
  glm::vec2 move{0.0f};
  if (in.held(Key::W) || in.held(Key::Up)) move.y += 1;
  if (in.held(Key::S) || in.held(Key::Down)) move.y -= 1;
  if (in.held(Key::D) || in.held(Key::Right)) move.x += 1;
  if (in.held(Key::A) || in.held(Key::Left)) move.x -= 1;
  if (pad.connected) move += glm::vec2(pad.leftStick.x, -pad.leftStick.y);
  out.move = glm::clamp(move, glm::vec2(-1.0f), glm::vec2(1.0f));
  if (mouseDrivesGame) out.look += glm::vec2(in.mouseDelta.x, -in.mouseDelta.y) * mouseDegreesPerPixel;
  const bool leftMouse = mouseDrivesGame && in.held(MouseButton::Left);
  const bool rightMouse = mouseDrivesGame && in.held(MouseButton::Right);
  if (pad.connected) out.look += glm::vec2(pad.rightStick.x, -pad.rightStick.y) * 3.0f;

  auto bind = [&](Action a, bool down) {
    if (down != out.held(a)) out.set(a, down);
  };
  bind(Action::Fire, leftMouse || pad.rightTrigger > 0.5f);
  bind(Action::Aim, rightMouse || pad.leftTrigger > 0.5f);
  bind(Action::Reload, in.held(Key::R) || pad.held(GamepadButton::X));
  bind(Action::Jump, in.held(Key::Space) || pad.held(GamepadButton::A));
  bind(Action::Crouch, in.held(Key::C) || pad.held(GamepadButton::B));
  bind(Action::Prone, in.held(Key::Z));
  bind(Action::Sprint, in.held(Key::Shift) || pad.held(GamepadButton::LeftStick));
  bind(Action::Grenade, in.held(Key::G) || pad.held(GamepadButton::RightShoulder));
  bind(Action::Use, in.held(Key::E) || pad.held(GamepadButton::Y));
  // With the pointer free (menus, screens) the controller's east button is the back key too.
  bind(Action::Back, in.held(Key::Escape) || pad.held(GamepadButton::Start) ||
                         (!mouseDrivesGame && pad.held(GamepadButton::B)));
  bind(Action::LeanLeft, in.held(Key::Q));
  bind(Action::LeanRight, in.held(Key::X));
  bind(Action::NextWeapon, (mouseDrivesGame && in.wheel.y != 0.0f) || pad.held(GamepadButton::LeftShoulder));
  bind(Action::Weapon1, in.held(Key::Num1));
  bind(Action::Weapon2, in.held(Key::Num2));
}

}  // namespace kit
