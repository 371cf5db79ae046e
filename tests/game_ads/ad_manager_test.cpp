// The ad manager on the scripted network: id choice, the three formats' flows with their log lines
// and events, the interstitial retry back-off, and subscribers that are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "state/scene_names.h"
#include "tests/game_ads/game_ads_support.h"

namespace game_ads_test {
namespace {

using Lines = std::vector<std::string>;

// Keeps the lines that start with the prefix, in log order and with repeats, so callers can
// compare a sequence or use the size as a count.
Lines matching(const Lines& lines, std::string_view prefix) {
  Lines out;
  for (const auto& l : lines)
    if (l.starts_with(prefix)) out.push_back(l);
  return out;
}

// One choice of ad ids: what is assigned to the manager, which set of the config it must then use,
// and the word its log lines end with. An empty adToShow leaves the component's own default in
// place, which is expected to pick the production set.
struct IdCase {
  const char* name;
  std::optional<Ads> adToShow;
  bool production;
  const char* suffix;
};

class IdChoice : public AdsWorld, public ::testing::WithParamInterface<IdCase> {};

TEST_P(IdChoice, PicksOneSetOfIdsAndSaysWhich) {
  const auto& c = GetParam();
  const auto config = shippedConfig();
  // A config flagged as built in ends the test here, before its ids are compared with anything.
  ASSERT_FALSE(config.builtIn);
  const auto& ids = c.production ? config.production : config.test;
  AdManager& m = startManager(c.adToShow);

  EXPECT_EQ(AdManager::Instance.get(), &m);
  EXPECT_TRUE(m.object().activeSelf());
  EXPECT_EQ(gw::ads::MobileAds::requestConfiguration().testDeviceIds, config.testDevices);
  const std::string s = c.suffix;
  // The prefix also matches lines starting with "Zuvo: ads", so this one comparison fixes the
  // order of the start-up line and the three request lines, and fails if a further line of that
  // kind appears.
  EXPECT_EQ(matching(logged(), "Zuvo: ad"),
            (Lines{"Zuvo: ad mob is initialized", "Zuvo: ads shown app open " + s,
                   "Zuvo: ads shown interstitial " + s, "Zuvo: ads shown rewarded " + s}));
  ASSERT_TRUE(m.interstitialAd && m.rewardedAd);
  EXPECT_EQ(m.interstitialAd->adUnitId(), ids.interstitial);
  EXPECT_EQ(m.rewardedAd->adUnitId(), ids.rewarded);
  // Loaded once into a local, so the null check and the id check look at the same ad.
  auto appOpen = m.appOpenAd.load();
  ASSERT_TRUE(appOpen);
  EXPECT_EQ(appOpen->adUnitId(), ids.appOpen);
}

INSTANTIATE_TEST_SUITE_P(Sets, IdChoice,
                         ::testing::Values(IdCase{"Unset", std::nullopt, true, "Real"},
                                           IdCase{"Real", Ads::REAL, true, "Real"},
                                           IdCase{"Test", Ads::TEST, false, "Test"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, ASecondManagerDoesNotReplaceTheFirstAndBothSurviveSceneLoads) {
  // The scene's builder is empty, so whatever is found after the load must have been carried over
  // from before it.
  world->registerScene("Next", 1, [](gw::World&) {});
  AdManager& first = startManager();
  auto& second = world->createObject("Second").addComponent<AdManager>(shippedConfig());
  // Gives the second manager its first frame, the point at which it could have taken over the
  // Instance.
  frame();
  EXPECT_EQ(AdManager::Instance.get(), &first);
  ASSERT_TRUE(world->loadScene("Next"));
  frames(2);
  EXPECT_EQ(AdManager::Instance.get(), &first);
  EXPECT_NE(world->find("Second"), nullptr);
  (void)second;
}

TEST_F(AdsWorld, ShowRewardedBeforeAnyLoadFailsOnTheNextFrame) {
  addListener();
  AdManager& m = startManager();
  m.ShowRewardedAd();
  EXPECT_TRUE(logged("Zuvo: rewarded ad not avaiable"));
  // The refusal is logged inside the call, but the event is not raised there; subscribers get it
  // during the next frame.
  EXPECT_TRUE(seen.empty());
  frame();
  EXPECT_EQ(seen, (Lines{"reward:false"}));
}

TEST_F(AdsWorld, EarnedRewardRaisesTrueAndAnEarlyCloseRaisesNothing) {
  addListener();
  AdManager& m = startManager();
  // The scripted reward must come back unchanged in the log line checked below, as "10 coins".
  queue({{"queue", "rewarded"}, {"rewardType", "coins"}, {"rewardAmount", 10}});
  m.LoadRewardedAd();
  EXPECT_TRUE(logged("Zuvo: rewarded ad new request created"));
  frame();
  EXPECT_TRUE(m.isRewardedAdLoaded);
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdLoaded event received"));

  m.ShowRewardedAd();
  settle();
  ASSERT_TRUE(net->earn());
  ASSERT_TRUE(net->close());
  frames(2);
  // Closing after the reward adds no second reward event: one completed ad gives one "shown" and
  // one "reward:true".
  EXPECT_EQ(seen, (Lines{"shown", "reward:true"}));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdRewarded event received for 10 coins"));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdClosed event received"));

  seen.clear();
  // The second round differs only in closing without earning. Subscribers then hear that the ad
  // was shown and nothing about a reward, so code waiting for "reward:false" would wait in vain.
  m.LoadRewardedAd();
  frame();
  m.ShowRewardedAd();
  settle();
  ASSERT_TRUE(net->close());  // before the reward
  frames(3);
  EXPECT_EQ(seen, (Lines{"shown"}));
  // The flag reports that a load once succeeded, not that an ad is ready now: showing and closing
  // the ad leave it set.
  EXPECT_TRUE(m.isRewardedAdLoaded);
}

TEST_F(AdsWorld, AfterOneSuccessThePendingReloadStillFindsTheFlagSet) {
  addListener();
  AdManager& m = startManager();
  m.LoadRewardedAd();
  frame();
  m.ShowRewardedAd();
  settle();
  ASSERT_TRUE(net->earn());
  ASSERT_TRUE(net->close());
  frames(2);
  seen.clear();

  // The delay keeps the second load pending while the ad is requested below. The flag is still set
  // from the first load, so ShowRewardedAd passes its own check and the refusal comes from the SDK
  // as error code 2, reaching subscribers as "reward:false".
  queue({{"queue", "rewarded"}, {"delayMs", 300}});
  m.LoadRewardedAd();
  EXPECT_TRUE(m.isRewardedAdLoaded);
  m.ShowRewardedAd();  // handed to the SDK, which refuses an ad that is still loading
  EXPECT_FALSE(logged("Zuvo: rewarded ad not avaiable"));
  // Stepping waits for the SDK first, so the delayed load has also landed by the time the flag is
  // checked again.
  frames(2);
  std::sort(seen.begin(), seen.end());  // the SDK's refusal may be queued before the shown event
  EXPECT_EQ(seen, (Lines{"reward:false", "shown"}));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdFailedToShow event received with message: The ad is not ready."));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdFailedToShow event received with error code: 2"));
  EXPECT_TRUE(m.isRewardedAdLoaded);
}

