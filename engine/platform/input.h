// Plain per-frame input: what the player did this frame, in our own key and button names. The
// window fills it from its event pump; the kit maps it to game actions. No SDL types here.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace gw::platform {

enum class Key : std::uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Space,
  Shift,
  Ctrl,
  Alt,
  Escape,  // also the back key
  Enter,
  Tab,
  Backspace,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Count
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

enum class GamepadButton : std::uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// The kinds of device a player plays with (Other: the test driver, a bot, nothing yet).
enum class InputDevice : std::uint8_t { Other, Mouse, Touch, Gamepad, Keyboard, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Ended };

struct Touch {
  std::int64_t id = 0;
  glm::vec2 position{0.0f};  // drawable pixels, origin top-left
  TouchPhase phase = TouchPhase::Began;
};

// Held / pressed-this-frame / released-this-frame for one set of buttons. A press and release
// within one frame shows both edges, so a quick tap is never lost.
template <std::size_t N>
struct ButtonSet {
  std::array<bool, N> held{};
  std::array<bool, N> pressed{};
  std::array<bool, N> released{};

  void set(std::size_t i, bool down) {
    if (i >= N) return;
    if (down && !held[i]) pressed[i] = true;
    if (!down && held[i]) released[i] = true;
    held[i] = down;
  }
  void clearEdges() {
    pressed.fill(false);
    released.fill(false);
  }
  void releaseAll() {
    for (std::size_t i = 0; i < N; ++i) set(i, false);
  }
};

struct GamepadState {
  bool connected = false;
  glm::vec2 leftStick{0.0f};  // -1..1, +y is down as on the device
  glm::vec2 rightStick{0.0f};
  float leftTrigger = 0.0f;  // 0..1
  float rightTrigger = 0.0f;
  ButtonSet<static_cast<std::size_t>(GamepadButton::Count)> buttons;

  bool held(GamepadButton b) const { return buttons.held[static_cast<std::size_t>(b)]; }
  bool pressed(GamepadButton b) const { return buttons.pressed[static_cast<std::size_t>(b)]; }
};

struct InputState {
  ButtonSet<static_cast<std::size_t>(Key::Count)> keys;
  ButtonSet<static_cast<std::size_t>(MouseButton::Count)> mouse;
  glm::vec2 mousePosition{0.0f};  // drawable pixels, origin top-left
  glm::vec2 mouseDelta{0.0f};     // drawable pixels moved this frame (also in relative mode)
  glm::vec2 wheel{0.0f};          // notches this frame, +y away from the user
  std::vector<Touch> touches;     // ended touches stay for the frame they ended in
  GamepadState gamepad;

  // Starts a new frame: clears the edges, the deltas and the touches that ended last frame.
  void beginFrame();
  // Releases everything held (focus loss: no key stays stuck down).
  void releaseAll();

  void setKey(Key k, bool down) { keys.set(static_cast<std::size_t>(k), down); }
  void setMouseButton(MouseButton b, bool down) { mouse.set(static_cast<std::size_t>(b), down); }
  // Adds or updates a touch by id.
  void touch(std::int64_t id, glm::vec2 position, TouchPhase phase);

  // The device the player used this frame, if any: a touch beginning or moving, the mouse moved,
  // pressed or wheeled, a pad button pressed or a stick or trigger pushed past a third, a key
  // pressed; the touch first when several were.
  std::optional<InputDevice> deviceUsed() const;

  bool held(Key k) const { return keys.held[static_cast<std::size_t>(k)]; }
  bool pressed(Key k) const { return keys.pressed[static_cast<std::size_t>(k)]; }
  bool released(Key k) const { return keys.released[static_cast<std::size_t>(k)]; }
  bool held(MouseButton b) const { return mouse.held[static_cast<std::size_t>(b)]; }
  bool pressed(MouseButton b) const { return mouse.pressed[static_cast<std::size_t>(b)]; }
  bool released(MouseButton b) const { return mouse.released[static_cast<std::size_t>(b)]; }
};

}  // namespace gw::platform
