#include "content/scenes.h"
#include "state/scene_names.h"

#include "content/hud_palette.h"
#include "content/menu_scene.h"
#include "content/zombie_level.h"
#include "engine/core/assert.h"
#include "engine/core/world.h"
#include "engine/services/engine_services.h"
#include "game/enemies/enemy_types.h"
#include "game/mission/mission_types.h"
#include "kit/actions.h"
#include "kit/bindings.h"
#include "kit/game_contract.h"
#include "state/ControlSettings.h"

namespace content {

std::vector<std::string> sceneNames() { return {scene::kMenu, scene::kLevel}; }

void registerScenes(gw::World& world) {
  GW_ASSERT(gw::engineServicesInstalled(world),
            "install the engine's services before registering the scenes");
  hud::applyPalette(world);
  kit::installActions(world);  // the driver and the on-screen controls find actions by these names
  // The kit reaches some game types by name: make their records, then check the names at every
  // scene build.
  enemies::registerTypes();
  mission::registerTypes();
  kit::contract::installContractCheck(world);
  // The control settings and bindings are read afresh at each scene start.
  auto withSettings = [](void (*build)(gw::World&)) {
    return [build](gw::World& w) {
      ControlSettings::load();
      kit::bindings().load();
      build(w);
    };
  };
  world.registerScene(scene::kMenu, 0, withSettings(buildZombieMenu));
  world.registerScene(scene::kLevel, 1, withSettings(buildZombieLevel));
}

}  // namespace content
