#include "content/scenes.h"

#include "content/yard.h"
#include "engine/core/world.h"

namespace content {

namespace {
void buildMenu(gw::World& w) { w.createObject("MenuRoot"); }
void buildLevel(gw::World& w) { buildYard(w); }
}  // namespace

void registerScenes(gw::World& world) {
  world.registerScene("ZombieMenu", 0, buildMenu);
  world.registerScene("ZombieLevel_3", 1, buildLevel);
}

}  // namespace content
