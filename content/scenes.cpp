#include "content/scenes.h"

#include "content/menu_scene.h"
#include "content/zombie_level.h"
#include "engine/core/world.h"

namespace content {

void registerScenes(gw::World& world) {
  world.registerScene("ZombieMenu", 0, buildZombieMenu);
  world.registerScene(kLevelScene, 1, buildZombieLevel);
}

}  // namespace content
