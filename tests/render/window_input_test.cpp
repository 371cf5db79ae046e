// The real window's event pump under a display (CTest runs it under Xvfb): keys, mouse buttons,
// the wheel, the fullscreen keys, focus loss and the close button, as SDL delivers them, reach
// the input state and the game actions.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/input.h"
#include "engine/platform/window.h"

using namespace gw::platform;

namespace {

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event button(Uint8 b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = b;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = 640;
  e.button.y = 360;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

}  // namespace

TEST(WindowInput, DeviceEventsReachTheInputAndFocusLossLetsGo) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "no display: run it under tools/screenshot.sh";
  std::string error;
  auto window = Window::open({}, &error);
  ASSERT_TRUE(window) << error;
  InputState in;
  auto frame = [&] {
    in.beginFrame();
    return window->pumpEvents(in);
  };
  frame();  // whatever the window manager sent on opening

  push(key(SDLK_w, true));
  push(key(SDLK_LSHIFT, true));
  push(button(SDL_BUTTON_LEFT, true));
  push(button(SDL_BUTTON_RIGHT, true));
  frame();
  EXPECT_TRUE(in.held(Key::W));
  EXPECT_TRUE(in.pressed(MouseButton::Left));
  EXPECT_TRUE(in.held(MouseButton::Right));
  EXPECT_TRUE(in.held(Key::Shift));
  EXPECT_FLOAT_EQ(in.mousePosition.x / float(window->drawableSize().x) * float(window->windowSize().x),
                  640.0f);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  push(wheel);
  frame();
  EXPECT_GT(in.wheel.y, 0.0f);

  // Alt+Enter (or F11) switches fullscreen and says the drawable may have changed.
  push(key(SDLK_RETURN, true, KMOD_LALT));
  EXPECT_TRUE(frame().resized);
  push(key(SDLK_RETURN, false, KMOD_LALT));
  push(key(SDLK_F11, true));
  EXPECT_TRUE(frame().resized);

  // Focus goes: nothing stays held, so the player does not keep running or firing.
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  const WindowEvents lost = frame();
  EXPECT_TRUE(lost.focusLost);
  EXPECT_FALSE(in.held(Key::W));
  EXPECT_FALSE(in.held(MouseButton::Left));
  EXPECT_TRUE(in.released(MouseButton::Left));

  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(frame().quitRequested);
}

TEST(WindowInput, TheSystemsLifecycleEventsAreReported) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "no display: run it under tools/screenshot.sh";
  std::string error;
  auto window = Window::open({}, &error);
  ASSERT_TRUE(window) << error;
  InputState in;
  window->pumpEvents(in);  // whatever the window manager sent on opening
  struct Case {
    SDL_EventType type;
    bool background, lowMemory, terminating;
  };
  const Case cases[] = {{SDL_APP_WILLENTERBACKGROUND, true, false, false},
                        {SDL_APP_DIDENTERBACKGROUND, true, false, false},
                        {SDL_APP_LOWMEMORY, false, true, false},
                        {SDL_APP_TERMINATING, false, false, true},
                        {SDL_APP_DIDENTERFOREGROUND, false, false, false}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = c.type;
    push(e);
    in.beginFrame();
    const WindowEvents ev = window->pumpEvents(in);
    EXPECT_EQ(ev.background, c.background) << c.type;
    EXPECT_EQ(ev.lowMemory, c.lowMemory) << c.type;
    EXPECT_EQ(ev.terminating, c.terminating) << c.type;
    EXPECT_EQ(ev.quitRequested, c.terminating) << "terminating also ends the loop";
  }
}
