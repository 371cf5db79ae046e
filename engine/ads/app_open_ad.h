// A full-screen ad shown while the app starts or returns to the foreground. Only loaded through
// load(); a shown or failed app-open ad is spent, a new one needs a new load.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/full_screen_ad.h"

namespace gw::ads {

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;

  static void load(std::string adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback callback);

  ScreenOrientation orientation() const { return orientation_; }
  void show();

 private:
  AppOpenAd(std::string adUnitId, ScreenOrientation orientation)
      : FullScreenAd(AdFormat::AppOpen, std::move(adUnitId)), orientation_(orientation) {}
  const ScreenOrientation orientation_;
};

}  // namespace gw::ads
