// The SDK with the scripted network: threads, load outcomes, event order, reward, destroy safety,
// and the driver's command surface.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ads/callback_worker.h"
#include "engine/core/log.h"
#include "tests/ads/ads_test_support.h"

namespace gw::ads::testing {
namespace {

// Each test starts with an empty script. A load or show with nothing queued for it succeeds, so
// tests queue commands only for what should differ from that.
class ScriptedAds : public AdsTest {
 protected:
  void SetUp() override {
    SdkSettings s;
    s.network = NetworkKind::Scripted;
    s.initDelay = 0ms;
    MobileAds::configure(s);
    net = MobileAds::scriptedNetwork();
    ASSERT_NE(net, nullptr);
  }
  // Sends any command, "act" as well as "queue", and fails with the command's text if it is
  // refused. Commands that are meant to be refused go to net->apply directly.
  void queue(const nlohmann::json& command) { ASSERT_TRUE(net->apply(command)["ok"].get<bool>()) << command; }

  std::shared_ptr<ScriptedAdNetwork> net;
  Recorder rec;
};

TEST_F(ScriptedAds, CallbacksArriveOffTheCallerThreadAndReachTheMainThreadThroughTheQueue) {
  const auto mainThread = std::this_thread::get_id();
  // The promises carry the values across threads, and get() blocks until the callback has set
  // them.
  std::promise<std::thread::id> initThread;
  std::promise<InitializationStatus> initStatus;
  MobileAds::initialize([&](const InitializationStatus& status) {
    initThread.set_value(std::this_thread::get_id());
    initStatus.set_value(status);
  });
  EXPECT_NE(initThread.get_future().get(), mainThread);
  auto status = initStatus.get_future().get();
  // Fatal, because operator[] on the next line would insert a default entry for a missing adapter
  // and hide its absence.
  ASSERT_EQ(status.adapterStatusMap.count("scripted"), 1u);
  EXPECT_EQ(status.adapterStatusMap["scripted"].state, AdapterStatus::State::Ready);
  settle();
  EXPECT_TRUE(MobileAds::isInitialized());

  std::atomic<bool> ranOnMain{false};
  auto loaded = loadAndWait<RewardedAd>([&](auto cb) {
    RewardedAd::load(
        "ca-app-pub-1/0000000002", AdRequest{}, [cb, &ranOnMain, mainThread](auto ad, auto error) {
          // Posted before cb on purpose. cb releases the waiting test, so in the other order the
          // test could drain the queue before the action was in it.
          MobileAds::runOnMainThread(
              [&ranOnMain, mainThread] { ranOnMain = std::this_thread::get_id() == mainThread; });
          cb(std::move(ad), std::move(error));
        });
  });
  EXPECT_NE(loaded.thread, mainThread);
  EXPECT_FALSE(ranOnMain);  // posted, not run: it waits for the frame's drain
  gw::mainThreadQueue().drain();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(ScriptedAds, RequestConfigurationKeepsTheTestDevicesInOrder) {
  MobileAds::setRequestConfiguration({{"A", "B"}});
  EXPECT_EQ(MobileAds::requestConfiguration().testDeviceIds, (std::vector<std::string>{"A", "B"}));
}

// One row: the command to queue, the format to load and the outcome expected. For rows that
// succeed, code and message are not looked at.
struct LoadCase {
  const char* name;
  nlohmann::json command;
  AdFormat format;
  bool success;
  int code;
  const char* message;
};

// Adds a parameter to the existing fixture, so SetUp has prepared net before the row's command is
// queued.
class ScriptedLoads : public ScriptedAds, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ScriptedLoads, DeliverTheQueuedOutcome) {
  const auto& c = GetParam();
  queue(c.command);
  // The three loads return different Loaded types, so each is reduced to the same pair: whether an
  // ad came, and the error.
  auto load = [&]() -> std::pair<bool, std::optional<LoadAdError>> {
    switch (c.format) {
      case AdFormat::Interstitial: {
        auto r = loadInterstitial();
        return {r.ad != nullptr, r.error};
      }
      case AdFormat::Rewarded: {
        auto r = loadRewarded();
        return {r.ad != nullptr, r.error};
      }
      case AdFormat::AppOpen: {
        auto r = loadAppOpen();
        return {r.ad != nullptr, r.error};
      }
    }
    // Neither ad nor error, which fails a row of either kind in the checks below.
    return {false, std::nullopt};
  };
  auto [gotAd, error] = load();
  EXPECT_EQ(gotAd, c.success);
  // A load gives an ad or an error, not both and not neither.
  ASSERT_EQ(error.has_value(), !c.success);
  if (!error) return;
  EXPECT_EQ(error->code(), c.code);
  EXPECT_EQ(error->message(), c.message);
  EXPECT_EQ(error->domain(), "gw.ads");
  EXPECT_EQ(error->responseInfo().networkName, "scripted");
  // Parsed and not compared as text, so the row whose message contains quotes also proves that
  // toString escapes them.
  auto text = nlohmann::json::parse(error->toString());
  EXPECT_EQ(text["Code"], c.code);
  EXPECT_EQ(text["Message"], c.message);
  EXPECT_EQ(text["Domain"], "gw.ads");
  EXPECT_EQ(text["Response Info"]["Network"], "scripted");
}

// The rows cover the defaults as well: a failure without a code becomes 3, "No fill."; code 2
// without a message gets "Network error."; a message in the command replaces the standard one, as
// the code 0 row shows.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ScriptedLoads,
    ::testing::Values(
        LoadCase{"InterstitialFills", {{"queue", "interstitial"}}, AdFormat::Interstitial, true, 0, ""},
        LoadCase{
            "RewardedAfterDelay", {{"queue", "rewarded"}, {"delayMs", 30}}, AdFormat::Rewarded, true, 0, ""},
        LoadCase{"RewardedNoFillByDefault",
                 {{"queue", "rewarded"}, {"result", "fail"}},
                 AdFormat::Rewarded,
                 false,
                 3,
                 "No fill."},
        LoadCase{"InterstitialNetworkError",
                 {{"queue", "interstitial"}, {"result", "fail"}, {"code", 2}, {"delayMs", 10}},
                 AdFormat::Interstitial,
                 false,
                 2,
                 "Network error."},
        LoadCase{"AppOpenCustomMessage",
                 {{"queue", "appOpen"}, {"result", "fail"}, {"code", 0}, {"message", "Server \"down\""}},
                 AdFormat::AppOpen,
                 false,
                 0,
                 "Server \"down\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedAds, LoadErrorTextFormCarriesEveryField) {
  queue({{"queue", "interstitial"}, {"result", "fail"}, {"code", 2}});
  auto r = loadInterstitial();
  ASSERT_TRUE(r.error);
  // The exact text, order of fields included. The cause is the quoted word "null", not a JSON
  // null. The response id ends in 1 for the first load after configure.
  EXPECT_EQ(r.error->toString(), R"({"Code":2,"Message":"Network error.","Domain":"gw.ads","Cause":"null",)"
                                 R"("Response Info":{"Response ID":"scripted-1","Network":"scripted"}})");
}

TEST_F(ScriptedAds, UnscriptedFormatsAreUnaffectedByAnotherFormatsQueue) {
  queue({{"queue", "rewarded"}, {"result", "fail"}});
  EXPECT_TRUE(loadInterstitial().ad);
  // The queued failure is still waiting, so the interstitial load neither used it nor dropped it.
  EXPECT_EQ(net->queuedLoads(AdFormat::Rewarded), 1u);
}

TEST_F(ScriptedAds, EarnedRewardCallsTheRewardCallbackThenTheEventThenClosed) {
  // Without "on" a command scripts the load, which settles the reward. The next one scripts the
  // show, which settles the currency and value of the paid event.
  queue({{"queue", "rewarded"}, {"rewardType", "coins"}, {"rewardAmount", 10}});
  queue({{"queue", "rewarded"}, {"on", "show"}, {"currency", "EUR"}, {"valueMicros", 4200}});
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->rewardItem().type, "coins");
  watch(*ad, rec);
  ad->show([this](const Reward& r) { rec.add(describe("reward", r)); });
  // Showing uses up the load at once, before the opened event has to arrive.
  EXPECT_FALSE(ad->canShowAd());
  queue({{"act", "earn"}});
  queue({{"act", "close"}});
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:EUR:4200:3",
                                                    "reward:coins:10", "earned:coins:10", "closed"}));
  // Covers the reward callback too, since it writes to the same recorder as the events.
  EXPECT_TRUE(rec.noneOn(std::this_thread::get_id()));
}

