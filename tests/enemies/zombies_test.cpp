/*
 * Checks the zombie and soldier templates on their own, then a populated yard in motion. Both
 * tests share a fixture that resets static player settings and installs the engine services in a
 * fresh world. The template test reads components straight off the prefabs without stepping a
 * frame. The yard test builds area, player and enemies, rebakes the navigation mesh, runs six
 * seconds of frames and then judges the result from log lines, targets and positions.
 */
#include <gtest/gtest.h>

#include "content/yard.h"
#include "content/zombies.h"
#include "engine/anim/animator_component.h"
#include "engine/core/log.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/layers.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "game/enemies/AI.h"
#include "game/enemies/FacingtoCanera.h"
#include "kit/location_damage.h"
#include "kit/npc_spawner.h"
#include "kit/player_layers.h"
#include "kit/player_rig.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {

class Zombies : public ::testing::Test {
 protected:
  void SetUp() override {
    gw::setLogEcho(false);
    // These settings are static and outlive a test, so they are set again before each one;
    // otherwise counts left by an earlier test would carry over.
    PlayerPref::is_apply_chang = true;
    PlayerPref::TotalEnemy = 10;
    PlayerPref::Total_Enemy_Instantitale = 0;
    gw::installEngineServices(world, true);
  }
  gw::World world;
};

TEST_F(Zombies, EveryTemplateIsAFigureWithZonesABarAndTheSharedStates) {
  struct Case {
    const char* what;
    gw::Template t;
    int faction;
    bool hunts;
    bool zombie;
  };
  const Case cases[] = {
      {"walker", content::makeWalkerZombie(world), 2, false, true},
      {"runner", content::makeRunnerZombie(world), 2, false, true},
      {"hunter", content::makeHuntingZombie(world), 2, true, true},
      {"soldier", content::makeSoldier(world), 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gw::Object& root = *c.t.root();
    const AI* ai = root.getComponent<AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->factionNum, c.faction);
    EXPECT_EQ(ai->huntPlayer, c.hunts);
    const auto* fig = root.getComponent<gw::render::CharacterFigure>();
    ASSERT_NE(fig, nullptr);
    if (c.zombie) {
      // The skin colour is compared by channel: y is green and x is red, so more green than red is
      // enough to pass.
      EXPECT_GT(fig->skin.y, fig->skin.x) << "pale green skin";
      EXPECT_TRUE(fig->tornSleeve);
      EXPECT_FALSE(ai->tauntSnds.empty()) << "moans";
      EXPECT_LT(ai->shootRange, 2.5f) << "strikes at arm's length";
    }
    const auto* anim = root.getComponent<gw::anim::AnimatorComponent>();
    ASSERT_TRUE(anim && anim->animator());
    for (const char* s : {"Idle", "Walk", "Run", "Attack", "death_1", "death_2"})
      EXPECT_NE(anim->animator()->controller().findState(0, s), nullptr) << s;
    const gw::Object* head = root.findChild("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->layer(), kit::layer::kNpcBody);
    EXPECT_EQ(head->getComponent<kit::LocationDamage>()->ShotArea, "HeadShot");
    EXPECT_NE(root.findChild("Torso"), nullptr);
    EXPECT_NE(root.findChild("Legs"), nullptr);
    EXPECT_NE(root.findChild("powerbar/redbar")->getComponent<FacingtoCanera>(), nullptr);
  }
}

TEST_F(Zombies, TheYardShowsAPatrolAWatchPostAndHunters) {
  content::buildYardArea(world);
  kit::PlayerRigSettings rig;
  rig.feet = content::yardPlayerStart();
  kit::createPlayer(world, rig);
  content::addMissionEnemies(world);
  // Baked again after the yard, player and enemies are placed and before the first step, so the
  // frames below run on a mesh made from the finished scene.
  world.service<gw::nav::NavService>()->rebake();
  // Only log lines from here on count, which leaves out whatever was logged while the scene was
  // being built.
  const std::size_t from = gw::logCount();
  for (int i = 0; i < 60 * 6; ++i) world.step(1.0f / 60.0f);

  EXPECT_FALSE(gw::logContains(kNoNavmeshLine, from)) << "every enemy stands on the mesh";
  EXPECT_TRUE(gw::logContains("idle   2", from)) << "the watch posts stand";
  const AI* patrol = world.find("Enemies/Patrol Zombie")->getComponent<AI>();
  ASSERT_TRUE(patrol->curWayPoint);
  EXPECT_NE(patrol->curWayPoint->name(), "Waypoint 1") << "on its way round";
  const auto hunters = world.find("Enemies/Zombie Spawner")->getComponent<kit::NPCSpawner>()->NPCs;
  ASSERT_FALSE(hunters.empty());
  EXPECT_EQ(hunters[0]->getComponent<AI>()->target.get(), world.find(scene::kPlayer));
  for (AI* ai : world.findObjectsOfType<AI>()) {
    const glm::vec3 p = ai->object().transform().position();
    // The larger of the two distances tests a square around the origin, not a circle: (20, -29)
    // gives 29 and passes, (0, 30) fails.
    EXPECT_LT(std::max(std::abs(p.x), std::abs(p.z)), 29.5f) << ai->object().path() << " stays in the yard";
  }
}

}  // namespace
