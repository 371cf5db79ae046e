/*
 * Owns the SDL window, its GL context and one game controller, and turns SDL's event queue into
 * InputState changes and WindowEvents flags. open starts the subsystems, tries an ES context and
 * then a desktop one, and applies the vsync and frame cap settings. After that a frame runs
 * pumpEvents, drawing, then endFrame, which swaps and sleeps. Mouse and touch positions are
 * converted to drawable pixels on the way in. Impl holds the SDL handles and releases them when
 * the Window is destroyed.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/sdl_keymap.h"

namespace gw::platform {

// Holds the SDL handles and the state that goes with them. Create it after SDL's video subsystem
// has started, because its destructor shuts the subsystems down again.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* controller = nullptr;
  SDL_JoystickID controllerId = -1;
  bool gles = true;
  bool relative = false;
  int frameCap = 0;
  std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();

  // The order matters: the context goes before the window it was made for, and the subsystems go
  // last, once nothing made through them is left. The null checks cover an Impl whose create()
  // failed.
  ~Impl() {
    if (controller) SDL_GameControllerClose(controller);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }

  // Factor from window coordinates, which SDL uses for the mouse, to drawable pixels. A 1280-wide
  // window with a 2560-wide drawable gives 2, so a mouse x of 100 becomes 200. A zero size gives 1
  // instead of dividing by zero.
  glm::vec2 pixelScale() const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {ww > 0 ? float(dw) / float(ww) : 1.0f, wh > 0 ? float(dh) / float(wh) : 1.0f};
  }

  bool create(const WindowSettings& s, bool wantGles);

  void openController(int deviceIndex) {
    // The first controller opened keeps the place; later ones are ignored while it is held.
    if (controller || !SDL_IsGameController(deviceIndex)) return;
    controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
      logLine(std::string("platform: game controller could not be opened: ") + SDL_GetError());
      return;
    }
    // deviceIndex is a position in SDL's current device list and can shift as devices come and go.
    // The instance id stays with the device, and button and removal events carry it.
    controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  }
};

// Tries one context flavour; returns false (and leaves no window) when it is not available.
bool Window::Impl::create(const WindowSettings& s, bool wantGles) {
  Impl& impl = *this;
  const bool gles = wantGles;
  // SDL keeps these attributes globally and uses them when the window and context are made, so
  // they are set before both. The reset stops a second attempt from inheriting values of the
  // first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                 s.height, flags);
  if (!impl.window) return false;
  impl.context = SDL_GL_CreateContext(impl.window);
  if (!impl.context) {
    // The window was created for this flavour's attributes, so it goes too. The next attempt makes
    // its own, and the null pointer keeps ~Impl from destroying this one twice.
    SDL_DestroyWindow(impl.window);
    impl.window = nullptr;
    return false;
  }
  impl.gles = gles;
  return true;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying impl_ needs the complete Impl type, which the header just
// declares.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* error) {
  auto fail = [error](const std::string& line) -> std::unique_ptr<Window> {
    if (error) *error = line;
    return nullptr;
  };
  // Keep the screensaver rule of phones: the game owns the screen while it runs.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // Without a display SDL would settle on its offscreen driver and the game would play unseen
  // forever; say there is no display instead (SDL_VIDEODRIVER still chooses any driver at will).
  const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");  // a console screen still counts
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display available (") + SDL_GetError() + ")");
  // A null name becomes an empty string, which matches neither driver name below.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    // No Impl exists yet to undo the video start, so it is undone by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display available (only SDL's " + driver + " driver)");
  }
  // A machine without controller support still gets a window.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  // From here on ~Impl shuts the subsystems down, so the failure below needs no cleanup of its
  // own.
  auto impl = std::make_unique<Impl>();
  // ES is tried first, and desktop GL just when that fails. The error text is built before impl is
  // destroyed, so SDL_GetError still tells about the last attempt.
  if (!impl->create(settings, true) && !impl->create(settings, false))
    return fail(std::string("no OpenGL ES 3.0 or GL 3.3 context (") + SDL_GetError() + ")");
  SDL_GL_MakeCurrent(impl->window, impl->context);
  std::unique_ptr<Window> w(new Window(std::move(impl)));
  // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
  w->setVsync(settings.vsync);
  w->setFrameCap(settings.frameCap);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) w->impl_->openController(i);
  return w;
}

WindowEvents Window::pumpEvents(InputState& input) {
  WindowEvents ev;
  Impl& m = *impl_;
  const glm::vec2 scale = m.pixelScale();
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(m.window, &dw, &dh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        ev.background = true;
        break;
      case SDL_APP_LOWMEMORY:
        ev.lowMemory = true;
        break;
      case SDL_APP_TERMINATING:
        ev.terminating = true;
        ev.quitRequested = true;
        break;
      case SDL_QUIT:
        ev.quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            ev.quitRequested = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.focusLost = true;
            input.releaseAll();
            // Regaining focus sets just a flag below, so the caller has to ask for relative mode
            // again.
            setRelativeMouse(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            ev.focusGained = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.resized = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const Key k = keyFromSdl(e.key.keysym.sym);
        // Repeats are skipped so that holding the key does not flip the mode over and over. Keypad
        // Enter maps to Key::Enter as well, so Alt with it also toggles. The key still reaches
        // input afterwards.
        if (down && !e.key.repeat && (k == Key::F11 || (k == Key::Enter && (e.key.keysym.mod & KMOD_ALT)))) {
          toggleFullscreen();
          ev.resized = true;
        }
        if (k != Key::Unknown) input.setKey(k, down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
        input.mousePosition = glm::vec2(float(e.motion.x), float(e.motion.y)) * scale;
        // Several motions in one pump add up here, while mousePosition keeps the last one.
        input.mouseDelta += glm::vec2(float(e.motion.xrel), float(e.motion.yrel)) * scale;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; taking those too would count one finger
        // twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        input.mousePosition = glm::vec2(float(e.button.x), float(e.button.y)) * scale;
        if (e.button.button == SDL_BUTTON_LEFT) input.setMouseButton(MouseButton::Left, down);
        if (e.button.button == SDL_BUTTON_RIGHT) input.setMouseButton(MouseButton::Right, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) input.setMouseButton(MouseButton::Middle, down);
        break;
      }
      case SDL_MOUSEWHEEL: {
        // With reversed ("natural") scrolling SDL delivers the opposite sign, so a flipped y of 1
        // is stored as -1.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.wheel += glm::vec2(float(e.wheel.x), float(e.wheel.y)) * flip;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size and not by scale: 0.25 on a 1280-pixel drawable is 320.
        input.touch(static_cast<std::int64_t>(e.tfinger.fingerId),
                    {e.tfinger.x * float(dw), e.tfinger.y * float(dh)}, phase);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For this event which is a device index, while for the removal event below it is an
        // instance id. The two must not be swapped.
        m.openController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m.controller && e.cdevice.which == m.controllerId) {
          SDL_GameControllerClose(m.controller);
          m.controller = nullptr;
          m.controllerId = -1;
          // With controllerId back at -1, later button events from this device are filtered out,
          // so a held button would have no release to clear it.
          input.gamepad.buttons.releaseAll();
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        // Events from controllers other than the opened one are dropped.
        if (e.cbutton.which != m.controllerId) break;
        const GamepadButton b = gamepadButtonFromSdl(e.cbutton.button);
        input.gamepad.buttons.set(static_cast<std::size_t>(b), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }
  // Sticks and triggers are read once after the queue is empty, not from axis events, so they show
  // the state at the end of the pump.
  GamepadState& pad = input.gamepad;
  pad.connected = m.controller != nullptr;
  if (m.controller) {
    auto axis = [&](SDL_GameControllerAxis a) {
      // SDL's range is -32768 to 32767, so full right gives 1 and full left about -1.00003. Stick
      // y keeps SDL's direction, positive downward.
      return float(SDL_GameControllerGetAxis(m.controller, a)) / 32767.0f;
    };
    pad.leftStick = {axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY)};
    pad.rightStick = {axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)};
    pad.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    pad.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  } else {
    pad.leftStick = pad.rightStick = glm::vec2(0.0f);
    pad.leftTrigger = pad.rightTrigger = 0.0f;
  }
  return ev;
}

void Window::endFrame() {
  SDL_GL_SwapWindow(impl_->window);
  if (impl_->frameCap > 0) {
    // The budget runs from the end of the previous endFrame and includes drawing and the swap.
    // With a cap of 50 it is 20 ms; if 12 ms have gone by, the sleep lasts about 8.
    const auto budget = std::chrono::duration<double>(1.0 / impl_->frameCap);
    const auto due =
        impl_->lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
    const auto now = std::chrono::steady_clock::now();
    if (due > now) std::this_thread::sleep_until(due);
  }
  // Taken from the clock and not from due, so a late frame is not made up for by shortening the
  // next. It is also kept without a cap, so a cap set later starts from a recent time.
  impl_->lastFrame = std::chrono::steady_clock::now();
}

glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

bool Window::hasFocus() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

bool Window::isGles() const { return impl_->gles; }

void Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    logLine(std::string("window: fullscreen switch failed: ") + SDL_GetError());
}

bool Window::fullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain fullscreen bit, so either kind of fullscreen
  // counts.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setVsync(bool on) {
  // Adaptive vsync first: a late frame tears instead of halving the frame rate.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  // Reached when vsync is turned off or when adaptive vsync was refused.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::setFrameCap(int framesPerSecond) { impl_->frameCap = framesPerSecond > 0 ? framesPerSecond : 0; }

void Window::setRelativeMouse(bool on) {
  if (on == impl_->relative) return;
  // A failed capture leaves relative false, so the next call tries again. A failed release is
  // still recorded as off.
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
    logLine(std::string("window: relative mouse mode unavailable: ") + SDL_GetError());
    return;
  }
  impl_->relative = on;
}

bool Window::relativeMouse() const { return impl_->relative; }

}  // namespace gw::platform