TEST_F(AdsWorld, RewardedLoadFailureClearsTheFlagAndRaisesFalse) {
  addListener();
  AdManager& m = startManager();
  // A load that succeeds comes first to set the flag; without it, finding the flag cleared
  // afterwards would prove nothing.
  m.LoadRewardedAd();
  frame();
  queue({{"queue", "rewarded"}, {"result", "fail"}, {"code", 2}});
  m.LoadRewardedAd();
  frames(2);
  EXPECT_FALSE(m.isRewardedAdLoaded);
  EXPECT_EQ(seen, (Lines{"reward:false"}));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdFailedToLoad event received with message: Network error."));
  EXPECT_TRUE(logged("ZUVO: HandleRewardedAdFailedToLoad event received with error code: 2"));
}

TEST_F(AdsWorld, InterstitialShownAndClosedIsLoadedAgainAndRaisesOnce) {
  addListener();
  AdManager& m = startManager();
  frame();
  ASSERT_TRUE(m.interstitialAd->isLoaded());
  EXPECT_TRUE(logged("Zuvo: HandleAdLoaded event received : "));
  m.ShowInterstitialAd();
  settle();
  // Closing is what raises the interstitial event and starts the next load. The test requests
  // nothing itself, so the loaded ad found at the end comes from the manager.
  ASSERT_TRUE(net->close());
  frames(2);
  EXPECT_EQ(seen, (Lines{"shown", "interstitial"}));
  EXPECT_TRUE(logged("Zuvo: HandleAdOpening event received"));
  EXPECT_TRUE(logged("Zuvo:\u00B8HandleAdClosed event received"));
  EXPECT_TRUE(m.interstitialAd->isLoaded());
}

