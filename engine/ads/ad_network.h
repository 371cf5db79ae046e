// The seam between the SDK and the ad network behind it. A network decides how each load ends and
// plays out each show through a Presentation: the ad on screen, whose transitions (opened, reward
// earned, clicked, closed, failed) it reports to the ad object on the SDK's callback thread.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/ads/ad_types.h"

namespace gw::ads {

class CallbackWorker;
class FullScreenAd;

// How one load ends: after `delay`, either loaded (no error) or failed with `error`.
struct LoadPlan {
  std::chrono::milliseconds delay{0};
  std::optional<LoadAdError> error;
  ResponseInfo responseInfo;
  Reward reward;  // the unit's reward (rewarded format)
};

// An ad handed to the network by show(). Every transition returns false when it does not apply in
// the current state (closing an ad that never opened, earning twice, earning on an interstitial),
// so a network or a test acting out of turn changes nothing.
class Presentation {
 public:
  Presentation(std::weak_ptr<FullScreenAd> ad, AdFormat format, std::string adUnitId, Reward reward,
               std::function<void(const Reward&)> onReward, std::weak_ptr<CallbackWorker> worker);

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  const Reward& reward() const { return reward_; }

  // Pending -> open after `delay`: opened, impression recorded and paid, in that order.
  bool open(std::chrono::milliseconds delay, AdValue paid);
  // Pending -> ended after `delay`: full-screen content failed with `error`.
  bool failToOpen(AdError error, std::chrono::milliseconds delay);
  // Open, rewarded, not yet earned: the show's reward callback, then the user-earned-reward event.
  bool earn(std::optional<Reward> reward = std::nullopt);
  // Open: clicked.
  bool click();
  // Open -> ended: full-screen content closed.
  bool close();
  // Open -> ended: full-screen content failed (the ad broke while on screen).
  bool fail(AdError error);

  // Open, and its ad object still exists and has not been destroyed.
  bool isOpen() const;
  // Closed, failed or refused: nothing more happens to it.
  bool hasEnded() const;
  bool rewardEarned() const;

 private:
  enum class State { Pending, Open, Ended };
  // Runs `event` on the ad on the callback thread, never before the ad has opened, and not at all
  // when the ad object is gone or destroyed by then.
  void deliver(std::function<void(FullScreenAd&)> event);
  // The SDK's clock (stepped in headless runs).
  std::chrono::steady_clock::time_point workerNow() const;

  std::weak_ptr<FullScreenAd> ad_;
  AdFormat format_;
  std::string adUnitId_;
  Reward reward_;
  std::function<void(const Reward&)> onReward_;
  std::weak_ptr<CallbackWorker> worker_;

  mutable std::mutex mutex_;
  State state_ = State::Pending;
  bool earned_ = false;
  std::chrono::steady_clock::time_point notBefore_{};
};

// What a network shows on screen right now (for the UI layer that draws it, and for tests).
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string title;
  std::string poster;
  std::string picture;            // the picture's caption
  std::string action;             // the call to action's label
  double remainingSeconds = 0.0;  // rewarded: until the reward; otherwise until the close button
  bool closeAvailable = false;
  bool rewardEarned = false;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::string name() const = 0;
  // Called on the thread that loads; decides the outcome at once, the SDK delivers it later.
  virtual LoadPlan planLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request) = 0;
  // Called on the thread that shows, with a fresh presentation of a loaded ad.
  virtual void present(std::shared_ptr<Presentation> presentation) = 0;
  // Forgets the ad on screen (SDK shutdown).
  virtual void reset() = 0;
};

}  // namespace gw::ads
