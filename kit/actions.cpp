/*
 * Names the game's actions for the platform service and turns one snapshot of keyboard, mouse and
 * controller into action states. installActions publishes the names in enum order, so an action's
 * number is also its index in that list. mapDesktopInput merges the devices: movement is summed
 * and then limited, look is added per device, and a button counts as down when either its desktop
 * or its pad binding is held.
 */
#include "kit/actions.h"

#include <array>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/platform/platform_service.h"
#include "kit/bindings.h"

namespace kit {

using gw::platform::ActionState;
using gw::platform::GamepadButton;
using gw::platform::GamepadState;
using gw::platform::InputState;
using gw::platform::Key;
using gw::platform::MouseButton;

namespace {
// The order must follow the Action enum. A surplus name does not compile, but a missing one would
// leave an empty name at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(Action::Count)> kNames = {
    "fire", "aim",  "reload",   "jump",      "crouch",     "prone",   "sprint", "grenade",
    "use",  "back", "leanLeft", "leanRight", "nextWeapon", "weapon1", "weapon2"};
static_assert(kNames.size() <= gw::platform::kMaxActions);
}  // namespace

// Action::Count and anything beyond it give an empty name.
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
  // Makes repeated calls harmless. Only the number of names is compared, not their spelling.
  if (platform.actionNames.count() == kNames.size()) return;
  platform.actionNames.declare(std::vector<std::string>(kNames.begin(), kNames.end()));
}

void mapDesktopInput(const InputState& in, ActionState& out, float mouseDegreesPerPixel, bool mouseDrivesGame,
                     const Bindings& keys) {
  const GamepadState& pad = in.gamepad;
  // The mouse's buttons and wheel act on the game only while it holds the pointer.
  auto desk = [&](Control c) {
    const Input i = keys.desktop(c);
    // Reporting a mouse input as not held lets the loop below release an action that was down when
    // the pointer was freed.
    if (!mouseDrivesGame && (i.kind == Input::Kind::Mouse || i.kind == Input::Kind::Wheel)) return false;
    return inputHeld(in, i);
  };
  auto padHeld = [&](Control c) { return inputHeld(in, keys.pad(c)); };
  glm::vec2 move{0.0f};
  if (desk(Control::MoveForward) || in.held(Key::Up)) move.y += 1;
  if (desk(Control::MoveBack) || in.held(Key::Down)) move.y -= 1;
  if (desk(Control::MoveRight) || in.held(Key::Right)) move.x += 1;
  if (desk(Control::MoveLeft) || in.held(Key::Left)) move.x -= 1;
  // The stick's y is negated so that forward is +1, as with the keys.
  if (pad.connected) move += glm::vec2(pad.leftStick.x, -pad.leftStick.y);
  // W and Up together add up to 2 and come back to 1, while opposite keys cancel. The axes are
  // limited separately, so a diagonal stays (1, 1).
  out.move = glm::clamp(move, glm::vec2(-1.0f), glm::vec2(1.0f));
  if (mouseDrivesGame && in.mouseDelta != glm::vec2(0.0f))
    out.addLook(gw::platform::InputDevice::Mouse,
                glm::vec2(in.mouseDelta.x, -in.mouseDelta.y) * mouseDegreesPerPixel);
  if (pad.connected && pad.rightStick != glm::vec2(0.0f))
    out.addLook(gw::platform::InputDevice::Gamepad, glm::vec2(pad.rightStick.x, -pad.rightStick.y) * 3.0f);

  auto bind = [&](Action a, bool down) {
    if (down != out.held(a)) out.set(a, down);
  };
  for (std::size_t i = 0; i < static_cast<std::size_t>(Action::Count); ++i) {
    const auto a = static_cast<Action>(i);
    // Relies on the first Action::Count entries of Control standing in the same order as Action.
    const auto c = static_cast<Control>(i);
    bool down = desk(c) || padHeld(c);
    // With the pointer free (menus, screens) the controller's east button is the back key too.
    if (a == Action::Back && !mouseDrivesGame && pad.held(GamepadButton::B)) down = true;
    bind(a, down);
  }
}

}  // namespace kit