TEST_F(AdsWorld, ShowInterstitialWithNothingLoadedRaisesNothing) {
  queue({{"queue", "interstitial"}, {"delayMs", 200}});
  addListener();
  // The manager is created by hand because startManager ends by waiting for the SDK, which would
  // let the delayed interstitial finish loading before it is shown.
  auto& m = world->createObject(scene::kAdManager).addComponent<AdManager>(shippedConfig());
  frame();
  frame();  // requests made; the interstitial is still loading
  seen.clear();
  m.ShowInterstitialAd();
  EXPECT_TRUE(logged("Zuvo: interstitial ad not avaialable"));
  frames(5);
  // The app-open ad loads alongside and may report during these frames; its event is dropped so
  // that only the interstitial's outcome is judged.
  std::erase(seen, "appOpenLoaded");
  EXPECT_TRUE(seen.empty());
}

// Nine failures leave eight gaps between them: 1, 2, 4, 8, 16, 32, 64 and 64 seconds, doubling up
// to the cap. The ninth failure is followed by another 64 seconds and a load that succeeds, about
// 255 seconds in total, which fits the limit of 500. These are seconds of world time, stepped in
// frames of 0.05, so the test does not wait them out.
TEST_F(AdsWorld, FailedInterstitialLoadsEachRaiseAndRetryWithAGrowingCappedDelay) {
  constexpr int kFailures = 9;
  for (int i = 0; i < kFailures; ++i) queue({{"queue", "interstitial"}, {"result", "fail"}, {"code", 2}});
  addListener();
  std::vector<double> raisedAt;
  AdManager::OnInterstitialEvent.add({&raisedAt, [&] { raisedAt.push_back(now()); }});
  // Not quiet: the first failure may arrive during start-up, and clearing the seen list there
  // would make the count of nine below come out short.
  AdManager& m = startManager(std::nullopt, false);
  ASSERT_TRUE(framesUntil([&] { return m.interstitialAd->isLoaded(); }, 500.0))
      << "the interstitial was not loaded 500 s on, after " << raisedAt.size() << " failures";
  ASSERT_EQ(raisedAt.size(), static_cast<std::size_t>(kFailures));
  // Three frames of tolerance, 0.15 seconds, cover the frames a callback and its retry may take to
  // be noticed.
  EXPECT_NEAR(now() - raisedAt.back(), 64.0, 3 * kDt);  // the retry after the last failure fills
  const double expected[] = {1, 2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i + 1 < kFailures; ++i)
    EXPECT_NEAR(raisedAt[i + 1] - raisedAt[i], expected[i], 3 * kDt) << "retry " << i;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "interstitial"), kFailures);
  EXPECT_EQ(
      matching(logged(), "Zuvo: HandleFailedToReceiveAd event received with message: {\"Code\":2").size(),
      static_cast<std::size_t>(kFailures));
  EXPECT_TRUE(m.interstitialAd->isLoaded());
  // A successful load puts the delay back to its first step, so a later failure starts again at
  // one second instead of 64.
  EXPECT_FLOAT_EQ(m.interstitialRetryDelay(), 1.0f);
}

