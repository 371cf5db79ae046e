// Translation from SDL key codes and controller buttons to our own names (internal).
#pragma once
#include <SDL.h>

#include "engine/platform/input.h"

namespace gw::platform {

Key keyFromSdl(SDL_Keycode code);
// Returns GamepadButton::Count for buttons we do not map.
GamepadButton gamepadButtonFromSdl(Uint8 button);

}  // namespace gw::platform
