#include "app/ads_ops.h"

#include "app/driver.h"
#include "engine/ads/mobile_ads.h"

namespace gw::app {

void addAdsOps(Driver& driver) {
  driver.addOp("ads", [](const nlohmann::json& request) {
    auto network = ads::MobileAds::scriptedNetwork();
    if (!network) return driverError("the scripted ad network is not running");
    nlohmann::json command = request;
    command.erase("op");
    return network->apply(command);
  });
}

}  // namespace gw::app
