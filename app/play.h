// Windowed play: opens the game window, runs the frame loop (pump input, map it to actions and UI
// presses, step the world by the real delta, draw, present) until the close button or a quit
// request, and can write a screenshot after a set number of frames.
//
// While a mission runs the mouse is captured (relative mode) and drives look, fire and aim; it is
// released whenever time stops (pause, result screens, offers), in menus and on focus loss, and
// then presses the UI. Focus loss and Escape pause a running mission through GP_manager's Pause(),
// the pause button's own path. F3 shows a frames-per-second counter; F11 / Alt+Enter fullscreen.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/window.h"
#include "engine/ui/ui_rect.h"
#include "state/scene_names.h"

namespace gw {
class World;
}

namespace gw::app {

struct PlayOptions {
  int frames = 0;          // stop after this many frames; 0 plays until the player quits
  std::string screenshot;  // PNG written after the last frame (with `frames`, default 30)
  bool showFps = false;
  bool vsync = true;
  int frameCap = 0;  // frames per second; 0 leaves pacing to vsync
  bool fullscreen = false;
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  // Polled every frame; once true the loop ends after that frame, as the close button does.
  std::function<bool()> stop;
};

// "WxH" (e.g. "1280x720"), each side 64..16384; false leaves the outputs alone.
bool parseWindowSize(std::string_view text, int& width, int& height);
// "L,T,R,B": the safe-area pad of each edge as a fraction of the screen, each 0..0.25 (e.g.
// "0.05,0,0.05,0.03"); false leaves `out` alone.
bool parseSafeArea(std::string_view text, ui::SafeArea& out);

// The exit code, or nothing when no window could be opened (one line logged): the caller then
// runs headless. Screenshot runs step by a fixed 1/60 s so the picture is repeatable.
// `startWorld`, when given, runs on a worker thread while the window, its GL context and the font
// come up (the scene build and the window's start-up are the two long waits before the first
// picture), and has always finished when this returns. It must not touch SDL or GL.
std::optional<int> playInWindow(World& world, const PlayOptions& options,
                                const std::function<void()>& startWorld = {});

// What a driven window offers its driver: one frame at a fixed step (false once the window was
// closed), and the last drawn frame written as a PNG (false when it could not be written).
struct WindowDrive {
  std::function<bool(float fixedDelta)> step;
  std::function<bool(const std::string& path)> screenshot;
};

// The same window and drawing, driven: `drive` runs (reading its requests) with `WindowDrive`, and
// frames advance only when it steps them, each by its fixed delta; the desktop's keys, mouse and
// touches are not mapped to the game (the driver sets the actions). Returns what `drive` returns,
// or nothing when no window could be opened (the caller then drives headless).
std::optional<int> driveInWindow(World& world, const PlayOptions& options,
                                 const std::function<void()>& startWorld,
                                 const std::function<int(const WindowDrive&)>& drive);

// True while a mission is being played: the kit's player is in the scene and time runs. The
// window captures the mouse exactly then.
bool missionRunning(World& world);
// What focus loss and Escape do: GP_manager.Pause() on scene::kMissionManager, the pause button's path,
// while a mission runs. False (nothing done) when time already stands still or there is no
// mission manager.
bool pauseRunningMission(World& world);

// What the system's lifecycle events (going to the background, low memory, terminating) get: a
// running mission pauses as on focus loss (nothing resumes on return: the pause screen is up),
// the profile's log is folded into its file and a backup is made, so a phone that stops the game
// without warning loses nothing.
void suspendForBackground(World& world);

// What the window loop decides for a frame from the command line (`--frame-cap`, `--no-vsync`),
// the player's frame-rate setting (ControlSettings::frameCap: 30, 60, 0 = uncapped) and quality
// level (0..5). The command line's cap wins over the setting; a fixed step (driver, pictures)
// never waits and never syncs. Quality changes what is drawn, never the pacing, and the cap never
// changes what is drawn: the two settings are chosen apart and neither resets the other.
struct FramePlan {
  int cap = 0;                // frames per second the window sleeps to; 0: it never sleeps
  bool vsync = false;         // the swap waits for the display
  float drawDistance = 0.0f;  // metres; 0 = as far as the cameras see
  int maxLights = 8;          // lamps lighting a frame
  // The frame's target interval in seconds; 0 when only vsync (or nothing) paces it.
  double interval() const { return cap > 0 ? 1.0 / cap : 0.0; }
};
FramePlan planFrame(const PlayOptions& options, bool fixedStep, int settingCap, int qualityLevel);

// What the window loop does with a frame's focus loss and Escape: either asks a running mission
// to pause (a lost focus only while ControlSettings::pauseOnFocusLoss is on; going to the
// background always pauses, see suspendForBackground). Refused: asked, but nothing could pause
// (no mission running, or no mission manager); the window then frees the mouse itself.
enum class PauseAsk { None, Paused, Refused };
PauseAsk askPause(World& world, const platform::WindowEvents& events, bool escapePressed);

// Milliseconds from process start to the first frame on screen, once one was drawn (else < 0).
double startupMilliseconds();

}  // namespace gw::app