TEST_F(ScriptedAds, RewardedClosedEarlyRaisesOnlyClosed) {
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show([this](const Reward& r) { rec.add(describe("reward", r)); });
  EXPECT_TRUE(net->close());
  // The five-second countdown belongs to the house network; here a reward comes only from an
  // explicit earn, and that needs an ad on screen.
  EXPECT_FALSE(net->earn());  // it is gone from the screen
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:USD:1000:3", "closed"}));
}

TEST_F(ScriptedAds, InterstitialReloadedInPlaceRaisesEventsInOrderAndShowsOncePerLoad) {
  // The object is reused for several loads, unlike the static load, which hands out a new ad. Each
  // load allows one show.
  auto ad = InterstitialAd::create("ca-app-pub-1/0000000001");
  watch(*ad, rec);
  ad->show();  // nothing loaded yet
  // Letting the SDK go idle between the steps fixes which step each recorded event belongs to.
  settle();
  ad->loadAd(AdRequest{});
  settle();
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_TRUE(net->click());
  EXPECT_FALSE(net->earn());  // an interstitial has no reward
  EXPECT_TRUE(net->close());
  settle();
  // Fails with code 1, already shown, while the show before the first load failed with code 2, not
  // ready. The second loadAd makes the same object showable again.
  ad->show();  // the same load again
  settle();
  ad->loadAd(AdRequest{});
  settle();
  ad->show();
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failed:2:The ad is not ready.", "loaded", "opened",
                                                    "impression", "paid:USD:1000:3", "clicked", "closed",
                                                    "failed:1:The ad has already been shown.", "loaded",
                                                    "opened", "impression", "paid:USD:1000:3"}));
}

