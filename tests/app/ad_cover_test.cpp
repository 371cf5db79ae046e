// The gameplay scene under a full-screen ad, on the scripted network: for every reward a mission
// grants, and for the interstitial after a pause, the game stands still while the ad covers it
// (time, the mission clock, the zombies at the player's side), and what the grant or the player
// asked for meanwhile takes effect once the ad is closed.
#include <gtest/gtest.h>

#include <string>

#include "app/ads_setup.h"
#include "content/scenes.h"
#include "engine/ads/ads.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/enemies/AI.h"
#include "game/menu/MM_manager.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_manager.h"
#include "game/mission/LevelZombieInfo.h"
#include "kit/fps_player.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class AdCover : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    gw::prefs().setInt(PrefKeys::TotalArmor, 1);
    gw::installEngineServices(world, true);
    gw::app::installAds(world, gw::ads::NetworkKind::Scripted, 1, /*stepped=*/true);
    net = gw::ads::MobileAds::scriptedNetwork();
    content::registerScenes(world);
    ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
    seconds(1.0f);  // the ad manager starts and its first loads land
    // The intro skipped: the mission's waves are out.
    world.find(scene::kMissionManager)->getComponent<LevelZombieInfo>()->skipFlyCamera();
    gm = world.find(scene::kMissionManager)->getComponent<GP_manager>();
    panel = world.find(scene::kMissionManager)->getComponent<ExtraItemADs>();
    player = world.find(scene::kPlayer)->getComponent<kit::FPSPlayer>();
    ASSERT_TRUE(gm && panel && player && net);
  }
  void TearDown() override {
    owned.reset();
    gw::ads::MobileAds::shutdown();
    gw::mainThreadQueue().drain();
    AdManager::OnRewardEvent.clear();
    AdManager::OnInterstitialEvent.clear();
    AdManager::OnAppOpenLoadedEvent.clear();
    AdManager::OnAdShownEvent.clear();
    AdManager::Instance.reset();
    gw::installPrefs(std::move(old_));
  }

  void seconds(float s) {
    for (int i = 0; i < int(s / kDt); ++i) world.step(kDt);
  }
  float scale() const { return world.time().timeScale; }

  // Every zombie of the mission at arm's length from the player, hunting it.
  void zombiesAtThePlayer() {
    const glm::vec3 at = player->object().transform().position();
    int n = 0;
    for (AI* ai : world.findObjectsOfType<AI>()) {
      ai->huntPlayer = true;
      const float a = float(n++) * 0.9f;
      const glm::vec3 p = at + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 1.2f;
      if (auto* agent = ai->agent.get()) agent->warp(p);
      ai->object().transform().setPosition(p);
    }
    ASSERT_GT(n, 0);
  }

  // The offer's button, its six-second countdown, then the ad on screen.
  void watch(const std::string& type) {
    gm->LoadRewardedAd(type);
    seconds(7.0f);
    ASSERT_TRUE(net->showing().has_value()) << type;
  }

  std::unique_ptr<gw::Prefs> old_;
  std::unique_ptr<gw::World> owned = std::make_unique<gw::World>();
  gw::World& world = *owned;
  std::shared_ptr<gw::ads::ScriptedAdNetwork> net;
  GP_manager* gm = nullptr;
  ExtraItemADs* panel = nullptr;
  kit::FPSPlayer* player = nullptr;
};

struct Grant {
  const char* type;
  bool fromOffer;  // the item panel's offer stopped time before the ad (health, bullets)
};

class EveryGrant : public AdCover, public ::testing::WithParamInterface<Grant> {};

TEST_P(EveryGrant, NothingRunsUnderTheAdAndTheGrantsStepAppliesWhenItCloses) {
  const Grant g = GetParam();
  const std::string type = g.type;
  if (type == "HEALTH") {
    player->ApplyDamage(85.0f);  // the health offer opens and stops time
    seconds(0.2f);
    ASSERT_TRUE(panel->health && panel->health->activeSelf());
  } else if (type == "BULLETS") {
    panel->BulletAnimate_in();
  }
  EXPECT_EQ(scale() == 0.0f, g.fromOffer);
  watch(type);
  zombiesAtThePlayer();
  const float hp = player->hitPoints;
  const float clock = GP_manager::timer;
  const double frozen = world.time().time;

  ASSERT_TRUE(net->earn());
  seconds(3.0f);  // the grant arrives while the ad is still up; zombies stand beside the player
  EXPECT_EQ(scale(), 0.0f) << type;
  EXPECT_EQ(world.time().time, frozen) << type;
  EXPECT_EQ(GP_manager::timer, clock) << type;
  EXPECT_GE(player->hitPoints, hp) << type << ": struck under the ad";
  if (type == "HEALTH") {
    EXPECT_FLOAT_EQ(player->hitPoints, hp + 20.0f);
  }
  EXPECT_FALSE(PlayerPref::IsGameOver);

  ASSERT_TRUE(net->close());
  seconds(0.1f);
  // Health and bullets closed their offer (time runs again); the others restart nothing and
  // freeze a running game a quarter second after it is back on screen.
  EXPECT_GT(world.time().time, frozen) << type;
  seconds(0.5f);
  EXPECT_EQ(scale() == 0.0f, !g.fromOffer) << type;
}

