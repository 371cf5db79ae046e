// Internal: the running SDK instance that ads reach for their network and callback thread.
#pragma once
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_types.h"
#include "engine/ads/callback_worker.h"

namespace gw::ads {
class HouseAdNetwork;
class ScriptedAdNetwork;
}  // namespace gw::ads

namespace gw::ads::detail {

struct SdkCore {
  std::shared_ptr<CallbackWorker> worker;
  std::shared_ptr<AdNetwork> network;
  std::shared_ptr<HouseAdNetwork> house;        // set when the house network runs
  std::shared_ptr<ScriptedAdNetwork> scripted;  // set when the scripted network runs
  std::chrono::milliseconds initDelay{0};

  std::mutex mutex;
  bool initialized = false;
  RequestConfiguration requestConfiguration;
};

// The running instance, started with the configured settings on first use after a shutdown.
std::shared_ptr<SdkCore> sdkCore();

// Remembers a show handed to the network, for MobileAds::fullScreenAdOnScreen().
void noteShown(const std::shared_ptr<Presentation>& presentation);

}  // namespace gw::ads::detail
