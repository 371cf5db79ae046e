// Every name the kit reaches in the game by name resolves once the scenes are registered, and
// building each scene logs no contract fault.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "kit/game_contract.h"

namespace {

TEST(GameContract, EveryNameTheKitReachesResolves) {
  auto old = gw::installPrefs(gw::Prefs::openInMemory());
  {
    gw::World world;
    gw::installEngineServices(world, true);
    content::registerScenes(world);
    EXPECT_EQ(kit::contract::check(), std::vector<std::string>{});
    for (const std::string& name : content::sceneNames()) {
      const std::size_t since = gw::logCount();
      ASSERT_TRUE(world.loadSceneNow(name));
      for (const std::string& line : gw::logSince(since))
        EXPECT_EQ(line.rfind("kit contract:", 0), std::string::npos) << name << ": " << line;
    }
  }
  gw::installPrefs(std::move(old));
}

}  // namespace
