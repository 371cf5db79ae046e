// The ads side of start-up: which network the SDK runs on, the ad manager object that serves every
// scene, and (for the house network) the screen that shows its advertisements.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ads/mobile_ads.h"
#include "state/scene_names.h"

namespace gw {
class World;
}

namespace gw::app {

// "house" or "scripted"; nullopt for anything else.
std::optional<gw::ads::NetworkKind> parseAdNetwork(std::string_view name);

// configureAdSdk, then (house network) the screen that shows its advertisements, then the ad
// manager (game/ads/ad_setup.h). Call before the first scene loads. `creatives`: what the house
// network advertises (empty: its one plain ad).
void installAds(gw::World& world, gw::ads::NetworkKind network, std::uint32_t seed, bool stepped,
                std::vector<gw::ads::HouseCreative> creatives = {});

}  // namespace gw::app