TEST_F(ScriptedAds, FailedShowRaisesOnlyTheFailure) {
  // Show errors have their own codes: 3 means the app is not in the foreground here, while for a
  // load it means no fill.
  queue({{"queue", "appOpen"}, {"on", "show"}, {"result", "fail"}, {"code", 3}, {"delayMs", 20}});
  auto ad = loadAppOpen().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show();
  // A show scripted to fail does not occupy the screen, even during the 20 ms before its failure
  // is reported.
  EXPECT_FALSE(net->showing());
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failed:3:The app is not in the foreground."}));
}

TEST_F(ScriptedAds, ActsBeforeADelayedOpenStillFollowTheOpenedEvents) {
  queue({{"queue", "interstitial"}, {"on", "show"}, {"delayMs", 80}});
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show();
  // Accepted although the opened event is still 80 ms away. The ad counts as showing from the call
  // of show(), and the close is reported after the delayed opening events.
  queue({{"act", "close"}});
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:USD:1000:3", "closed"}));
}

TEST_F(ScriptedAds, AdBrokenOnScreenRaisesFailedInsteadOfClosed) {
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  watch(*ad, rec);
  ad->show();
  queue({{"act", "fail"}, {"code", 0}, {"message", "Video playback failed."}});
  // The failure has already taken the ad off the screen, so there is nothing left to close, and
  // the list ends with "failed" and no "closed".
  EXPECT_FALSE(net->close());
  settle();
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"opened", "impression", "paid:USD:1000:3",
                                                    "failed:0:Video playback failed."}));
}

