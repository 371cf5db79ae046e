// Game actions: what the player means, whatever the device. The window maps keyboard, mouse and
// game controller to them each frame; the on-screen controls and the test driver set them
// directly; the kit's input control reads only these. Edges (pressed/released this frame) and the
// look delta last for the frame after they were set, then clear at the end of it.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/platform/system.h"

namespace gw::platform {

enum class Action : std::uint8_t {
  Fire, Aim, Reload, Jump, Crouch, Prone, Sprint, Grenade, Use, Back,
  LeanLeft, LeanRight, NextWeapon, Weapon1, Weapon2, Count
};

// The action's name in the driver protocol ("fire", "aim", ..., "weapon2").
std::string_view actionName(Action a);
std::optional<Action> actionFromName(std::string_view name);

struct ActionState {
  glm::vec2 move{0.0f};  // -1..1 each: x strafes right, y walks forward
  glm::vec2 look{0.0f};  // degrees this frame: x yaw right, y pitch up
  ButtonSet<static_cast<std::size_t>(Action::Count)> buttons;

  void set(Action a, bool down) { buttons.set(static_cast<std::size_t>(a), down); }
  // Down and up again: one pressed and one released edge, for taps.
  void tap(Action a) {
    set(a, true);
    set(a, false);
  }
  bool held(Action a) const { return buttons.held[static_cast<std::size_t>(a)]; }
  bool pressed(Action a) const { return buttons.pressed[static_cast<std::size_t>(a)]; }
  bool released(Action a) const { return buttons.released[static_cast<std::size_t>(a)]; }
  void endFrame() {
    buttons.clearEdges();
    look = {0.0f, 0.0f};
  }
};

// Desktop mapping: WASD move, mouse look, left button fire, right button aim, R reload, G grenade,
// E use, Space jump, C crouch, Z prone, Shift sprint, Q/X lean left/right, 1/2 weapons, wheel next
// weapon, Escape back; a game controller's sticks, triggers and buttons map likewise.
// `mouseDegreesPerPixel` turns mouse motion into look degrees. With `mouseDrivesGame` false (the
// pointer is free for menus and the pause screen) the mouse neither looks nor fires nor aims, and
// a button held when it was freed is let go, and the controller's east button is also Back.
void mapDesktopInput(const InputState& in, ActionState& out, float mouseDegreesPerPixel = 0.12f,
                     bool mouseDrivesGame = true);

// The platform as an engine service: the system calls, the raw input of this frame and the
// actions. installPlatform adds the end-of-frame edge clearing.
class PlatformService : public gw::Service {
 public:
  System system;
  InputState input;
  ActionState actions;
};
PlatformService& installPlatform(gw::World& world);
PlatformService* platformOf(const gw::World& world);

}  // namespace gw::platform
