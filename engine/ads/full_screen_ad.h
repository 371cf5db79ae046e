// What interstitial, rewarded and app-open ads share: load state, the full-screen events, destroy.
// Ads are held by shared_ptr. The SDK keeps only weak references to them, so a pending callback
// of an ad that was destroyed or released finds nothing and does nothing.
//
// Every event is raised on the SDK's callback thread, never on the caller's. Order of one show:
//   onAdFullScreenContentOpened, onAdImpressionRecorded, onAdPaid, [onAdClicked],
//   [rewarded: the show's reward callback, then onUserEarnedReward], onAdFullScreenContentClosed
// or, when the ad cannot be shown, onAdFullScreenContentFailed alone. ("Opening" / "presented" are
// the opened event, "dismissed" the closed one, "failed to show" / "failed to present" the failed.)
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/ads/ad_event.h"
#include "engine/ads/ad_types.h"

namespace gw::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }

  // Loaded and not shown since, and not destroyed. One load gives one show.
  bool canShowAd() const;
  bool isLoaded() const { return canShowAd(); }
  bool isDestroyed() const;
  // Which network filled the last successful load (nullopt before one).
  std::optional<ResponseInfo> responseInfo() const;

  // Ends the ad: no event is raised for it afterwards, its handlers are dropped, a pending load
  // or show is abandoned and later calls only log. Safe while callbacks for it are pending.
  void destroy();

  // Load events, raised by loads of an object that is reloaded in place (loadAd).
  AdEvent<> onAdLoaded;
  AdEvent<const LoadAdError&> onAdFailedToLoad;
  // Full-screen events.
  AdEvent<const AdValue&> onAdPaid;
  AdEvent<> onAdImpressionRecorded;
  AdEvent<> onAdClicked;
  AdEvent<> onAdFullScreenContentOpened;
  AdEvent<> onAdFullScreenContentClosed;
  AdEvent<const AdError&> onAdFullScreenContentFailed;

 protected:
  FullScreenAd(AdFormat format, std::string adUnitId);

  using LoadDone = std::function<void(const std::optional<LoadAdError>&)>;
  // A later load supersedes an earlier one that has not completed: only the last one reports.
  void startLoad(const AdRequest& request, LoadDone done);
  // The static load of every format: the completion owns the ad until it is handed over (as the
  // SDK holds an ad while it loads), then gives the caller the ad or the error, never both.
  template <class Ad, class Callback>
  static void loadAndHandOver(std::shared_ptr<Ad> ad, const AdRequest& request, Callback callback) {
    ad->startLoad(request, [ad, callback = std::move(callback)](const std::optional<LoadAdError>& error) {
      if (!callback) return;
      if (error)
        callback(nullptr, error);
      else
        callback(ad, std::nullopt);
    });
  }
  void startShow(std::function<void(const Reward&)> onReward);
  Reward unitReward() const;
  virtual void raiseEarned(const Reward&) {}

 private:
  friend class Presentation;
  enum class State { Idle, Loading, Loaded, Failed, Shown };
  // Applies a completed load; false when it is stale or the ad was destroyed meanwhile.
  bool finishLoad(std::uint64_t generation, const std::optional<LoadAdError>& error, const ResponseInfo& info,
                  const Reward& reward);
  void clearHandlers();

  const AdFormat format_;
  const std::string adUnitId_;
  mutable std::mutex mutex_;
  State state_ = State::Idle;
  bool destroyed_ = false;
  std::uint64_t loadGeneration_ = 0;
  std::optional<ResponseInfo> responseInfo_;
  Reward reward_;
};

}  // namespace gw::ads
