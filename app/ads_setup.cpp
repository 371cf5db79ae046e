/*
 * Maps a network name to its kind and runs the ad start-up steps in a fixed order, with the
 * manager created last, once the SDK is configured.
 */
#include "app/ads_setup.h"

#include "app/house_ad_screen.h"
#include "game/ads/ad_setup.h"

namespace gw::app {

std::optional<gw::ads::NetworkKind> parseAdNetwork(std::string_view name) {
  if (name == "house") return gw::ads::NetworkKind::House;
  if (name == "scripted") return gw::ads::NetworkKind::Scripted;
  return std::nullopt;
}

void installAds(gw::World& world, gw::ads::NetworkKind network, std::uint32_t seed, bool stepped,
                std::vector<gw::ads::HouseCreative> creatives) {
  configureAdSdk(world, network, seed, stepped, std::move(creatives));
  // The scripted network gets no screen here.
  if (network == gw::ads::NetworkKind::House) HouseAdScreen::create(world);
  createAdManager(world);
}

}  // namespace gw::app
