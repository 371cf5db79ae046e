/*
 * Joins each control to one desktop input and one pad input, and translates inputs to labels,
 * saved integers and live state. bind() is the checked way into the table, with userOf() as its
 * duplicate test. load() sends saved values through bind() too, fills the gaps from defaults() and
 * only then replaces the table in force, while save() writes the integers that decode() reads
 * back. The label arrays are indexed by raw input code, so they must keep the order of the
 * platform enums. bindings() returns the one shared table, which holds the defaults until load()
 * runs.
 */
#include "kit/bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/prefs/prefs.h"
#include "state/ControlSettings.h"

namespace kit {

using gw::platform::GamepadButton;
using gw::platform::InputState;
using gw::platform::Key;
using gw::platform::MouseButton;

namespace {

// Same order as MoveForward to MoveRight in Control: controlName() indexes this by the distance
// from Action::Count.
constexpr std::array<std::string_view, 4> kMoveNames = {"moveForward", "moveBack", "moveLeft", "moveRight"};

// Indexed by Key value. Too many labels fail to compile, but too few leave empty ones at the end,
// so a new key needs its label at the same position.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyLabels = {
    "?",    "A",   "B",   "C",     "D",   "E",         "F",    "G",    "H",    "I",  "J",  "K",     "L",
    "M",    "N",   "O",   "P",     "Q",   "R",         "S",    "T",    "U",    "V",  "W",  "X",     "Y",
    "Z",    "0",   "1",   "2",     "3",   "4",         "5",    "6",    "7",    "8",  "9",  "SPACE", "SHIFT",
    "CTRL", "ALT", "ESC", "ENTER", "TAB", "BACKSPACE", "F1",   "F2",   "F3",   "F4", "F5", "F6",    "F7",
    "F8",   "F9",  "F10", "F11",   "F12", "UP",        "DOWN", "LEFT", "RIGHT"};
constexpr std::array<std::string_view, static_cast<std::size_t>(MouseButton::Count)> kMouseLabels = {
    "MOUSE LEFT", "MOUSE RIGHT", "MOUSE MIDDLE"};
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kPadLabels = {
    "PAD A",  "PAD B",  "PAD X",  "PAD Y",  "PAD BACK", "PAD START", "PAD L3",
    "PAD R3", "PAD LB", "PAD RB", "PAD UP", "PAD DOWN", "PAD LEFT",  "PAD RIGHT"};

// Leaves out Back, which defaults() adds. An empty {} means no input on that side; walking has
// none on the pad because bind() refuses pad inputs for it.
Bindings makeDefaults() {
  Bindings b;
  auto set = [&b](Control c, Input desk, Input pad) {
    // Built from the table below, which has no conflicts; bind() would refuse Back.
    if (!desk.none()) (void)b.bind(c, desk);
    if (!pad.none()) (void)b.bind(c, pad);
  };
  set(Control::Fire, Input::mouse(MouseButton::Left), Input::trigger(true));
  set(Control::Aim, Input::mouse(MouseButton::Right), Input::trigger(false));
  set(Control::Reload, Input::key(Key::R), Input::pad(GamepadButton::X));
  set(Control::Jump, Input::key(Key::Space), Input::pad(GamepadButton::A));
  set(Control::Crouch, Input::key(Key::C), Input::pad(GamepadButton::B));
  set(Control::Prone, Input::key(Key::Z), {});
  set(Control::Sprint, Input::key(Key::Shift), Input::pad(GamepadButton::LeftStick));
  set(Control::Grenade, Input::key(Key::G), Input::pad(GamepadButton::RightShoulder));
  set(Control::Use, Input::key(Key::E), Input::pad(GamepadButton::Y));
  set(Control::LeanLeft, Input::key(Key::Q), {});
  set(Control::LeanRight, Input::key(Key::X), {});
  set(Control::NextWeapon, Input::wheel(), Input::pad(GamepadButton::LeftShoulder));
  set(Control::Weapon1, Input::key(Key::Num1), {});
  set(Control::Weapon2, Input::key(Key::Num2), {});
  set(Control::MoveForward, Input::key(Key::W), {});
  set(Control::MoveBack, Input::key(Key::S), {});
  set(Control::MoveLeft, Input::key(Key::A), {});
  set(Control::MoveRight, Input::key(Key::D), {});
  return b;
}

}  // namespace

// Relies on the first controls having the same values as the actions. Weapon2 is 14, so
// Action::Count is 15 and MoveForward (15) gives m = 0. Control::Count (19) gives m = 4, past the
// table, and so an empty name.
std::string_view controlName(Control c) {
  const auto i = static_cast<std::size_t>(c);
  if (i < static_cast<std::size_t>(Action::Count)) return actionName(static_cast<Action>(i));
  const std::size_t m = i - static_cast<std::size_t>(Action::Count);
  return m < kMoveNames.size() ? kMoveNames[m] : std::string_view();
}

