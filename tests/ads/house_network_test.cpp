// The house-ad network: offline errors, fill, the on-screen countdown and close rules.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/ads/ads_test_support.h"

namespace gw::ads::testing {
namespace {

class HouseAds : public AdsTest {
 protected:
  // Takes the caller's fill rate and seed but overrides latency and reachability, so each load
  // takes the same short time. It can be called again within a test to restart with other
  // settings.
  void start(HouseNetworkSettings house = {}) {
    house.minLatencySeconds = house.maxLatencySeconds = 0.01;
    // Asked through the fixture, so a test can go offline and back without configuring anew. The
    // flag is atomic because the question may come from the SDK's thread.
    house.reachable = [this] { return online.load(); };
    SdkSettings s;
    s.network = NetworkKind::House;
    s.house = std::move(house);
    s.initDelay = 0ms;
    MobileAds::configure(s);
    // Fetched after configure, so that net belongs to the settings just applied.
    net = MobileAds::houseNetwork();
    ASSERT_NE(net, nullptr);
  }
  void SetUp() override { start(); }

  std::atomic<bool> online{true};
  std::shared_ptr<HouseAdNetwork> net;
  Recorder rec;
};

TEST_F(HouseAds, OfflineLoadFailsWithANetworkError) {
  online = false;
  auto r = loadRewarded();
  EXPECT_FALSE(r.ad);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code(), load_error::kNetworkError);
  EXPECT_EQ(r.error->message(), "Network error.");
  EXPECT_EQ(r.error->domain(), "gw.ads");
  EXPECT_NE(r.error->toString().find(R"("Code":2,"Message":"Network error.")"), std::string::npos);
  online = true;
  // The earlier failure does not stick: the same unit loads once the network is back.
  EXPECT_TRUE(loadRewarded().ad);
}

TEST_F(HouseAds, RewardIsEarnedOnlyWhenTheCountdownReachesZero) {
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show([this](const Reward& r) { rec.add(describe("reward", r)); });
  auto s = net->showing();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, AdFormat::Rewarded);
  EXPECT_FALSE(s->title.empty());
  EXPECT_FALSE(s->poster.empty());
  // Exact, since no time has been advanced yet. The countdown moves with advance(), not with the
  // real time the test takes.
  EXPECT_DOUBLE_EQ(s->remainingSeconds, 5.0);
  EXPECT_TRUE(s->closeAvailable);  // closable all along, at the price of the reward
  EXPECT_FALSE(s->rewardEarned);

  net->advance(4.9);
  settle();
  // 5.0 - 4.9 is not exactly 0.1 in binary, hence the tolerance.
  EXPECT_NEAR(net->showing()->remainingSeconds, 0.1, 1e-9);
  EXPECT_FALSE(net->showing()->rewardEarned);
  EXPECT_EQ(rec.events().size(), 3u);  // opened, impression, paid only

  // 5.1 seconds in total overshoots the five-second countdown, and the remainder stops at zero
  // instead of going to -0.1.
  net->advance(0.2);
  EXPECT_TRUE(net->showing()->rewardEarned);
  EXPECT_DOUBLE_EQ(net->showing()->remainingSeconds, 0.0);
  net->advance(3.0);  // watching on earns nothing more
  EXPECT_TRUE(net->close());
  EXPECT_FALSE(net->showing());
  settle();
  // One reward is reported twice, first to the callback given to show(), then as the event. 9800
  // micros are 0.0098 USD.
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:USD:9800:1",
                                                    "reward:Reward:1", "earned:Reward:1", "closed"}));
}

TEST_F(HouseAds, RewardedClosedEarlyEarnsNothing) {
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show([this](const Reward& r) { rec.add(describe("reward", r)); });
  // One hundredth of a second short of the reward.
  net->advance(4.99);
  EXPECT_TRUE(net->close());
  // Passes the five-second mark after the close; time that runs on must not earn the reward for an
  // ad that is gone.
  net->advance(1.0);
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:USD:9800:1", "closed"}));
}