TEST_F(ScriptedAds, ALaterLoadSupersedesOneStillPending) {
  // The entries are used in order: the first loadAd gets the failure after 150 ms, the second
  // fills at once.
  queue({{"queue", "rewarded"}, {"result", "fail"}, {"delayMs", 150}});
  queue({{"queue", "rewarded"}});
  auto ad = RewardedAd::create("ca-app-pub-1/0000000002");
  watch(*ad, rec);
  ad->loadAd(AdRequest{});
  ad->loadAd(AdRequest{});
  settle();
  // Compared after the SDK went idle. A late failure from the first load would be a second entry
  // here and would contradict the ad that is ready to show.
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(ad->canShowAd());
}

TEST_F(ScriptedAds, AHandlerMayReloadFromInsideTheCallback) {
  // The game retries a failed interstitial at once, from the failure callback itself.
  queue({{"queue", "interstitial"}, {"result", "fail"}});
  auto ad = InterstitialAd::create("ca-app-pub-1/0000000001");
  watch(*ad, rec);
  // Added after watch, so the failure is recorded before the reload starts. It captures a raw
  // pointer because a shared_ptr held by the ad's own handler would keep the ad alive for good.
  // The script is empty by then, so the second load fills.
  ad->onAdFailedToLoad.add([raw = ad.get()](const LoadAdError&) { raw->loadAd(AdRequest{}); });
  ad->loadAd(AdRequest{});
  ASSERT_TRUE(rec.waitFor(2));
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"failedToLoad:3", "loaded"}));
}

TEST_F(ScriptedAds, DestroyingOrReleasingAnAdWithAPendingCallbackIsSafe) {
  // The delays keep both loads pending while one ad is destroyed and the other freed.
  queue({{"queue", "rewarded"}, {"delayMs", 50}});
  queue({{"queue", "interstitial"}, {"delayMs", 50}});
  auto destroyed = RewardedAd::create("ca-app-pub-1/0000000002");
  auto released = InterstitialAd::create("ca-app-pub-1/0000000001");
  watch(*destroyed, rec);
  watch(*released, rec);
  destroyed->loadAd(AdRequest{});
  released->loadAd(AdRequest{});
  destroyed->destroy();
  released.reset();  // the pending completion must not touch the freed ad
  settle();
  EXPECT_TRUE(rec.events().empty());
  EXPECT_FALSE(destroyed->canShowAd());
  // destroy() also removed the handlers that watch had added; the object itself stays valid and
  // can still be asked.
  EXPECT_EQ(destroyed->onAdLoaded.size(), 0u);
}

TEST_F(ScriptedAds, DestroyingTheShowingAdEndsItSilently) {
  auto ad = loadRewarded().ad;
  ASSERT_TRUE(ad);
  // Queued after the load and before the show, so the opening events are still pending when the ad
  // is destroyed.
  queue({{"queue", "rewarded"}, {"on", "show"}, {"delayMs", 50}});
  ad->show([this](const Reward& r) { rec.add(describe("reward", r)); });
  ASSERT_TRUE(net->showing());
  ad->destroy();
  EXPECT_FALSE(net->showing());
  EXPECT_FALSE(net->earn());
  ad.reset();
  settle();
  EXPECT_TRUE(rec.events().empty());
}

TEST_F(ScriptedAds, ShutdownDropsPendingCallbacksAndTheNextStartWorks) {
  // Six times as long as kWait, so shutdown has to drop the pending callback; waiting for it would
  // hold up the run for a minute.
  queue({{"queue", "interstitial"}, {"delayMs", 60000}});
  std::atomic<bool> called{false};
  InterstitialAd::load("ca-app-pub-1/0000000001", AdRequest{}, [&](auto, auto) { called = true; });
  MobileAds::shutdown();
  EXPECT_FALSE(called);
  EXPECT_TRUE(loadInterstitial().ad);  // a fresh SDK, empty script
}

