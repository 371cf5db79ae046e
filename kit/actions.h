// The first-person game's actions and their names in the driver protocol ("fire", "aim", ...,
// "weapon2"), declared on the engine's platform service; and the desktop's device mapping to them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/actions.h"
#include "engine/platform/input.h"

namespace gw {
class World;
}

namespace kit {

class Bindings;
Bindings& bindings();

enum class Action : std::uint8_t {
  Fire,
  Aim,
  Reload,
  Jump,
  Crouch,
  Prone,
  Sprint,
  Grenade,
  Use,
  Back,
  LeanLeft,
  LeanRight,
  NextWeapon,
  Weapon1,
  Weapon2,
  Count
};

std::string_view actionName(Action a);
std::optional<Action> actionFromName(std::string_view name);

// Installs the platform service (when not yet there) and declares these actions' names on it.
void installActions(gw::World& world);

// Desktop mapping through the bindings (kit/bindings.h; by default WASD move, mouse look, left
// button fire, right button aim, R reload, G grenade, E use, Space jump, C crouch, Z prone, Shift
// sprint, Q/X lean left/right, 1/2 weapons, wheel next weapon, Escape back; a game controller's
// triggers and buttons likewise); the arrow keys walk too, the left stick walks and the right one
// looks. `mouseDegreesPerPixel` turns mouse motion into look degrees; the mouse's and the pad's
// look are marked as theirs (ActionState::lookBy). With `mouseDrivesGame` false (the
// pointer is free for menus and the pause screen) the mouse neither looks nor fires nor aims, and
// a button held when it was freed is let go, and the controller's east button is also Back.
void mapDesktopInput(const gw::platform::InputState& in, gw::platform::ActionState& out,
                     float mouseDegreesPerPixel = 0.12f, bool mouseDrivesGame = true,
                     const Bindings& keys = bindings());

}  // namespace kit
