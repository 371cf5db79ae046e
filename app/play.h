// Windowed play: opens the game window, runs the frame loop (pump input, step the world by the
// real delta, draw, present) until Escape or the close button, and can write a screenshot after a
// set number of frames. F3 shows a frames-per-second counter.
#pragma once
#include <optional>
#include <string>

namespace gw {
class World;
}

namespace gw::app {

struct PlayOptions {
  int frames = 0;          // stop after this many frames; 0 plays until the player quits
  std::string screenshot;  // PNG written after the last frame (with `frames`, default 30)
  bool showFps = false;
};

// The exit code, or nothing when no window could be opened (one line logged): the caller then
// runs headless. Screenshot runs step by a fixed 1/60 s so the picture is repeatable.
std::optional<int> playInWindow(World& world, const PlayOptions& options);

}  // namespace gw::app