TEST_F(HouseAds, InterstitialCloseButtonAppearsAfterThreeSeconds) {
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show();
  net->advance(2.9);
  EXPECT_FALSE(net->showing()->closeAvailable);
  // A refused close leaves the ad on screen, and no "closed" appears in the list for it. Clicking
  // works before the close button is there.
  EXPECT_FALSE(net->close());
  EXPECT_TRUE(net->click());
  // Reaches exactly three seconds in total, so the button is there at the limit and not only past
  // it.
  net->advance(0.1);
  EXPECT_TRUE(net->showing()->closeAvailable);
  EXPECT_FALSE(net->showing()->rewardEarned);
  EXPECT_TRUE(net->close());
  settle();
  EXPECT_EQ(rec.events(),
            (std::vector<std::string>{"opened", "impression", "paid:USD:2400:1", "clicked", "closed"}));
}

TEST_F(HouseAds, OnlyOneAdIsOnScreenAtATime) {
  auto first = loadAppOpen().ad;
  auto second = loadInterstitial().ad;
  ASSERT_TRUE(first && second);
  // Both ads can be loaded at once; only showing is exclusive. Just the second ad is watched, so
  // the list holds its refusal and nothing from the first.
  watch(*second, rec);
  first->show();
  second->show();
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failed:0:Another full-screen ad is showing."}));
  EXPECT_EQ(net->showing()->format, AdFormat::AppOpen);
  EXPECT_TRUE(net->showing()->closeAvailable);
}

TEST_F(HouseAds, DestroyingTheShowingAdTakesItOffScreen) {
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  ad->show();
  ad->destroy();
  EXPECT_FALSE(net->showing());
  // Time that passes with nothing on screen neither brings the ad back nor makes close() succeed.
  net->advance(10.0);
  EXPECT_FALSE(net->close());
}

TEST_F(HouseAds, FillRateIsSeededAndRepeatable) {
  // Restarts the SDK for each call, so the random sequence begins again from the seed. Each of the
  // twelve loads adds one letter: F for a fill, n for no fill, ? for any other outcome.
  auto outcomes = [this](std::uint32_t seed) {
    HouseNetworkSettings h;
    h.fillRate = 0.5;
    h.seed = seed;
    start(h);
    std::string out;
    for (int i = 0; i < 12; ++i) {
      auto r = loadInterstitial();
      out += r.ad ? 'F' : (r.error && r.error->code() == load_error::kNoFill ? 'n' : '?');
    }
    return out;
  };
  const auto a = outcomes(7);
  // Equal strings alone would also come from a network that fills every load or none, so the next
  // two checks ask for both outcomes.
  EXPECT_EQ(a, outcomes(7));
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_NE(a.find('n'), std::string::npos);
}

TEST_F(HouseAds, EmptyAdUnitIdIsAnInvalidRequest) {
  auto r = loadAndWait<InterstitialAd>([](auto cb) { InterstitialAd::load("", AdRequest{}, cb); });
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code(), load_error::kInvalidRequest);
}

}  // namespace
}  // namespace gw::ads::testing

namespace gw::ads::testing {
namespace {

// Headless runs move the SDK's time with their frames: a load lands after the same amount of
// frame time on every run, whatever the machine's speed, and still on the SDK's thread.
TEST_F(AdsTest, SteppedClockDeliversALoadOnlyWhenFrameTimeReachesIt) {
  // Built on AdsTest directly, because the settings here must be the first ones applied, stepped
  // clock included.
  SdkSettings s;
  s.network = NetworkKind::House;
  s.house.minLatencySeconds = s.house.maxLatencySeconds = 0.5;
  s.initDelay = 0ms;
  s.steppedClock = true;
  MobileAds::configure(s);
  std::atomic<bool> done{false};
  std::atomic<bool> onCaller{false};
  const auto caller = std::this_thread::get_id();
  InterstitialAd::load("ca-app-pub-1/0000000001", AdRequest{}, [&](auto ad, auto) {
    onCaller = std::this_thread::get_id() == caller;
    done = ad != nullptr;
  });
  std::this_thread::sleep_for(20ms);  // wall time does not count
  // 0.49 s is short of the fixed 0.5 s latency; the next step brings the total to 0.51 s.
  ASSERT_TRUE(MobileAds::advanceClock(0.49));
  EXPECT_FALSE(done);
  ASSERT_TRUE(MobileAds::advanceClock(0.02));
  EXPECT_TRUE(done);  // advanceClock returns once what fell due has run
  // The flag starts out false, so this says something only because done has already shown that the
  // callback ran.
  EXPECT_FALSE(onCaller);
}

}  // namespace
}  // namespace gw::ads::testing
