// A full-screen ad shown at a natural break. Either loaded once through load() (the callback gets
// the ad or the error) or created once and reloaded in place with loadAd(), which reports through
// onAdLoaded / onAdFailedToLoad.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/full_screen_ad.h"

namespace gw::ads {

class InterstitialAd final : public FullScreenAd {
 public:
  // Exactly one of the two is set. Called on the SDK's callback thread.
  using LoadCallback =
      std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;

  static void load(std::string adUnitId, const AdRequest& request, LoadCallback callback);
  static std::shared_ptr<InterstitialAd> create(std::string adUnitId);

  void loadAd(const AdRequest& request);
  // When the ad cannot be shown (not loaded, already shown) onAdFullScreenContentFailed says why.
  void show();

 private:
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

}  // namespace gw::ads