TEST_F(AdsWorld, AppOpenLoadRaisesOnTheCallbackThreadBeforeItsLogLineAndIsNeverLoadedAgain) {
  addListener();
  frame();
  std::atomic<int> calls{0};
  std::thread::id thread;
  // Starts as true so that the false expected below can only come from the handler having run and
  // looked at the log.
  bool lineBefore = true;
  const std::size_t since = gw::logCount();
  // The owner is a plain local's address, not a behaviour, so the handler runs directly on the
  // raising thread. It writes the two plain variables before the atomic counter; reading the
  // counter first on the test thread makes those writes visible.
  AdManager::OnAppOpenLoadedEvent.add({&calls, [&] {
                                         thread = std::this_thread::get_id();
                                         lineBefore = gw::logContains("Zuvo: app open loaded", since);
                                         ++calls;
                                       }});
  AdManager& m = startManager(std::nullopt, false);
  EXPECT_EQ(calls.load(), 1);  // no frame has run since the load completed
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_FALSE(lineBefore);
  EXPECT_TRUE(logged("Zuvo: app open loaded"));
  EXPECT_TRUE(seen.empty());  // a scene subscriber hears it on the main thread
  frame();
  EXPECT_EQ(seen, (Lines{"appOpenLoaded"}));
  EXPECT_TRUE(m.IsAppOpenAdAvailable());

  seen.clear();
  m.ShowAppOpenAd();
  // The shown flag is set within the call, before the SDK has been waited for.
  EXPECT_TRUE(m.IsAppOpenAdShown());
  settle();
  ASSERT_TRUE(net->close());
  frames(2);
  EXPECT_EQ(seen, (Lines{"shown"}));
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  for (const char* line :
       {"Zuvo: app open shown", "Zuvo: Displayed app open ad", "Zuvo: Recorded ad impression",
        "Zuvo: Received paid event. (currency: USD, value: 1000", "Zuvo: Closed app open ad"})
    EXPECT_TRUE(logged(line)) << line;

  // The ad was used up by the first show and no other was requested, so this call is refused and
  // the shown flag falls back to false.
  m.ShowAppOpenAd();
  EXPECT_FALSE(m.IsAppOpenAdShown());
  EXPECT_TRUE(logged("Zuvo: app open not avaialable"));
  frames(10);
  // Ten more frames bring neither another load event nor another request line, unlike the
  // interstitial, which reloads after closing.
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(matching(logged(), "Zuvo: ads shown app open").size(), 1u);
}

TEST_F(AdsWorld, AppOpenLoadFailureLeavesTheSlotEmptyAndRaisesNothing) {
  // Code 3 is the one reported as "No fill." in the log line checked at the end.
  queue({{"queue", "appOpen"}, {"result", "fail"}, {"code", 3}});
  addListener();
  AdManager& m = startManager();
  frames(3);
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(logged("Zuvo: app open failed"));
  EXPECT_TRUE(logged("Zuvo: Failed to load the app open ad. (reason: No fill.)"));
}

TEST_F(AdsWorld, ASubscriberDestroyedWithoutUnsubscribingIsNeverCalled) {
  auto& careless = addListener(false);
  // Not quiet, so the app-open event stays in the list and shows that the subscription worked
  // before its owner was destroyed.
  AdManager& m = startManager(std::nullopt, false);
  frame();
  EXPECT_EQ(seen, (Lines{"appOpenLoaded"}));
  world->destroy(careless.object());
  // Destruction takes effect at the end of a frame, so one must pass before the events are raised.
  frame();
  seen.clear();
  m.ShowRewardedAd();
  m.ShowInterstitialAd();
  frames(2);
  EXPECT_TRUE(seen.empty());
  // The handlers were never removed by their owner; raising the events is what drops the entries
  // whose owner is gone.
  EXPECT_EQ(AdManager::OnRewardEvent.size(), 0u);
  EXPECT_EQ(AdManager::OnAdShownEvent.size(), 0u);
}

