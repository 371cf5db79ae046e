// The game's scenes, registered by name and build index: "ZombieMenu" (0) and "ZombieLevel_3" (1).
#pragma once

namespace gw {
class World;
}

namespace content {
void registerScenes(gw::World& world);
}
