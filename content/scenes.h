// The game's scenes, registered by name and build index: "ZombieMenu" (0) and "ZombieLevel_3" (1).
#pragma once
#include <string>
#include <vector>

namespace gw {
class World;
}

namespace content {
void registerScenes(gw::World& world);
// The names registerScenes registers, in build order (for the command line's check and usage).
std::vector<std::string> sceneNames();
}  // namespace content
