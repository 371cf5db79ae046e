/*
 * Builds rewarded ads and passes loading and showing to the FullScreenAd base, adding the event
 * for an earned reward.
 */
#include "engine/ads/rewarded_ad.h"

namespace gw::ads {

std::shared_ptr<RewardedAd> RewardedAd::create(std::string adUnitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::load(std::string adUnitId, const AdRequest& request, LoadCallback callback) {
  auto ad = create(std::move(adUnitId));
  loadAndHandOver(ad, request, std::move(callback));
}

void RewardedAd::loadAd(const AdRequest& request) { startLoad(request, nullptr); }

void RewardedAd::show(RewardCallback onReward) { startShow(std::move(onReward)); }

// Called on the worker after the callback given to show(), with the same reward.
void RewardedAd::raiseEarned(const Reward& reward) { onUserEarnedReward.raise(reward); }

}  // namespace gw::ads
