#include "engine/ads/interstitial_ad.h"

namespace gw::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::load(std::string adUnitId, const AdRequest& request, LoadCallback callback) {
  auto ad = create(std::move(adUnitId));
  // The completion owns the ad until it is handed over, as the SDK holds an ad while it loads.
  ad->startLoad(request, [ad, callback = std::move(callback)](const std::optional<LoadAdError>& error) {
    if (!callback) return;
    if (error)
      callback(nullptr, error);
    else
      callback(ad, std::nullopt);
  });
}

void InterstitialAd::loadAd(const AdRequest& request) { startLoad(request, nullptr); }

void InterstitialAd::show() { startShow(nullptr); }

}  // namespace gw::ads
