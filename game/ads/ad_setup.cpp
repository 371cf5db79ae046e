/*
 * Gathers the ad SDK's settings and hands them over in one configure call; the platform service is
 * installed first because the reachability callback reads from it. In stepped runs an end-of-frame
 * system moves the SDK's clock. The manager object is created separately.
 */
#include "game/ads/ad_setup.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "game/ads/AdManager.h"
#include "state/scene_names.h"

void configureAdSdk(gw::World& world, gw::ads::NetworkKind network, std::uint32_t seed, bool stepped,
                    std::vector<gw::ads::HouseCreative> creatives) {
  gw::ads::SdkSettings settings;
  settings.network = network;
  settings.steppedClock = stepped;
  settings.house.seed = seed;
  settings.house.creatives = std::move(creatives);
  // The SDK asks from its own thread; reachability is a cheap read of the platform's state.
  gw::platform::PlatformService& platform = gw::platform::installPlatform(world);
  // Holds a reference to the platform's System, which must therefore outlive this callback.
  settings.house.reachable = [&system = platform.system] { return system.reachable(); };
  gw::ads::MobileAds::configure(std::move(settings));
  if (stepped) {
    world.addSystem(gw::Phase::EndOfFrame, "ads clock", [](gw::World& w, float) {
      // Unscaled time keeps ad delays running while the game is paused.
      if (!gw::ads::MobileAds::advanceClock(w.time().unscaledDeltaTime))
        gw::logLine("ads: callbacks still running after 10 s; the frame goes on");
    });
  }
}

gw::Object& createAdManager(gw::World& world) {
  gw::Object& manager = world.createObject(scene::kAdManager);
  world.keepAcrossLoads(manager);
  manager.addComponent<AdManager>();
  return manager;
}
