// The game window on SDL2: a resizable, high-DPI aware landscape window with an OpenGL ES 3.0
// context (desktop GL 3.3 core when ES is not offered), its event pump and relative mouse mode.
// Input mapping lives in input.h; this file only owns the window and the context.
#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/platform/input.h"

namespace gw::platform {

struct WindowSettings {
  std::string title = "Gravewick";
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool vsync = true;
  int frameCap = 0;  // frames per second when above 0: endFrame() sleeps the rest of the frame
  bool fullscreen = false;
  bool hidden = false;  // tests and screenshots may render without showing the window
};

// What happened to the window this frame (input goes to InputState).
struct WindowEvents {
  bool quitRequested = false;  // close button or the system asked to quit
  bool focusLost = false;
  bool focusGained = false;
  bool resized = false;  // drawable size changed
  // The system's lifecycle: the app goes to the background, memory runs low, or the system is
  // ending the app (which also sets quitRequested). On a phone any of them may be the last event.
  bool background = false;
  bool lowMemory = false;
  bool terminating = false;
};

class Window {
 public:
  // Opens the window and makes its context current. On failure returns null and sets `error` to
  // one plain line (no display, no GL): the caller falls back to headless.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pumps the system events into `input` (call input.beginFrame() first) and returns the window
  // events. F11 and Alt+Enter toggle fullscreen here; focus loss releases held input and the
  // relative mouse.
  WindowEvents pumpEvents(InputState& input);
  // Presents the frame; sleeps to honour the frame cap.
  void endFrame();

  glm::ivec2 windowSize() const;    // screen coordinates
  glm::ivec2 drawableSize() const;  // pixels; larger than windowSize() on high-DPI screens
  // The drawable's edges hidden by notches and rounded corners, in pixels (left, top, right,
  // bottom). SDL 2.26 does not report them and desktop displays have none, so this is zero here;
  // the Android layer answers it from the activity's display cutout (WindowInsets).
  glm::vec4 safeAreaInsets() const { return glm::vec4(0.0f); }
  bool hasFocus() const;
  bool isGles() const;  // true for an ES 3 context, false for the desktop GL 3.3 fallback

  void setFullscreen(bool on);
  bool fullscreen() const;
  void toggleFullscreen() { setFullscreen(!fullscreen()); }
  void setVsync(bool on);
  void setFrameCap(int framesPerSecond);
  // Captures the mouse while playing; released on pause, on menus and when focus is lost.
  void setRelativeMouse(bool on);
  bool relativeMouse() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gw::platform
