#include "content/scenes.h"

#include "content/zombie_level.h"
#include "engine/core/world.h"

namespace content {

namespace {
void buildMenu(gw::World& w) { w.createObject("MenuRoot"); }
}  // namespace

void registerScenes(gw::World& world) {
  world.registerScene("ZombieMenu", 0, buildMenu);
  world.registerScene(kLevelScene, 1, buildZombieLevel);
}

}  // namespace content
