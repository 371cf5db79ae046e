// Zombie and soldier templates, and the enemies of the playable mission area: a patrol route, a
// watch post and a spawner of hunting zombies.
#pragma once

namespace gw {
class World;
}

namespace content {

// Puts the mission area's enemies into the loaded gameplay scene.
void addMissionEnemies(gw::World& world);

}  // namespace content
