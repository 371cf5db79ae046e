#include "state/scene_names.h"
#include "content/scenes.h"

#include "content/menu_scene.h"
#include "content/zombie_level.h"
#include "engine/core/world.h"

namespace content {

void registerScenes(gw::World& world) {
  world.registerScene(scene::kMenu, 0, buildZombieMenu);
  world.registerScene(scene::kLevel, 1, buildZombieLevel);
}

}  // namespace content
