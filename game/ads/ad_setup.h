// The ads side of start-up below the application: configure the SDK on a network, then create the
// scene::kAdManager object that serves every scene. The application picks the network and, for its
// house network, adds the screen that shows the advertisements in between (app/ads_setup.h).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/ads/mobile_ads.h"

namespace gw {
class World;
class Object;
}  // namespace gw

// Configures the SDK on `network` (the house network asks the platform's reachability, so
// --offline and the driver's reachability op reach it). `stepped` (headless runs): the SDK's
// delays follow the frames' real time, and each frame ends once the callbacks due by then have
// run, so a seed replays the same ad outcomes. `creatives`: what the house network advertises.
void configureAdSdk(gw::World& world, gw::ads::NetworkKind network, std::uint32_t seed, bool stepped,
                    std::vector<gw::ads::HouseCreative> creatives = {});
// Creates the scene::kAdManager object, which starts the SDK on its first frame and survives scene
// loads. Call once, after configureAdSdk and before the first scene loads.
gw::Object& createAdManager(gw::World& world);
