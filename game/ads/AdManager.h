// The one object through which the game uses the ads SDK: it starts the SDK, holds one
// interstitial, one rewarded and one app-open ad, shows them when asked and reports every outcome
// through four process-wide events. It registers itself in Instance and survives scene loads.
//
// SDK callbacks arrive on the SDK's thread. There the manager only logs, updates its atomic fields
// and starts loads; every event but OnAppOpenLoadedEvent reaches its subscribers through the
// main-thread queue during the next frame. OnAppOpenLoadedEvent is raised inside the app-open load
// callback (see static_event.h for how handlers of scene components are kept on the main thread).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/behaviour.h"
#include "game/ads/static_event.h"

// Which set of ad-unit ids is used.
enum class Ads { REAL = 0, TEST = 1 };

class AdManager : public gw::Behaviour {
  GW_COMPONENT(AdManager, gw::Behaviour)

 public:
  // Ids and test devices from the data file ads.json (see engine/core/data_path.h).
  AdManager();
  explicit AdManager(const gw::ads::AdsConfig& config);
  AdManager(const AdManager&) = delete;
  ~AdManager() override;

  std::string TEST_APP_OPEN_AD_ID;
  std::string TEST_INTERSTITIAL_AD_ID;
  std::string TEST_REWARDED_AD_ID;
  std::string APP_OPEN_AD_ID;
  std::string INTERSTITIAL_AD_ID;
  std::string REWARDED_AD_ID;
  Ads adToShow = Ads::REAL;
  // Written by the SDK's thread, hence atomic.
  std::atomic<std::shared_ptr<gw::ads::AppOpenAd>> appOpenAd;
  std::shared_ptr<gw::ads::InterstitialAd> interstitialAd;
  std::shared_ptr<gw::ads::RewardedAd> rewardedAd;
  std::atomic<bool> isRewardedAdLoaded{false};
  bool isAppOpenAdShown = false;

  // The registered manager (empty once it is destroyed).
  static inline gw::Ref<AdManager> Instance;
  static inline StaticEvent<bool> OnRewardEvent;
  static inline StaticEvent<> OnInterstitialEvent;
  static inline StaticEvent<> OnAppOpenLoadedEvent;
  static inline StaticEvent<> OnAdShownEvent;

  void ShowInterstitialAd();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void ShowAppOpenAd();
  bool IsAppOpenAdAvailable() const { return appOpenAd.load() != nullptr; }
  bool IsAppOpenAdShown() const { return isAppOpenAdShown; }

  // Seconds that the retry of the latest failed interstitial load waits: 1 after one failure,
  // doubling with each further one up to 64; a successful load starts over at 1.
  float interstitialRetryDelay() const;

  static void bind(gw::Binder<AdManager>& b);

 protected:
  void awake() override;
  void start() override;

 private:
  // What SDK callbacks reach the manager through: cleared under the lock when it is destroyed, so
  // a late callback finds nothing instead of a freed manager.
  struct Lifeline {
    std::mutex mutex;
    AdManager* manager = nullptr;
  };
  template <class F>
  static void withManager(const std::shared_ptr<Lifeline>& life, F&& fn);

  void AddTestingDevice();
  void HandleInitCompleteAction();
  std::string GetAppOpenAdId();
  std::string GetInterstitialAdId();
  std::string GetRewardedAdId();
  void RequestAppOpenAd();
  void RequestInterstitialAd();
  void LoadInterstitialAd();
  void RequestRewardedAd();

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const gw::ads::LoadAdError& error);
  void HandleOnAdOpening();
  void HandleOnAdClosed();
  void InterstitialAd_OnAdFailedToShow(const gw::ads::AdError& error);

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const gw::ads::LoadAdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const gw::ads::AdError& error);
  void HandleUserEarnedReward(const gw::ads::Reward& reward);
  void HandleRewardedAdClosed();

  void HandleAppOpenAdDidDismissFullScreenContent();
  void HandleAppOpenAdFailedToPresentFullScreenContent(const gw::ads::AdError& error);
  void HandleAppOpenAdDidPresentFullScreenContent();
  void HandleAppOpenAdDidRecordImpression();
  void HandleAppOpenPaidEvent(const gw::ads::AdValue& value);

  void ScheduleInterstitialRetry();
  gw::Routine RetryInterstitialLoad(float seconds);

  std::vector<std::string> testDevices_;
  std::shared_ptr<Lifeline> life_;
  // Built once in awake; posting a copy allocates nothing (it holds one handle).
  std::function<void()> initCompleteAction_;
  std::function<void()> retryAction_;
  // Failed interstitial loads since the last success (the back-off exponent).
  std::atomic<int> interstitialFailures_{0};
};
