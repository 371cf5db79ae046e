#include "state/scene_names.h"
#include "content/scenes.h"

#include "content/menu_scene.h"
#include "content/zombie_level.h"
#include "engine/core/world.h"
#include "kit/actions.h"

namespace content {

std::vector<std::string> sceneNames() { return {scene::kMenu, scene::kLevel}; }

void registerScenes(gw::World& world) {
  kit::installActions(world);  // the driver and the on-screen controls find actions by these names
  world.registerScene(scene::kMenu, 0, buildZombieMenu);
  world.registerScene(scene::kLevel, 1, buildZombieLevel);
}

}  // namespace content
