/*
 * Creates app-open ads and forwards load and show to FullScreenAd.
 */
#include "engine/ads/app_open_ad.h"

namespace gw::ads {

void AppOpenAd::load(std::string adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
  // Plain new, because make_shared cannot reach the private constructor.
  auto ad = std::shared_ptr<AppOpenAd>(new AppOpenAd(std::move(adUnitId), orientation));
  loadAndHandOver(ad, request, std::move(callback));
}

void AppOpenAd::show() { startShow(nullptr); }

}  // namespace gw::ads
