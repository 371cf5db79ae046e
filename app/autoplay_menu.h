// The autoplay bot's way through the menu, as a player takes it: wait out the splash, close an
// advertisement in the way, touch PLAY, scroll the mission list until the mission's entry can be
// touched and touch it; and, from a result screen, the HOME button back to the menu.
#pragma once
#include <functional>

namespace gw {
class World;
}

namespace gw::app::autoplay {

// From the menu into mission `missionNo`. `step` advances one frame. True once the gameplay
// scene is on; false (one log line) when the entry is locked or nothing worked in `maxFrames`.
bool walkMenuToMission(World& world, int missionNo, const std::function<void()>& step, int maxFrames);

// Touches a reachable HOME button; true when it took the touch.
bool pressHome(World& world);

}  // namespace gw::app::autoplay
