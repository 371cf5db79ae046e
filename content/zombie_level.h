// The gameplay scene "ZombieLevel_3": the mission's content (from its file under
// content/data/missions/, see mission_build.h), the kit's
// "FPS Player", "NPC Manager" with the kit's NPC registry, "AllMissionInfo" with the mission
// tables, "GP_Manager" with the mission manager, the item panel and the task banners, and every
// screen and control of the mission interface, all wired.
//
// Every reference and value the manager, the item panel, the task banners and the rewarded-offer
// popup take from the scene is set here; the hints come from content/data/hints.json.
#pragma once
#include "state/scene_names.h"

namespace gw {
class World;
}

namespace content {

void buildZombieLevel(gw::World& world);

}  // namespace content
