/*
 * Starts the ads SDK, keeps one interstitial, one rewarded and one app-open ad, and turns their
 * callbacks into game events. Start-up leads through the SDK's init callback to the main-thread
 * queue, and only there are the three ads created or requested. Each ad callback goes through
 * withManager, which holds the lifeline's mutex while a handler logs, updates state or starts a
 * load. Game code is mostly told through queued raises, so subscribers run later on the main
 * thread. Failed interstitial loads retry themselves with a growing delay, while a rewarded load
 * waits for a call to LoadRewardedAd.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/audio_components.h"
#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using gw::ads::AdError;
using gw::ads::AdValue;
using gw::ads::LoadAdError;
using gw::ads::MobileAds;
using gw::ads::Reward;

namespace {

// Every raise through the queue posts an action built once at its call site: a captureless
// closure fits inside std::function, so copying it into the queue allocates nothing.
void queue(const std::function<void()>& action) { MobileAds::runOnMainThread(action); }

// The outcome is baked into two separate closures because a captureless one cannot carry the flag.
// Each static is built on the first call and copied into the queue after that.
void queueRewardEvent(bool earned) {
  static const std::function<void()> raiseTrue = [] { AdManager::OnRewardEvent.raise(true); };
  static const std::function<void()> raiseFalse = [] { AdManager::OnRewardEvent.raise(false); };
  queue(earned ? raiseTrue : raiseFalse);
}

void queueInterstitialEvent() {
  static const std::function<void()> raise = [] { AdManager::OnInterstitialEvent.raise(); };
  queue(raise);
}

// Raised for all three ad formats right after their show call. The event carries no argument, so a
// subscriber cannot tell from it which format was shown.
void queueAdShownEvent() {
  static const std::function<void()> raise = [] { AdManager::OnAdShownEvent.raise(); };
  queue(raise);
}

// The shortest text that reads back as the same double ("10", "1.5").
std::string doubleText(double v) {
  // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so 32
  // are enough and "?" is only a fallback. to_chars writes no terminator, hence the string is
  // built from the pointer range.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

constexpr int kMaxRetryExponent = 6;  // 2^6 = 64 s

}  // namespace

AdManager::AdManager() : AdManager(gw::ads::loadAdsConfig(gw::dataFile("ads.json"))) {}

AdManager::AdManager(const gw::ads::AdsConfig& config)
    : TEST_APP_OPEN_AD_ID(config.test.appOpen),
      TEST_INTERSTITIAL_AD_ID(config.test.interstitial),
      TEST_REWARDED_AD_ID(config.test.rewarded),
      APP_OPEN_AD_ID(config.production.appOpen),
      INTERSTITIAL_AD_ID(config.production.interstitial),
      REWARDED_AD_ID(config.production.rewarded),
      testDevices_(config.testDevices),
      life_(std::make_shared<Lifeline>()) {
  // SDK callbacks capture the shared lifeline instead of the manager, so the lifeline may outlive
  // it. This pointer has to be set before any ad is requested, or withManager would drop the
  // callbacks.
  life_->manager = this;
}

AdManager::~AdManager() {
  {
    std::lock_guard lock(life_->mutex);  // waits for a callback that is using the manager
    life_->manager = nullptr;
  }
  // The lock is already released here, so a callback that was waiting for it can finish, finding a
  // null manager, while the ads are torn down.
  if (interstitialAd) interstitialAd->destroy();
  if (rewardedAd) rewardedAd->destroy();
  if (auto ad = appOpenAd.exchange(nullptr)) ad->destroy();
}

// Runs fn on the manager if it still exists, otherwise does nothing. The mutex stays locked for
// the whole of fn, which keeps the destructor waiting. It is not recursive, so fn must not come
// back into withManager or destroy the manager on the same thread.
template <class F>
void AdManager::withManager(const std::shared_ptr<Lifeline>& life, F&& fn) {
  std::lock_guard lock(life->mutex);
  if (life->manager) fn(*life->manager);
}

// Operations and fields are looked up by these strings, so a button binding such as
// "ShowRewardedAd" depends on the exact spelling. Renaming a method is harmless as long as its
// string stays.
void AdManager::bind(gw::Binder<AdManager>& b) {
  b.op("ShowInterstitialAd", &AdManager::ShowInterstitialAd);
  b.op("LoadRewardedAd", &AdManager::LoadRewardedAd);
  b.op("ShowRewardedAd", &AdManager::ShowRewardedAd);
  b.op("ShowAppOpenAd", &AdManager::ShowAppOpenAd);
  b.field("TEST_APP_OPEN_AD_ID", &AdManager::TEST_APP_OPEN_AD_ID);
  b.field("TEST_INTERSTITIAL_AD_ID", &AdManager::TEST_INTERSTITIAL_AD_ID);
  b.field("TEST_REWARDED_AD_ID", &AdManager::TEST_REWARDED_AD_ID);
  b.field("APP_OPEN_AD_ID", &AdManager::APP_OPEN_AD_ID);
  b.field("INTERSTITIAL_AD_ID", &AdManager::INTERSTITIAL_AD_ID);
  b.field("REWARDED_AD_ID", &AdManager::REWARDED_AD_ID);
  b.field("adToShow", &AdManager::adToShow);
  b.field("isAppOpenAdShown", &AdManager::isAppOpenAdShown);
}

// Start-up ------------------------------------------------------------------------------------

void AdManager::awake() {
  // The queued actions hold a handle, not a bare pointer: they may run after the manager is
  // destroyed, and then get() gives null and they do nothing. They must exist before start, which
  // copies initCompleteAction_ into the SDK's callback.
  const gw::Ref<AdManager> self(this);
  initCompleteAction_ = [self] {
    if (AdManager* m = self.get()) m->HandleInitCompleteAction();
  };
  retryAction_ = [self] {
    if (AdManager* m = self.get()) m->ScheduleInterstitialRetry();
  };
}

void AdManager::start() {
  // The first manager to start keeps the registration; a later one does not replace it while the
  // first is alive.
  if (!Instance) Instance = gw::Ref<AdManager>(this);
  world().keepAcrossLoads(object());
  // Nothing of the game runs under a full-screen ad, in the menu or in a mission: time and sound
  // stand still until it closes, whatever grants arrive meanwhile (a heal that restarts time
  // would let the zombies strike under the ad). The scale asked for meanwhile applies after.
  world().setTimeHold([&w = world(), covered = false]() mutable {
    // The lambda remembers the last state so that audio is paused or resumed only on a change:
    // readings of false, true, true, false give two setPause calls. It captures the world and not
    // the manager, so it does not depend on this object's lifetime.
    const bool now = MobileAds::fullScreenAdOnScreen();
    if (now != covered) gw::audio::AudioListener::setPause(w, now);
    covered = now;
    return now;
  });
  // The callback captures a copy of the action and merely forwards it, so the ads are created on
  // the main thread whichever thread the SDK reports on.
  MobileAds::initialize([action = initCompleteAction_](const gw::ads::InitializationStatus&) {
    MobileAds::runOnMainThread(action);
  });
  // The test devices are configured before the first ad request, since requests wait for the
  // queued init action.
  AddTestingDevice();
  // The analytics SDK would be initialised here; this build ships none.
}

void AdManager::AddTestingDevice() {
  gw::ads::RequestConfiguration configuration;
  configuration.testDeviceIds = testDevices_;
  MobileAds::setRequestConfiguration(std::move(configuration));
}

void AdManager::HandleInitCompleteAction() {
  gw::logLine("Zuvo: ad mob is initialized");
  RequestAppOpenAd();
  RequestInterstitialAd();
  RequestRewardedAd();
}

// The id is read when the ad is requested, which happens once, after initialisation. Changing
// adToShow later does not affect ads already created; the same holds for the other two id getters.
std::string AdManager::GetAppOpenAdId() {
  gw::logLine(std::string("Zuvo: ads shown app open ") + (adToShow == Ads::REAL ? "Real" : "Test"));
  return adToShow == Ads::REAL ? APP_OPEN_AD_ID : TEST_APP_OPEN_AD_ID;
}

std::string AdManager::GetInterstitialAdId() {
  gw::logLine(std::string("Zuvo: ads shown interstitial ") + (adToShow == Ads::REAL ? "Real" : "Test"));
  return adToShow == Ads::REAL ? INTERSTITIAL_AD_ID : TEST_INTERSTITIAL_AD_ID;
}

std::string AdManager::GetRewardedAdId() {
  gw::logLine(std::string("Zuvo: ads shown rewarded ") + (adToShow == Ads::REAL ? "Real" : "Test"));
  return adToShow == Ads::REAL ? REWARDED_AD_ID : TEST_REWARDED_AD_ID;
}

// Interstitial ----------------------------------------------------------------------------------

void AdManager::RequestInterstitialAd() {
  // The object is created once and reused for every later load and show. Its handlers are
  // therefore added only here; adding them again on a reload would run each one twice.
  interstitialAd = gw::ads::InterstitialAd::create(GetInterstitialAdId());
  auto& ad = *interstitialAd;
  auto life = life_;
  ad.onAdLoaded.add([life] { withManager(life, [](AdManager& m) { m.HandleOnAdLoaded(); }); });
  ad.onAdFullScreenContentFailed.add([life](const AdError& e) {
    withManager(life, [&](AdManager& m) { m.InterstitialAd_OnAdFailedToShow(e); });
  });
  ad.onAdFailedToLoad.add([life](const LoadAdError& e) {
    withManager(life, [&](AdManager& m) { m.HandleOnAdFailedToLoad(e); });
  });
  ad.onAdFullScreenContentOpened.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleOnAdOpening(); }); });
  ad.onAdFullScreenContentClosed.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleOnAdClosed(); }); });
  // Loading comes last so that the handlers are in place before any outcome can arrive.
  LoadInterstitialAd();
}

void AdManager::LoadInterstitialAd() {
  if (interstitialAd) interstitialAd->loadAd(gw::ads::AdRequest{});
}

// With nothing loaded this only logs. Unlike ShowRewardedAd it queues no outcome event, so a
// caller should not wait for OnInterstitialEvent after such a call.
void AdManager::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->isLoaded()) {
    interstitialAd->show();
    queueAdShownEvent();
  } else {
    gw::logLine("Zuvo: interstitial ad not avaialable");
  }
}

void AdManager::HandleOnAdLoaded() {
  interstitialFailures_ = 0;
  gw::logLine("Zuvo: HandleAdLoaded event received : ");
}

void AdManager::HandleOnAdFailedToLoad(const LoadAdError& error) {
  gw::logLine("Zuvo: HandleFailedToReceiveAd event received with message: " + error.toString());
  // Offline every load fails at once; retrying at once would spin, so the retry backs off.
  ++interstitialFailures_;
  // The counter is raised before the action is queued, so the delay computed on the main thread
  // includes this failure. Queuing is needed because this handler runs on the SDK's thread while
  // the retry is a routine of the component.
  queue(retryAction_);
  // OnInterstitialEvent also fires for a failed background load, not just when a shown ad closes
  // or fails to show. Subscribers must expect it without a preceding show.
  queueInterstitialEvent();
}

// One failure gives exponent 0 and 1 s, three give 2 and 4 s, seven or more give 6 and 64 s. The
// lower clamp covers a count already reset to zero by a success, which would otherwise shift by
// -1.
float AdManager::interstitialRetryDelay() const {
  const int exponent = std::clamp(interstitialFailures_.load() - 1, 0, kMaxRetryExponent);
  return static_cast<float>(1 << exponent);
}

void AdManager::ScheduleInterstitialRetry() {
  // Stopping the waiting routine first leaves a single pending retry: a new failure restarts the
  // wait with the newer delay instead of adding a second load.
  stopRoutine("RetryInterstitialLoad");
  startRoutine("RetryInterstitialLoad", RetryInterstitialLoad(interstitialRetryDelay()));
}

gw::Routine AdManager::RetryInterstitialLoad(float seconds) {
  // Real time: loads are wanted most while time is frozen (pause, result screens).
  co_await gw::WaitRealSeconds{seconds};
  LoadInterstitialAd();
}

void AdManager::HandleOnAdOpening() { gw::logLine("Zuvo: HandleAdOpening event received"); }

void AdManager::HandleOnAdClosed() {
  gw::logLine("Zuvo:\u00B8HandleAdClosed event received");
  // The closed ad is used up, so the next one is loaded at once on the same object.
  LoadInterstitialAd();
  queueInterstitialEvent();
}

void AdManager::InterstitialAd_OnAdFailedToShow(const AdError& error) {
  gw::logLine("Zuvo: InterstitialAd_OnAdFailedToShow : " + error.message());
  queueInterstitialEvent();
}

// Rewarded ------------------------------------------------------------------------------------

void AdManager::RequestRewardedAd() {
  // Only creates the ad and attaches its handlers. No load starts here; that is left to
  // LoadRewardedAd.
  rewardedAd = gw::ads::RewardedAd::create(GetRewardedAdId());
  auto& ad = *rewardedAd;
  auto life = life_;
  ad.onAdLoaded.add([life] { withManager(life, [](AdManager& m) { m.HandleRewardedAdLoaded(); }); });
  ad.onAdFailedToLoad.add([life](const LoadAdError& e) {
    withManager(life, [&](AdManager& m) { m.HandleRewardedAdFailedToLoad(e); });
  });
  ad.onAdFullScreenContentOpened.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleRewardedAdOpening(); }); });
  ad.onAdFullScreenContentFailed.add([life](const AdError& e) {
    withManager(life, [&](AdManager& m) { m.HandleRewardedAdFailedToShow(e); });
  });
  ad.onUserEarnedReward.add(
      [life](const Reward& r) { withManager(life, [&](AdManager& m) { m.HandleUserEarnedReward(r); }); });
  ad.onAdFullScreenContentClosed.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleRewardedAdClosed(); }); });
}

void AdManager::LoadRewardedAd() {
  if (!rewardedAd) {
    // Asked before the SDK finished starting; the show that follows reports the failure.
    gw::logLine("Zuvo: rewarded ad not created yet");
    return;
  }
  rewardedAd->loadAd(gw::ads::AdRequest{});
  gw::logLine("Zuvo: rewarded ad new request created");
}

void AdManager::ShowRewardedAd() {
  // The flag is set and cleared by the load handlers on the SDK's thread, hence atomic. Without a
  // loaded ad the caller still gets an answer, a queued OnRewardEvent(false).
  if (rewardedAd && isRewardedAdLoaded) {
    rewardedAd->show();
    queueAdShownEvent();
  } else {
    gw::logLine("Zuvo: rewarded ad not avaiable");
    queueRewardEvent(false);
  }
}

void AdManager::HandleRewardedAdLoaded() {
  isRewardedAdLoaded = true;
  gw::logLine("ZUVO: HandleRewardedAdLoaded event received");
}

void AdManager::HandleRewardedAdFailedToLoad(const LoadAdError& error) {
  isRewardedAdLoaded = false;
  gw::logLine("ZUVO: HandleRewardedAdFailedToLoad event received with message: " + error.message());
  gw::logLine("ZUVO: HandleRewardedAdFailedToLoad event received with error code: " +
              std::to_string(error.code()));
  // A failed load reports false just as a failed show does, so a subscriber may receive it before
  // anything was shown.
  queueRewardEvent(false);
}

void AdManager::HandleRewardedAdOpening() { gw::logLine("ZUVO: HandleRewardedAdOpening event received"); }

void AdManager::HandleRewardedAdFailedToShow(const AdError& error) {
  gw::logLine("ZUVO: HandleRewardedAdFailedToShow event received with message: " + error.message());
  gw::logLine("ZUVO: HandleRewardedAdFailedToShow event received with error code: " +
              std::to_string(error.code()));
  queueRewardEvent(false);
}

void AdManager::HandleUserEarnedReward(const Reward& reward) {
  gw::logLine("ZUVO: HandleRewardedAdRewarded event received for " + doubleText(reward.amount) + " " +
              reward.type);
  queueRewardEvent(true);
}

void AdManager::HandleRewardedAdClosed() { gw::logLine("ZUVO: HandleRewardedAdClosed event received"); }

// App-open --------------------------------------------------------------------------------------

void AdManager::RequestAppOpenAd() {
  const gw::ads::AdRequest request;
  auto life = life_;
  gw::ads::AppOpenAd::load(GetAppOpenAdId(), gw::ads::ScreenOrientation::Landscape, request,
                           [life](std::shared_ptr<gw::ads::AppOpenAd> ad, std::optional<LoadAdError> error) {
                             withManager(life, [&](AdManager& m) {
                               // Either sign counts as failure: an error, or no ad without an
                               // error, in which case the logged reason is empty.
                               if (error || !ad) {
                                 m.appOpenAd.store(nullptr);
                                 gw::logLine("Zuvo: app open failed");
                                 gw::logLine("Zuvo: Failed to load the app open ad. (reason: " +
                                             (error ? error->message() : std::string()) + ")");
                                 return;
                               }
                               // The ad is stored before the event is raised, so a subscriber that
                               // reacts by checking IsAppOpenAdAvailable already finds it.
                               m.appOpenAd = std::move(ad);
                               static const std::function<void()> raiseOwned = [] {
                                 AdManager::OnAppOpenLoadedEvent.raiseOwned();
                               };
                               OnAppOpenLoadedEvent.raiseFromAnyThread(raiseOwned);
                               gw::logLine("Zuvo: app open loaded");
                             });
                           });
}

void AdManager::ShowAppOpenAd() {
  // The local shared pointer keeps the ad alive through this call even if a handler on the SDK's
  // thread clears appOpenAd meanwhile.
  auto ad = appOpenAd.load();
  if (!ad) {
    isAppOpenAdShown = false;
    gw::logLine("Zuvo: app open not avaialable");
    return;
  }
  // Records that the latest call found an ad to show. Neither dismissal nor a failure to present
  // clears it; only a later call that finds no ad does.
  isAppOpenAdShown = true;
  auto life = life_;
  // All handlers are attached before show, so that none of its outcomes is missed.
  ad->onAdFullScreenContentClosed.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleAppOpenAdDidDismissFullScreenContent(); }); });
  ad->onAdFullScreenContentFailed.add([life](const AdError& e) {
    withManager(life, [&](AdManager& m) { m.HandleAppOpenAdFailedToPresentFullScreenContent(e); });
  });
  ad->onAdFullScreenContentOpened.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleAppOpenAdDidPresentFullScreenContent(); }); });
  ad->onAdImpressionRecorded.add(
      [life] { withManager(life, [](AdManager& m) { m.HandleAppOpenAdDidRecordImpression(); }); });
  ad->onAdPaid.add(
      [life](const AdValue& v) { withManager(life, [&](AdManager& m) { m.HandleAppOpenPaidEvent(v); }); });
  ad->show();
  queueAdShownEvent();
  gw::logLine("Zuvo: app open shown");
}

void AdManager::HandleAppOpenAdDidDismissFullScreenContent() {
  gw::logLine("Zuvo: Closed app open ad");
  // Dropping the reference makes IsAppOpenAdAvailable false again. No new app-open ad is requested
  // here, so a later ShowAppOpenAd takes the unavailable path.
  appOpenAd.store(nullptr);
}

void AdManager::HandleAppOpenAdFailedToPresentFullScreenContent(const AdError& error) {
  gw::logLine("Zuvo: Failed to present the ad (reason: " + error.message() + ")");
  appOpenAd.store(nullptr);
}

void AdManager::HandleAppOpenAdDidPresentFullScreenContent() { gw::logLine("Zuvo: Displayed app open ad"); }

void AdManager::HandleAppOpenAdDidRecordImpression() { gw::logLine("Zuvo: Recorded ad impression"); }

// The amount is logged raw in micros, millionths of the currency unit: 1500000 stands for 1.5.
void AdManager::HandleAppOpenPaidEvent(const AdValue& value) {
  // The line has no closing parenthesis; log readers match it as it is.
  gw::logLine("Zuvo: Received paid event. (currency: " + value.currencyCode +
              ", value: " + std::to_string(value.valueMicros));
}
