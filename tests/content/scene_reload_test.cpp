// Scene loads in one World: what a scene makes (its objects and the templates its mission content
// builds) goes with it at the next switch, so playing missions and going back to the menu again
// and again leaves the live object count where it was.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {

std::string rootNames(const gw::World& world) {
  std::string s;
  for (const gw::Object* r : world.roots()) s += " " + r->name();
  return s;
}

TEST(SceneReload, MissionAndMenuRoundTripsLeaveTheObjectCountFlat) {
  auto old = gw::installPrefs(gw::Prefs::openInMemory());
  const int oldMission = PlayerPref::MissionNo;
  const int oldLevel = PlayerPref::LevelNo;
  {
    gw::World world;
    gw::installEngineServices(world, false);
    content::registerScenes(world);
    ASSERT_TRUE(world.loadSceneNow(scene::kMenu));
    for (int i = 0; i < 5; ++i) world.step(1.0f / 30.0f);
    const std::size_t atMenu = world.objectCount();
    // Missions with different content (set pieces, maze, spawners), some played twice.
    for (int mission : {1, 3, 7, 9, 20, 3, 7, 9}) {
      PlayerPref::MissionNo = mission;
      PlayerPref::LevelNo = mission;
      ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
      for (int i = 0; i < 30; ++i) world.step(1.0f / 30.0f);
      ASSERT_TRUE(world.loadSceneNow(scene::kMenu));
      for (int i = 0; i < 5; ++i) world.step(1.0f / 30.0f);
      EXPECT_EQ(world.objectCount(), atMenu) << "after mission " << mission << "; roots:" << rootNames(world);
    }
  }
  PlayerPref::MissionNo = oldMission;
  PlayerPref::LevelNo = oldLevel;
  gw::installPrefs(std::move(old));
}

}  // namespace