TEST_F(ScriptedAds, CommandAnswerReportsTheShowingAdAndTheQueues) {
  queue({{"queue", "rewarded"}, {"on", "show"}});
  auto ad = loadRewarded("ca-app-pub-1/0000000009").ad;
  ASSERT_TRUE(ad);
  // A queued show is counted until a show uses it. The state command reports the queues without
  // changing them.
  EXPECT_EQ(net->apply({{"state", true}})["queued"]["rewarded"]["show"], 1);
  ad->show();
  auto answer = net->apply({{"act", "earn"}});
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["showing"]["format"], "rewarded");
  EXPECT_EQ(answer["showing"]["adUnitId"], "ca-app-pub-1/0000000009");
  EXPECT_EQ(answer["showing"]["rewardEarned"], true);
  // A second earn is refused with a reason, so one show cannot pay out twice.
  EXPECT_EQ(net->apply({{"act", "earn"}})["error"], "the reward was already earned");
  net->apply({{"act", "close"}});
  // With no ad on screen the field is present and null, not left out.
  EXPECT_TRUE(net->apply({{"state", true}})["showing"].is_null());
}

// A command that must be refused, with the exact error text expected in the answer.
struct BadCommand {
  const char* name;
  nlohmann::json command;
  const char* error;
};

class ScriptedCommands : public ScriptedAds, public ::testing::WithParamInterface<BadCommand> {};

// Each refusal writes one log line and queues nothing. Several rows have a good "queue" field
// ahead of the bad one, so a command applied field by field would leave an entry behind and fail
// the loop.
TEST_P(ScriptedCommands, RefuseWithOneLineAndNoChange) {
  const auto& c = GetParam();
  const auto before = gw::logCount();
  auto answer = net->apply(c.command);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["error"], c.error);
  EXPECT_EQ(gw::logCount() - before, 1u);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    EXPECT_EQ(net->queuedLoads(f), 0u);
    EXPECT_EQ(net->queuedShows(f), 0u);
  }
}

