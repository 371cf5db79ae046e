// Remappable controls: every action of the game and the four walking directions have one desktop
// input (a key, a mouse button or the wheel) and one game-controller input (a button or a
// trigger), saved in the profile under ControlSettings::bindingKey / padKey by the control's name.
//
// Rules:
// - One input drives one control: binding an input another control already uses is refused and
//   names that control; the player frees it first.
// - Reserved inputs cannot be bound: Escape (the back key: it frees the pointer and closes every
//   panel), Enter (presses the focused button), the arrow keys (they walk as well and move the
//   menus' focus), F3 and F11; on the pad Start (back). Back itself stays on Escape and Start.
// - The sticks stay where they are (left walks, right looks); walking has desktop inputs only.
// - A saved binding that is damaged, reserved or in conflict is dropped for its default on load
//   (or None when the default is taken), so a hand-edited profile never leaves two controls on
//   one key.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/input.h"
#include "kit/actions.h"

namespace kit {

// The actions in their order, then the walking directions.
enum class Control : std::uint8_t {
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
  MoveForward,
  MoveBack,
  MoveLeft,
  MoveRight,
  Count
};
inline constexpr std::size_t kControls = static_cast<std::size_t>(Control::Count);
static_assert(static_cast<std::size_t>(Control::Weapon2) + 1 == static_cast<std::size_t>(Action::Count));

// The control's name: the action's protocol name, or "moveForward", "moveBack", "moveLeft",
// "moveRight"; and what the settings page shows ("FIRE", "MOVE FORWARD").
std::string_view controlName(Control c);
std::string controlLabel(Control c);
std::optional<Control> controlFromName(std::string_view name);

// One physical input.
struct Input {
  enum class Kind : std::uint8_t { None, Key, Mouse, Wheel, PadButton, PadTrigger };
  Kind kind = Kind::None;
  std::uint8_t code = 0;  // Key, MouseButton, GamepadButton, or 0 left / 1 right trigger

  static Input key(gw::platform::Key k) { return {Kind::Key, static_cast<std::uint8_t>(k)}; }
  static Input mouse(gw::platform::MouseButton b) { return {Kind::Mouse, static_cast<std::uint8_t>(b)}; }
  static Input wheel() { return {Kind::Wheel, 0}; }
  static Input pad(gw::platform::GamepadButton b) { return {Kind::PadButton, static_cast<std::uint8_t>(b)}; }
  static Input trigger(bool right) { return {Kind::PadTrigger, static_cast<std::uint8_t>(right ? 1 : 0)}; }

  bool none() const { return kind == Kind::None; }
  bool onPad() const { return kind == Kind::PadButton || kind == Kind::PadTrigger; }
  // As saved: kind x 256 + code; 0 is None. decode() gives None for anything out of range.
  int encode() const { return static_cast<int>(kind) * 256 + code; }
  static Input decode(int v);
  friend bool operator==(const Input&, const Input&) = default;
};

// "R", "SPACE", "SHIFT", "MOUSE LEFT", "WHEEL", "PAD A", "PAD RT", "-" for None.
std::string inputLabel(Input in);
// Held this frame (the wheel: turned this frame).
bool inputHeld(const gw::platform::InputState& state, Input in);
// The first input that went down this frame, desktop or pad, for a page that waits for one.
std::optional<Input> inputPressed(const gw::platform::InputState& state, bool pad);
bool reservedInput(Input in);

class Bindings {
 public:
  enum class Result { Bound, Conflict, Reserved, Fixed, WrongDevice };
  struct Outcome {
    Result result = Result::Bound;
    Control other = Control::Count;  // the control already on that input (Conflict)
  };

  static const Bindings& defaults();

  Input desktop(Control c) const { return desk_[idx(c)]; }
  Input pad(Control c) const { return pad_[idx(c)]; }
  // Binds a desktop input (key, mouse, wheel) or a pad input to the control, by its kind.
  // Refused (nothing changes) for a reserved input, Back, a pad input for walking, or an input
  // another control uses.
  Outcome bind(Control c, Input in);
  // The control on that input, if any.
  std::optional<Control> userOf(Input in) const;
  // Fixed controls are shown but not remapped.
  static bool fixed(Control c) { return c == Control::Back; }

  // The profile's bindings (defaults for what is absent or unusable); save() writes every one.
  void load();
  void save() const;
  void restoreDefaults() { *this = defaults(); }

 private:
  static std::size_t idx(Control c) { return static_cast<std::size_t>(c); }
  std::array<Input, kControls> desk_{};
  std::array<Input, kControls> pad_{};
};

// The bindings in force: loaded with the other control settings at each scene start.
Bindings& bindings();

}  // namespace kit
