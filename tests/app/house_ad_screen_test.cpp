// The house network's advertisement on screen: shown while the network has an ad up, counting down
// in real time (also while the game is paused), the close button only once the ad allows it.
#include <gtest/gtest.h>

#include "app/house_ad_screen.h"
#include "engine/core/world.h"
#include "tests/ads/ads_test_support.h"

namespace gw::ads::testing {
namespace {

class HouseAdScreenTest : public AdsTest {
 protected:
  void SetUp() override {
    SdkSettings s;
    s.network = NetworkKind::House;
    s.house.minLatencySeconds = s.house.maxLatencySeconds = 0.01;
    s.initDelay = 0ms;
    MobileAds::configure(s);
    screen = &gw::app::HouseAdScreen::create(world);
    world.step(kFrame);
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) world.step(kFrame);
  }
  bool up() const { return screen->screen->activeSelf(); }
  std::string countdown() const { return screen->countdown->text; }
  bool closable() const { return screen->closeButton->activeSelf(); }

  static constexpr float kFrame = 1.0f / 60.0f;
  gw::World world;
  gw::app::HouseAdScreen* screen = nullptr;
};

TEST_F(HouseAdScreenTest, InterstitialCountsDownToItsCloseButtonEvenAtTimeScaleZero) {
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  EXPECT_FALSE(up());
  world.time().timeScale = 0.0f;
  ad->show();
  world.step(kFrame);
  ASSERT_TRUE(up());
  EXPECT_FALSE(screen->title->text.empty());
  EXPECT_EQ(countdown(), "You can close this ad in 3 s");
  EXPECT_FALSE(closable());
  run(3.0);
  EXPECT_TRUE(closable());
  screen->CloseAd();
  world.step(kFrame);
  EXPECT_FALSE(up());
}

TEST_F(HouseAdScreenTest, RewardedSaysWhenTheRewardIsEarned) {
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  ad->show([](const Reward&) {});
  world.step(kFrame);
  ASSERT_TRUE(up());
  EXPECT_EQ(countdown(), "Reward in 5 s");
  EXPECT_TRUE(closable());
  run(5.1);
  EXPECT_EQ(countdown(), "Reward earned");
  screen->CloseAd();
  world.step(kFrame);
  EXPECT_FALSE(up());
}

}  // namespace
}  // namespace gw::ads::testing
