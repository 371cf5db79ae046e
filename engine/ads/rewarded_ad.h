// A full-screen video that grants a reward when watched to the end. Loaded like an interstitial
// (load() once, or create() and loadAd() again for each offer). show() takes the reward callback;
// onUserEarnedReward carries the same reward right after it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/full_screen_ad.h"

namespace gw::ads {

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
  using RewardCallback = std::function<void(const Reward& reward)>;

  static void load(std::string adUnitId, const AdRequest& request, LoadCallback callback);
  static std::shared_ptr<RewardedAd> create(std::string adUnitId);

  void loadAd(const AdRequest& request);
  // The reward callback runs on the callback thread only if the user watches to the end; an ad
  // closed early raises only onAdFullScreenContentClosed.
  void show(RewardCallback onReward = nullptr);
  // The reward the loaded unit grants (type and amount); empty before a load succeeded.
  Reward rewardItem() const { return unitReward(); }

  AdEvent<const Reward&> onUserEarnedReward;

 private:
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}
  void raiseEarned(const Reward& reward) override;
};

}  // namespace gw::ads
