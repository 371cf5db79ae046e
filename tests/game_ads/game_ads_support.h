// Shared fixture of the ad manager tests: a headless world on the scripted network, a subscriber
// behaviour that records what reaches it, and frame stepping that lets SDK callbacks land first.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "game/ads/AdManager.h"
#include "state/scene_names.h"

namespace game_ads_test {

inline constexpr float kDt = 0.05f;

inline gw::ads::AdsConfig shippedConfig() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  std::filesystem::path base = root ? root : GW_ADS_SOURCE_DIR;
  return gw::ads::loadAdsConfig(base / "content/data/ads.json");
}

// Subscribes to all four events while enabled, like the scene managers do.
class Listener : public gw::Behaviour {
  GW_COMPONENT(Listener, gw::Behaviour)

 public:
  std::vector<std::string>* seen = nullptr;
  bool unsubscribes = true;  // false: a careless subscriber that never unsubscribes
  std::function<void(bool)> onReward;

  void OnReward(bool earned) {
    note(earned ? "reward:true" : "reward:false");
    if (onReward) onReward(earned);
  }
  void OnInterstitial() { note("interstitial"); }
  void OnAppOpenLoaded() { note("appOpenLoaded"); }
  void OnShown() { note("shown"); }

 protected:
  void onEnable() override {
    AdManager::OnRewardEvent.add({this, &Listener::OnReward});
    AdManager::OnInterstitialEvent.add({this, &Listener::OnInterstitial});
    AdManager::OnAppOpenLoadedEvent.add({this, &Listener::OnAppOpenLoaded});
    AdManager::OnAdShownEvent.add({this, &Listener::OnShown});
  }
  void onDisable() override {
    if (!unsubscribes) return;
    AdManager::OnRewardEvent.remove({this, &Listener::OnReward});
    AdManager::OnInterstitialEvent.remove({this, &Listener::OnInterstitial});
    AdManager::OnAppOpenLoadedEvent.remove({this, &Listener::OnAppOpenLoaded});
    AdManager::OnAdShownEvent.remove({this, &Listener::OnShown});
  }

 private:
  void note(const std::string& s) {
    if (seen) seen->push_back(s);
  }
};

class AdsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    gw::ads::SdkSettings s;
    s.network = gw::ads::NetworkKind::Scripted;
    s.initDelay = std::chrono::milliseconds(0);
    gw::ads::MobileAds::configure(s);
    net = gw::ads::MobileAds::scriptedNetwork();
    ASSERT_NE(net, nullptr);
    world = std::make_unique<gw::World>();
    logStart = gw::logCount();
  }
  void TearDown() override {
    world.reset();
    gw::ads::MobileAds::shutdown();
    gw::mainThreadQueue().drain();
    AdManager::OnRewardEvent.clear();
    AdManager::OnInterstitialEvent.clear();
    AdManager::OnAppOpenLoadedEvent.clear();
    AdManager::OnAdShownEvent.clear();
    AdManager::Instance.reset();
  }

  void queue(const nlohmann::json& command) { ASSERT_TRUE(net->apply(command)["ok"].get<bool>()) << command; }
  void settle() { ASSERT_TRUE(gw::ads::MobileAds::waitForIdle(std::chrono::seconds(10))); }
  // One frame after every pending SDK callback has landed.
  void frame() {
    settle();
    world->step(kDt);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  double now() const { return world->time().unscaledTime; }
  // Steps frames until `done` holds or `seconds` of unscaled time have passed; false at the bound.
  template <class Done>
  bool framesUntil(Done done, double seconds) {
    const double until = now() + seconds;
    while (!done()) {
      if (now() >= until) return false;
      frame();
    }
    return true;
  }

  // The manager on its own object, past its first frame and with the SDK's start reported; with
  // `quiet`, one more frame delivers the app-open load to scene subscribers and is forgotten.
  AdManager& startManager(std::optional<Ads> adToShow = std::nullopt, bool quiet = true) {
    auto& o = world->createObject(scene::kAdManager);
    auto& m = o.addComponent<AdManager>(shippedConfig());
    if (adToShow) m.adToShow = *adToShow;
    frame();  // start: initialise the SDK
    frame();  // the queued start-up action: the three requests
    settle();
    if (quiet) {
      frame();
      seen.clear();
    }
    return m;
  }
  Listener& addListener(bool unsubscribes = true) {
    auto& l = world->createObject("Listener").addComponent<Listener>();
    l.seen = &seen;
    l.unsubscribes = unsubscribes;
    return l;
  }
  std::vector<std::string> logged() const { return gw::logSince(logStart); }
  bool logged(const std::string& line) const { return gw::logContains(line, logStart); }

  std::shared_ptr<gw::ads::ScriptedAdNetwork> net;
  std::unique_ptr<gw::World> world;
  std::vector<std::string> seen;
  std::size_t logStart = 0;
};

}  // namespace game_ads_test