// Each row breaks one rule. The mistyped "delay" is refused and not ignored, since the entry would
// otherwise run without the wait its author wanted. 86400000 ms is 24 hours. The code 4294967296
// is 2 to the 32nd and would become 0 if it were cut to 32 bits, which is a valid code.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ScriptedCommands,
    ::testing::Values(
        BadCommand{"NotAnObject", nlohmann::json::array({1}), "a command is a JSON object"},
        BadCommand{"NoVerb", {{"foo", 1}}, "expected one of \"queue\", \"act\", \"clear\", \"state\""},
        BadCommand{"UnknownFormat",
                   {{"queue", "banner"}},
                   "field \"queue\" must be \"interstitial\", \"rewarded\" or \"appOpen\""},
        BadCommand{"MistypedField", {{"queue", "rewarded"}, {"delay", 5}}, "unknown field \"delay\""},
        BadCommand{"NegativeDelay",
                   {{"queue", "rewarded"}, {"delayMs", -1}},
                   "field \"delayMs\" must be a whole number 0..86400000"},
        // Past a day the clock's arithmetic would overflow.
        BadCommand{"EndlessDelay",
                   {{"queue", "rewarded"}, {"delayMs", 9223372036854775807LL}},
                   "field \"delayMs\" must be a whole number 0..86400000"},
        BadCommand{"CodeAsText",
                   {{"queue", "rewarded"}, {"result", "fail"}, {"code", "3"}},
                   "field \"code\" must be a whole number -2147483648..2147483647"},
        BadCommand{"CodeBeyondInt",
                   {{"queue", "rewarded"}, {"result", "fail"}, {"code", 4294967296LL}},
                   "field \"code\" must be a whole number -2147483648..2147483647"},
        BadCommand{"BadResult",
                   {{"queue", "rewarded"}, {"result", "maybe"}},
                   "field \"result\" must be \"success\" or \"fail\""},
        BadCommand{"BadStage",
                   {{"queue", "rewarded"}, {"on", "click"}},
                   "field \"on\" must be \"load\" or \"show\""},
        BadCommand{"ActWithNothingShowing", {{"act", "close"}}, "no ad is showing"},
        BadCommand{"UnknownAct",
                   {{"act", "skip"}},
                   "field \"act\" must be \"earn\", \"click\", \"close\" or \"fail\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedAds, EarningOnAnInterstitialIsRefused) {
  auto ad = loadInterstitial().ad;
  ASSERT_TRUE(ad);
  ad->show();
  // apply gives the reason for the refusal, where earn() just returns false. The refusal leaves
  // the ad on screen.
  EXPECT_EQ(net->apply({{"act", "earn"}})["error"], "the showing ad is not rewarded");
  EXPECT_TRUE(net->showing());
}

TEST(CallbackWorker, RunsByDueTimeThenInScheduleOrder) {
  CallbackWorker worker;
  Recorder rec;
  // One time point for all three, so that "first" and "second" are due at exactly the same moment.
  // Separate calls of now() would give them different times and the tie would not be tested.
  const auto now = CallbackWorker::Clock::now();
  // Scheduled first but due last, so a worker that ignored due times would fail.
  worker.scheduleAt(now + 40ms, [&] { rec.add("late"); });
  worker.scheduleAt(now + 10ms, [&] { rec.add("first"); });
  worker.scheduleAt(now + 10ms, [&] { rec.add("second"); });
  ASSERT_TRUE(worker.waitIdle(kWait));
  EXPECT_EQ(rec.events(), (std::vector<std::string>{"first", "second", "late"}));
  worker.stop();
  // After stop() an action is dropped: it runs neither on the worker nor on the calling thread.
  worker.schedule(0ms, [&] { rec.add("after stop"); });
  EXPECT_EQ(rec.events().size(), 3u);
}

// Headless frames: an action due at once (an ad's open or close, asked for mid-frame) must not
// run alongside the frame, or whether the game sees its effects this frame or the next is down
// to the thread's timing, and a seed no longer replays the same run.
TEST(CallbackWorker, SteppedRunsActionsDueAtOnceOnlyInsideAdvance) {
  CallbackWorker worker;
  // Switched before anything is scheduled, so that no action can run on real time first.
  worker.useSteppedClock();
  std::atomic<int> ran{0};
  worker.schedule(0ms, [&] {
    ++ran;
    // Scheduled from inside a running action, which also shows that the worker does not hold its
    // lock while it runs one.
    worker.schedule(0ms, [&] { ++ran; });
  });
  // A worker running on its own takes the action well within this.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(ran, 0);
  // An advance by zero still runs what is due now, and it returns after that work is done, so ran
  // can be read straight away.
  ASSERT_TRUE(worker.advance(0ns, kWait));
  EXPECT_EQ(ran, 2);  // what an action schedules for now runs in the same advance
}

TEST(CallbackWorker, AThrowingCallbackIsLoggedAndTheWorkerGoesOn) {
  CallbackWorker worker;
  std::atomic<bool> next{false};
  const auto before = gw::logCount();
  // An exception that left the thread's function would end the whole process, so the worker has to
  // catch it around each action.
  worker.schedule(0ms, [] { throw std::runtime_error("boom"); });
  worker.schedule(0ms, [&] { next = true; });
  ASSERT_TRUE(worker.waitIdle(kWait));
  EXPECT_TRUE(next);
  // Searches only the lines written since before, so an older line with the same text cannot
  // satisfy it.
  EXPECT_TRUE(gw::logContains("ads: a callback threw: boom", before));
}

}  // namespace
}  // namespace gw::ads::testing