std::string controlLabel(Control c) {
  // "leanLeft" -> "LEAN LEFT", "weapon1" -> "WEAPON 1".
  std::string out;
  for (char ch : controlName(c)) {
    // The casts to unsigned char are needed because the ctype functions are undefined for negative
    // char values.
    const bool upper = std::isupper(static_cast<unsigned char>(ch)) != 0;
    const bool digit = std::isdigit(static_cast<unsigned char>(ch)) != 0;
    if ((upper || digit) && !out.empty()) out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

std::optional<Control> controlFromName(std::string_view name) {
  for (std::size_t i = 0; i < kControls; ++i)
    if (controlName(static_cast<Control>(i)) == name) return static_cast<Control>(i);
  return std::nullopt;
}

// Undoes encode(): key code 1 is saved as 1 x 256 + 1 = 257 and splits back into kind 1, code 1;
// the right trigger is 5 x 256 + 1 = 1281. Each code is checked against the range of its own kind,
// so the result can index the label tables.
Input Input::decode(int v) {
  if (v <= 0) return {};
  const int kind = v / 256, code = v % 256;
  auto within = [code](std::size_t n) { return code >= 0 && static_cast<std::size_t>(code) < n; };
  switch (static_cast<Kind>(kind)) {
    case Kind::Key:
      // Code 0 is the "?" entry, which stands for no real key.
      if (within(kKeyLabels.size()) && code != 0) return {Kind::Key, static_cast<std::uint8_t>(code)};
      break;
    case Kind::Mouse:
      if (within(kMouseLabels.size())) return {Kind::Mouse, static_cast<std::uint8_t>(code)};
      break;
    case Kind::Wheel:
      if (code == 0) return wheel();
      break;
    case Kind::PadButton:
      if (within(kPadLabels.size())) return {Kind::PadButton, static_cast<std::uint8_t>(code)};
      break;
    case Kind::PadTrigger:
      if (code <= 1) return {Kind::PadTrigger, static_cast<std::uint8_t>(code)};
      break;
    default:
      break;
  }
  return {};
}

std::string inputLabel(Input in) {
  switch (in.kind) {
    case Input::Kind::Key:
      // Input's members are public, so a code past the table can reach this point; it shows as "?"
      // instead of reading out of bounds.
      return in.code < kKeyLabels.size() ? std::string(kKeyLabels[in.code]) : "?";
    case Input::Kind::Mouse:
      return in.code < kMouseLabels.size() ? std::string(kMouseLabels[in.code]) : "?";
    case Input::Kind::Wheel:
      return "WHEEL";
    case Input::Kind::PadButton:
      return in.code < kPadLabels.size() ? std::string(kPadLabels[in.code]) : "?";
    case Input::Kind::PadTrigger:
      return in.code == 1 ? "PAD RT" : "PAD LT";
    default:
      return "-";
  }
}

// The code indexes the state arrays as it is, so `in` should come from the Input factories or
// decode(). Pad inputs read as released while no controller is connected, and a trigger counts
// only above 0.5, not at it.
bool inputHeld(const InputState& s, Input in) {
  switch (in.kind) {
    case Input::Kind::Key:
      return s.keys.held[in.code];
    case Input::Kind::Mouse:
      return s.mouse.held[in.code];
    case Input::Kind::Wheel:
      return s.wheel.y != 0.0f;
    case Input::Kind::PadButton:
      return s.gamepad.connected && s.gamepad.buttons.held[in.code];
    case Input::Kind::PadTrigger:
      return s.gamepad.connected && (in.code == 1 ? s.gamepad.rightTrigger : s.gamepad.leftTrigger) > 0.5f;
    default:
      return false;
  }
}

// Searches one device side only, in a fixed order: buttons, right trigger, left trigger on the
// pad; keys, mouse buttons, wheel on the desktop. When two inputs arrive in one frame, the earlier
// in that order wins.
std::optional<Input> inputPressed(const InputState& s, bool pad) {
  if (pad) {
    if (!s.gamepad.connected) return std::nullopt;
    for (std::size_t i = 0; i < s.gamepad.buttons.pressed.size(); ++i)
      if (s.gamepad.buttons.pressed[i]) return Input::pad(static_cast<GamepadButton>(i));
    if (s.gamepad.rightTrigger > 0.5f) return Input::trigger(true);
    if (s.gamepad.leftTrigger > 0.5f) return Input::trigger(false);
    return std::nullopt;
  }
  for (std::size_t i = 1; i < s.keys.pressed.size(); ++i)
    if (s.keys.pressed[i]) return Input::key(static_cast<Key>(i));
  for (std::size_t i = 0; i < s.mouse.pressed.size(); ++i)
    if (s.mouse.pressed[i]) return Input::mouse(static_cast<MouseButton>(i));
  if (s.wheel.y != 0.0f) return Input::wheel();
  return std::nullopt;
}

// None is not reserved here; bind() turns it away before it asks.
bool reservedInput(Input in) {
  if (in.kind == Input::Kind::Key) {
    switch (static_cast<Key>(in.code)) {
      case Key::Escape:
      case Key::Enter:
      case Key::Up:
      case Key::Down:
      case Key::Left:
      case Key::Right:
      case Key::F3:
      case Key::F11:
      case Key::Unknown:
        return true;
      default:
        return false;
    }
  }
  return in.kind == Input::Kind::PadButton && static_cast<GamepadButton>(in.code) == GamepadButton::Start;
}

// Back is written straight into the arrays because bind() answers Fixed for it. No other control
// can already hold Escape or Start, since bind() refuses both as reserved.
const Bindings& Bindings::defaults() {
  static const Bindings d = [] {
    Bindings b = makeDefaults();
    b.desk_[idx(Control::Back)] = Input::key(Key::Escape);
    b.pad_[idx(Control::Back)] = Input::pad(GamepadButton::Start);
    return b;
  }();
  return d;
}

std::optional<Control> Bindings::userOf(Input in) const {
  // Without this test None would equal the first empty desktop slot and look like an input in use.
  if (in.none()) return std::nullopt;
  const auto& side = in.onPad() ? pad_ : desk_;
  for (std::size_t i = 0; i < kControls; ++i)
    if (side[i] == in) return static_cast<Control>(i);
  return std::nullopt;
}

// The order of the checks decides which reason the caller gets: Start offered to a walking control
// is Reserved, not WrongDevice. The range check comes first because idx(c) indexes the arrays at
// the end.
Bindings::Outcome Bindings::bind(Control c, Input in) {
  if (idx(c) >= kControls || fixed(c)) return {Result::Fixed};
  if (in.none()) return {Result::WrongDevice};
  if (reservedInput(in)) return {Result::Reserved};
  const bool walking = idx(c) >= static_cast<std::size_t>(Action::Count);
  if (in.onPad() && walking) return {Result::WrongDevice};
  if (auto other = userOf(in)) {
    // Binding a control's own input again succeeds and changes nothing.
    if (*other == c) return {Result::Bound};
    return {Result::Conflict, *other};
  }
  (in.onPad() ? pad_ : desk_)[idx(c)] = in;
  return {Result::Bound};
}

// Saved choices go in before any default, so a default never takes an input the player chose. If
// Jump is saved on R and Reload has no saved key, Jump gets R in the first pass, and Reload stays
// unbound in the second because R is taken. When two controls are saved on one input, the earlier
// in Control's order keeps it.
void Bindings::load() {
  const gw::Prefs& p = gw::prefs();
  const Bindings& d = defaults();
  Bindings b;
  // First what the profile holds (a saved 0 is a control left unbound), then the defaults where
  // a key is absent or unusable and its default input is still free.
  std::array<std::array<bool, kControls>, 2> wantDefault{};
  for (std::size_t i = 0; i < kControls; ++i) {
    const auto c = static_cast<Control>(i);
    if (fixed(c)) continue;
    const std::string name(controlName(c));
    for (int side = 0; side < 2; ++side) {
      const bool onPad = side == 1;
      const std::string key = onPad ? ControlSettings::padKey(name) : ControlSettings::bindingKey(name);
      if (!p.hasKey(key)) {
        wantDefault[side][i] = true;
        continue;
      }
      const int v = p.getInt(key);
      if (v == 0) continue;
      const Input in = Input::decode(v);
      // The side test must come before bind(), which picks the side from the input itself: a pad
      // input saved under a desktop key would otherwise land in the pad table.
      wantDefault[side][i] = in.none() || in.onPad() != onPad || b.bind(c, in).result != Result::Bound;
    }
  }
  for (std::size_t i = 0; i < kControls; ++i)
    for (int side = 0; side < 2; ++side) {
      // Written without bind(), so the userOf() test here is what keeps one input from serving two
      // controls.
      const Input def = side == 1 ? d.pad_[i] : d.desk_[i];
      if (wantDefault[side][i] && !def.none() && !b.userOf(def)) (side == 1 ? b.pad_ : b.desk_)[i] = def;
    }
  // The loops skip fixed controls, so Back would be left empty without these two lines.
  b.desk_[idx(Control::Back)] = d.desk_[idx(Control::Back)];
  b.pad_[idx(Control::Back)] = d.pad_[idx(Control::Back)];
  *this = b;
}

void Bindings::save() const {
  gw::Prefs& p = gw::prefs();
  for (std::size_t i = 0; i < kControls; ++i) {
    const auto c = static_cast<Control>(i);
    if (fixed(c)) continue;
    const std::string name(controlName(c));
    // An unbound side is written as 0, which load() takes as a choice and does not replace with
    // the default.
    p.setInt(ControlSettings::bindingKey(name), desk_[i].encode());
    p.setInt(ControlSettings::padKey(name), pad_[i].encode());
  }
}

Bindings& bindings() {
  static Bindings b = Bindings::defaults();
  return b;
}

}  // namespace kit
