// Small helpers shared by the scripted zombies and set pieces.
#pragma once
#include "engine/core/world.h"

namespace kit {
class MissionHooks;
}

namespace enemies {

// The mission manager's hooks on scene::kMissionManager, or null when there is none.
kit::MissionHooks* missionManager(gw::World& w);

}  // namespace enemies