TEST_F(AdsWorld, CallbacksAfterTheManagerIsGoneDoNothing) {
  queue({{"queue", "rewarded"}, {"delayMs", 100}});
  addListener();
  AdManager& m = startManager();
  m.LoadRewardedAd();
  world->destroy(m.object());
  // Steps the world directly because frame() waits for the SDK first, which would let the load
  // report while the manager still exists.
  world->step(kDt);  // gone before the delayed load reports
  EXPECT_FALSE(AdManager::Instance);
  frames(3);
  EXPECT_FALSE(logged("ZUVO: HandleRewardedAdLoaded event received"));
}

}  // namespace
}  // namespace game_ads_test

namespace game_ads_test {
namespace {

// Every format covers the game: while it is on screen time stands still, whatever the
// subscribers ask for; the scale asked for meanwhile applies once it is closed.
class Covering : public AdsWorld, public ::testing::WithParamInterface<gw::ads::AdFormat> {};

// Runs one flow for each format: show, try to restart time while covered, then close. A held world
// must keep its scale at 0 and its clock still, and the last scale asked for must apply after
// closing.
TEST_P(Covering, TimeStandsStillUnderTheAdAndTheGrantsRestartComesAfter) {
  const gw::ads::AdFormat format = GetParam();
  Listener& l = addListener();
  l.onReward = [this](bool earned) {
    if (earned) world->setTimeScale(1.0f);  // a grant that closes its offer restarts time
  };
  AdManager& m = startManager(std::nullopt, /*quiet=*/false);
  m.LoadRewardedAd();
  frames(2);
  // The rewarded offer stops time before its ad; the others come over a running game.
  world->setTimeScale(format == gw::ads::AdFormat::Rewarded ? 0.0f : 1.0f);
  switch (format) {
    case gw::ads::AdFormat::Rewarded:
      m.ShowRewardedAd();
      break;
    case gw::ads::AdFormat::Interstitial:
      m.ShowInterstitialAd();
      break;
    case gw::ads::AdFormat::AppOpen:
      m.ShowAppOpenAd();
      break;
  }
  frames(2);
  ASSERT_TRUE(net->showing().has_value());
  EXPECT_TRUE(world->timeHeld());
  const double frozen = world->time().time;
  // Only the rewarded format can earn. The grant is delivered while the ad is still on screen, so
  // its request for scale 1 arrives during the hold and must wait.
  if (format == gw::ads::AdFormat::Rewarded) {
    ASSERT_TRUE(net->earn());
    frames(3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "reward:true"), seen.end());
  }
  world->setTimeScale(1.0f);  // anything else that would restart time meanwhile
  frames(10);
  EXPECT_EQ(world->time().timeScale, 0.0f);
  EXPECT_EQ(world->time().time, frozen);

  ASSERT_TRUE(net->close());
  frames(2);
  EXPECT_FALSE(world->timeHeld());
  // For the rewarded ad the scale was 0 before showing, so 1 here is the scale requested during
  // the ad and not the earlier one put back.
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
  EXPECT_GT(world->time().time, frozen);
}

INSTANTIATE_TEST_SUITE_P(Formats, Covering,
                         ::testing::Values(gw::ads::AdFormat::Rewarded, gw::ads::AdFormat::Interstitial,
                                           gw::ads::AdFormat::AppOpen),
                         [](const auto& info) { return std::string(gw::ads::formatName(info.param)); });

}  // namespace
}  // namespace game_ads_test
