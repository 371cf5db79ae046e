#include "engine/ads/app_open_ad.h"

namespace gw::ads {

void AppOpenAd::load(std::string adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
  auto ad = std::shared_ptr<AppOpenAd>(new AppOpenAd(std::move(adUnitId), orientation));
  ad->startLoad(request, [ad, callback = std::move(callback)](const std::optional<LoadAdError>& error) {
    if (!callback) return;
    if (error)
      callback(nullptr, error);
    else
      callback(ad, std::nullopt);
  });
}

void AppOpenAd::show() { startShow(nullptr); }

}  // namespace gw::ads