INSTANTIATE_TEST_SUITE_P(Rewards, EveryGrant,
                         ::testing::Values(Grant{"HEALTH", true}, Grant{"BULLETS", true},
                                           Grant{"CASH", false}, Grant{"MEDAL", false},
                                           Grant{"GRENADE", false}, Grant{"ARMOR", false}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(AdCover, AResumeUnderThePausesInterstitialWaitsForItsClose) {
  gm->Pause();
  seconds(1.0f);  // the interstitial follows half a second of real time later
  ASSERT_TRUE(net->showing().has_value());
  zombiesAtThePlayer();
  const float hp = player->hitPoints;
  const float clock = GP_manager::timer;
  gm->Resume();  // a press that reaches the game under the ad
  seconds(3.0f);
  EXPECT_EQ(scale(), 0.0f);
  EXPECT_EQ(GP_manager::timer, clock);
  EXPECT_EQ(player->hitPoints, hp);

  ASSERT_TRUE(net->close());
  seconds(0.2f);
  EXPECT_EQ(scale(), 1.0f);
  EXPECT_GT(GP_manager::timer, clock);
}

// The menu's grants take the same hold: a reward that arrives while its ad is on screen, and the
// reward popup closed under the ad (its path sets time running), leave the menu standing still
// until the ad is closed.
TEST(AdCoverMenu, AMenuRewardUnderTheAdLeavesTimeFrozenUntilItCloses) {
  auto old = gw::installPrefs(gw::Prefs::openInMemory());
  {
    gw::World world;
    gw::installEngineServices(world, true);
    gw::app::installAds(world, gw::ads::NetworkKind::Scripted, 1, /*stepped=*/true);
    auto net = gw::ads::MobileAds::scriptedNetwork();
    content::registerScenes(world);
    MM_manager::isSplashScreen = false;
    ASSERT_TRUE(world.loadSceneNow(scene::kMenu));
    auto seconds = [&](float s) {
      for (int i = 0; i < int(s / kDt); ++i) world.step(kDt);
    };
    seconds(1.0f);
    auto* mm = world.find(scene::kMenuManager)->getComponent<MM_manager>();
    ASSERT_TRUE(mm && net);
    ASSERT_EQ(world.time().timeScale, 1.0f);

    for (const char* type : {"CASH", "MEDAL", "GRENADE", "ARMOR"}) {
      SCOPED_TRACE(type);
      mm->LoadRewardedAd(type);
      seconds(7.0f);  // the popup's countdown, then the ad
      ASSERT_TRUE(net->showing().has_value());
      const double frozen = world.time().time;
      const int cash = gw::prefs().getInt(PrefKeys::TotalDoller);
      ASSERT_TRUE(net->earn());
      seconds(1.0f);
      if (std::string(type) == "CASH") {
        EXPECT_EQ(gw::prefs().getInt(PrefKeys::TotalDoller), cash + 15) << "the grant itself arrives";
      }
      if (mm->rewardedAd) mm->rewardedAd->ClosePopup();  // a press that reaches the menu under the ad
      seconds(2.0f);
      EXPECT_EQ(world.time().timeScale, 0.0f);
      EXPECT_EQ(world.time().time, frozen);

      ASSERT_TRUE(net->close());
      seconds(0.2f);
      EXPECT_EQ(world.time().timeScale, 1.0f);
      EXPECT_GT(world.time().time, frozen);
    }
  }
  gw::ads::MobileAds::shutdown();
  gw::mainThreadQueue().drain();
  AdManager::OnRewardEvent.clear();
  AdManager::OnInterstitialEvent.clear();
  AdManager::OnAppOpenLoadedEvent.clear();
  AdManager::OnAdShownEvent.clear();
  AdManager::Instance.reset();
  gw::installPrefs(std::move(old));
}

}  // namespace
