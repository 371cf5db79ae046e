// The house network's advertisement on screen: shown while the network has an ad up, counting down
// in real time (also while the game is paused), the close button only once the ad allows it.
#include <gtest/gtest.h>

#include "app/house_ad_screen.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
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

namespace gw::ads::testing {
namespace {

// Where the layout puts an element, in reference units of a screen of `pixels`.
gw::ui::Rect placed(const gw::ObjectRef& o, glm::ivec2 pixels) {
  return gw::ui::layoutRect(*o.get(), gw::ui::referenceSize(pixels));
}

// As a store's full-screen ad, at every shape of screen: title on top, then the picture, the blurb
// and the call to action, in a column that leaves a margin even at 4:3; the close button in the
// top right corner, away from the fire thumb.
TEST_F(HouseAdScreenTest, IsLaidOutTopDownWithTheCloseButtonTopRight) {
  gw::Object* panel = screen->screen.get();
  for (glm::ivec2 px : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{1024, 768}}) {
    SCOPED_TRACE(px.x);
    const glm::vec2 size = gw::ui::referenceSize(px);
    const gw::ui::Rect title = placed(screen->title->object().ref(), px);
    const gw::ui::Rect picture = placed(panel->findChild("Picture")->ref(), px);
    const gw::ui::Rect blurb = placed(screen->poster->object().ref(), px);
    const gw::ui::Rect play = placed(panel->findChild("Play")->ref(), px);
    const gw::ui::Rect close = placed(screen->closeButton, px);
    EXPECT_LE(title.y + title.h, picture.y);
    EXPECT_LE(picture.y + picture.h, blurb.y);
    EXPECT_LE(blurb.y + blurb.h, play.y);
    EXPECT_LE(play.y + play.h, size.y) << "the call to action is on the screen";
    for (const gw::ui::Rect& r : {title, picture, blurb, play}) {
      EXPECT_GE(r.x, size.x * 0.05f) << "a margin on the left";
      EXPECT_LE(r.x + r.w, size.x * 0.95f) << "and on the right";
    }
    EXPECT_GT(close.x, size.x * 0.85f);
    EXPECT_LT(close.y + close.h, size.y * 0.15f);
  }
}

}  // namespace
}  // namespace gw::ads::testing
