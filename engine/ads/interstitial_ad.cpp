/*
 * Creates interstitial ads and forwards loading and showing to the FullScreenAd base, without a
 * reward callback.
 */
#include "engine/ads/interstitial_ad.h"

namespace gw::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
  // The private constructor rules out std::make_shared.
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::load(std::string adUnitId, const AdRequest& request, LoadCallback callback) {
  auto ad = create(std::move(adUnitId));
  loadAndHandOver(ad, request, std::move(callback));
}

void InterstitialAd::loadAd(const AdRequest& request) { startLoad(request, nullptr); }

void InterstitialAd::show() { startShow(nullptr); }

}  // namespace gw::ads
