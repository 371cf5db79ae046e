#include "app/ads_ops.h"

#include "app/driver.h"
#include "engine/ads/mobile_ads.h"

namespace gw::app {

void addAdsOps(Driver& driver) {
  driver.addOp("ads", [](const nlohmann::json& request) {
    auto network = ads::MobileAds::scriptedNetwork();
    if (!network) return driverError("the scripted ad network is not running");
    // Every field of a command is a plain value: nothing nested is copied or walked.
    nlohmann::json command = nlohmann::json::object();
    for (auto it = request.begin(); it != request.end(); ++it) {
      if (it.key() == "op") continue;
      if (it->is_structured()) return driverError("field \"" + it.key() + "\" must be a plain value");
      command[it.key()] = *it;
    }
    return network->apply(command);
  });
}

}  // namespace gw::app
