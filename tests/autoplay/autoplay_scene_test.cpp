// The bot's finger on the real gameplay scene: the item panel's health offer answered as a
// thrifty player would (bought when affordable, closed otherwise), and the completion screen left
// through its next-mission button, all by touches through the UI service.
#include <gtest/gtest.h>

#include "app/autoplay_screens.h"
#include "app/autoplay_senses.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_manager.h"
#include "kit/fps_player.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {
namespace {

class BotOnLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    installEngineServices(world, true);
    content::registerScenes(world);
  }
  // A mission started with this much cash in the profile.
  void start(int cash) {
    gw::prefs().setInt("TotalDoller", cash);
    ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
    loads = std::make_shared<int>(0);
    world.onSceneLoaded.push_back([n = loads](World&, const std::string&) { ++*n; });
    frames(5);
  }
  void TearDown() override { gw::installPrefs(std::move(old_)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
  }
  Object& manager() { return *world.find(scene::kMissionManager); }
  ExtraItemADs& items() { return *manager().getComponent<ExtraItemADs>(); }
  // The low-health offer opens the way a mission opens it: a hit that leaves 15 hit points.
  void hurtTo15() {
    world.find(scene::kPlayer)->getComponent<kit::FPSPlayer>()->ApplyDamage(85.0f);
    frames(2);
    ASSERT_TRUE(items().health.get() && items().health.get()->activeInHierarchy());
  }
  // The bot's eyes and finger, frame by frame, until `done` or a few seconds have passed.
  template <class Done>
  bool lookUntil(Done done, int maxFrames = 300) {
    Screens screens;
    Senses senses;
    for (int f = 0; f < maxFrames; ++f) {
      sense(world, senses, false);
      screens.look(world, senses);
      world.step(1.0f / 60.0f);
      if (done()) return true;
    }
    return false;
  }

  World world;
  std::shared_ptr<int> loads;
  std::unique_ptr<gw::Prefs> old_;
};

TEST_F(BotOnLevel, BuysHealthWhenHurtAndItCanPay) {
  start(250);
  hurtTo15();
  EXPECT_EQ(world.time().timeScale, 0.0f);  // the offer stops the mission
  EXPECT_TRUE(lookUntil([&] { return !items().health.get()->activeInHierarchy(); }));
  EXPECT_EQ(gw::prefs().getInt("TotalDoller"), 150);
  EXPECT_EQ(PlayerPref::Health, 35);
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(BotOnLevel, ClosesTheHealthOfferItCannotPayFor) {
  start(40);
  hurtTo15();
  EXPECT_TRUE(lookUntil([&] { return !items().health.get()->activeInHierarchy(); }));
  EXPECT_EQ(gw::prefs().getInt("TotalDoller"), 40);
  EXPECT_EQ(PlayerPref::Health, 15);
  EXPECT_FALSE(items().Lackofcash.get() && items().Lackofcash.get()->activeInHierarchy());
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(BotOnLevel, AnswersTheOfferOnTopFirst) {
  // The bullet offer opened over the health offer: its buttons are the ones a finger reaches.
  start(174);
  hurtTo15();
  items().BulletAnimate_in();
  frames(1);
  EXPECT_TRUE(lookUntil([&] {
    return !items().health.get()->activeInHierarchy() && !items().bullets.get()->activeInHierarchy();
  }));
  EXPECT_EQ(gw::prefs().getInt("TotalDoller"), 74);  // health bought, bullets out of reach at 300
  EXPECT_EQ(PlayerPref::Health, 35);
}

// Hurt with a zombie at hand, the bot puts armor on through the head-up "USE" button, once: the
// next hit is shielded and a second press while it is on is not made.
TEST_F(BotOnLevel, PutsArmorOnThroughTheHudWhenAFightGoesBadly) {
  gw::prefs().setInt("TotalArmor", 2);
  PlayerPref::IsComeFromMenu = true;  // from the menu: no intro keeping the head-up display down
  start(0);
  world.find(scene::kPlayer)->getComponent<kit::FPSPlayer>()->ApplyDamage(60.0f);
  frames(2);
  ASSERT_FALSE(PlayerPref::IsPickArmor);
  Screens screens;
  Senses senses;
  Enemy close;
  close.distance = 3.0f;
  bool on = false;
  for (int f = 0; f < 120; ++f) {
    sense(world, senses, false);
    senses.enemies.push_back(close);
    on = screens.wearArmor(world, senses) || on;
    world.step(1.0f / 60.0f);
  }
  EXPECT_TRUE(on);
  EXPECT_EQ(screens.armorUsed(), 1);
  EXPECT_EQ(gw::prefs().getInt("TotalArmor"), 1);
  EXPECT_TRUE(PlayerPref::IsPickArmor);
  world.find(scene::kPlayer)->getComponent<kit::FPSPlayer>()->ApplyDamage(30.0f);
  frames(2);
  EXPECT_EQ(PlayerPref::Health, 40) << "the shield took the hit";
}

TEST_F(BotOnLevel, LeavesACompletedMissionForTheNextOne) {
  start(0);
  const int mission = PlayerPref::MissionNo;
  manager().getComponent<GP_manager>()->GameCompleted();
  frames(2);
  Screens screens;
  Senses senses;
  sense(world, senses, false);
  ASSERT_EQ(screens.look(world, senses), Screen::Completed);
  bool pressed = false;
  for (int f = 0; f < 120 && !pressed; ++f) {
    pressed = screens.leave(world, Screen::Completed);
    world.step(1.0f / 60.0f);
  }
  ASSERT_TRUE(pressed);
  frames(2);
  EXPECT_EQ(*loads, 1);
  EXPECT_EQ(PlayerPref::MissionNo, mission + 1);
}

}  // namespace
}  // namespace gw::app::autoplay
