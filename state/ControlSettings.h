// The player's control and comfort settings beyond the settings panel's first five: look axes and
// inversion per device, the world camera's field of view, aim assist, the frame-rate cap, pause on
// focus loss, hold or toggle for crouch and scope, and the touch layout's look. Static like
// PlayerPref; load() reads them from the saved profile at each scene start (the default where a
// key is absent) and set() writes a key at once and applies it to the static field, so the kit
// sees a change on its next frame.
//
// Every key begins "ctl." (kPrefix), which no other key of the profile does, so none can collide.
// Ints (0/1 switches included) and floats, like every other key. Key and pad bindings and the
// touch controls' places have keys built from kPrefix too (bindingKey, padKey, touchKey).
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace ControlSettings {

inline constexpr std::string_view kPrefix = "ctl.";

// Look: axis multipliers on top of the look sensitivity ("sensivity").
inline float lookX = 1.0f;
inline float lookY = 1.0f;
// Invert vertical look, per device.
inline bool invertTouch = false;
inline bool invertMouse = false;
inline bool invertPad = false;
// The world camera's vertical field of view, degrees (the scope keeps its own).
inline int fieldOfView = 60;
// Aim assist (never for the mouse).
inline bool assistTouch = true;
inline bool assistPad = true;
// Frames per second: 30, 60, or 0 for uncapped.
inline int frameCap = 0;
// Desktop: a running mission pauses when the window loses focus.
inline bool pauseOnFocusLoss = true;
// true: a press toggles crouch / the scope; false: held down while the action is held.
inline bool crouchToggle = true;
inline bool scopeToggle = true;
// The on-screen controls: opacity and the left-handed mirror.
inline float touchOpacity = 1.0f;
inline bool touchMirror = false;
// Not saved: true while a settings page waits for a key or pad button, and until the press that
// ended the wait has been let go, so the back key it may have been answers the page, not the menu.
inline bool capturingInput = false;

enum class Kind { Switch, Int, Float };

// One scalar setting: its key, kind, range and default.
struct Entry {
  std::string_view key;
  Kind kind;
  float min, max, def;
};
std::span<const Entry> entries();
const Entry* entry(std::string_view key);

// Reads every scalar setting from the saved profile (absent: the default).
void load();
// Writes a scalar setting (clamped into its range; the frame cap snaps to 0, 30 or 60) and
// applies it. False for a key that is not one of ours.
bool set(std::string_view key, float value);
// The value in force now.
float get(std::string_view key);
// Writes every scalar setting whose key begins with `prefix` back to its default.
void restoreDefaults(std::string_view prefix = kPrefix);

// The frame-rate cap's allowed values, in the order a selector steps through them.
inline constexpr int kFrameCaps[] = {30, 60, 0};

// Keys built at run time: a binding of a named action to a key or mouse button, to a pad
// button, and one field ("x", "y", "scale") of a named touch control.
std::string bindingKey(std::string_view action);
std::string padKey(std::string_view action);
std::string touchKey(std::string_view control, std::string_view field);

}  // namespace ControlSettings
