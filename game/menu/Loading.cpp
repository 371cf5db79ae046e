/*
 * Takes a chosen mission number through an optional interstitial to the asynchronous load of the
 * gameplay scene. LoadLevel either calls LoadSelectedLevel at once or sets waiting_ and leaves it
 * to OnInterstitialEventResponse, reached from the ad manager's event or from the AdWaitBound
 * timer. LoadSelectedLevel fills the PlayerPref session fields and starts LoadScene, whose async
 * handle update() reads to move the progress bar. waiting_ and is_open_scene together keep a
 * second selection out while the first is under way.
 */
#include "game/menu/Loading.h"

#include "engine/ads/interstitial_ad.h"
#include "engine/core/log.h"
#include "engine/platform/platform_service.h"
#include "game/ads/AdManager.h"
#include "game/menu/MM_manager.h"
#include "game/mission/AllMissionInfo.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void Loading::bind(gw::Binder<Loading>& b) {
  b.field("is_open_scene", &Loading::is_open_scene);
  b.field("info", &Loading::info);
  b.field("levelname", &Loading::levelname);
  b.field("interstitialWait", &Loading::interstitialWait);
  b.op("LoadLevel", &Loading::LoadLevel);
  b.op("OnInterstitialEventResponse", &Loading::OnInterstitialEventResponse);
  b.op("LoadSelectedLevel", &Loading::LoadSelectedLevel);
}

// The system set on this component wins, then the world's platform service; a world with neither
// uses the static one, built on first need and kept for the process.
bool Loading::reachable() const {
  if (system) return system->reachable();
  if (auto* platform = gw::platform::platformOf(world())) return platform->system.reachable();
  static const gw::platform::System processSystem;
  return processSystem.reachable();
}

void Loading::LoadLevel(int n) {
  if (waiting_ || is_open_scene) {
    gw::logLine("Loading: mission " + std::to_string(levelname) + " is already on its way; tap ignored");
    return;
  }
  levelname = n;
  AdManager* ads = AdManager::Instance.get();
  if (!reachable() || !ads) {
    LoadSelectedLevel();
    return;
  }
  waiting_ = true;
  // Added before the show request, with waiting_ already set, so an event raised inside
  // ShowInterstitialAd is neither missed nor dropped by the handler.
  AdManager::OnInterstitialEvent.add({this, &Loading::OnInterstitialEventResponse});
  // An interstitial that shows reports its close (or its failure); with none ready the manager
  // only logs and no event will come.
  const bool ready = ads->interstitialAd && ads->interstitialAd->isLoaded();
  ads->ShowInterstitialAd();
  if (!ready) startRoutine("AdWaitBound", AdWaitBound());
}

gw::Routine Loading::AdWaitBound() {
  co_await gw::WaitRealSeconds{interstitialWait};
  // The event or onDisable may have cleared waiting_ during the wait; then there is nothing left
  // to load.
  if (waiting_) {
    gw::logLine("Loading: no interstitial came; loading mission " + std::to_string(levelname));
    OnInterstitialEventResponse();
  }
}

void Loading::OnInterstitialEventResponse() {
  AdManager::OnInterstitialEvent.remove({this, &Loading::OnInterstitialEventResponse});
  // The first caller clears waiting_, so an event and the timer arriving close together still
  // start one load.
  if (!waiting_) return;
  waiting_ = false;
  stopRoutine("AdWaitBound");
  LoadSelectedLevel();
}

void Loading::LoadSelectedLevel() {
  // Missions count from 1 and the tables and sliders from 0: mission 3 reads entry 2.
  const int n = levelname;
  const AllMissionInfo* tables = info.get();
  if (!tables || !tables->has(n - 1)) {
    gw::logLine("Loading: the mission tables have no mission " + std::to_string(n) + "; nothing loaded");
    return;
  }
  PlayerPref::LevelNo = n;
  PlayerPref::MissionNo = n;
  gw::ui::Slider* bar = nullptr;
  if (auto* manager = object().getComponent<MM_manager>()) {
    const auto& sliders = manager->OBLevelselection.LoadingSlder;
    if (n >= 1 && std::size_t(n) <= sliders.size()) bar = sliders[std::size_t(n - 1)].get();
  }
  PlayerPref::Menu_Loading = bar ? gw::Ref<gw::Component>(bar) : gw::Ref<gw::Component>();
  PlayerPref::MissionTask = tables->MissionTask[std::size_t(n - 1)];
  PlayerPref::MissionName = tables->MissionName[std::size_t(n - 1)];
  PlayerPref::TotalEnemy = tables->TotalKillInMission[std::size_t(n - 1)];
  if (bar) bar->object().setActive(true);
  // Set before the routine starts, because LoadScene clears it again when the scene does not
  // exist; set afterwards, it could block later taps.
  is_open_scene = true;
  startRoutine("LoadScene", LoadScene(scene::kLevel));
  PlayerPref::IsComeFromMenu = true;
  PlayerPref::IsReplayGame = false;
}

gw::Routine Loading::LoadScene(std::string name) {
  if (!world().hasScene(name)) {
    gw::logLine("Loading: no scene \"" + name + "\"");
    is_open_scene = false;
    co_return;
  }
  async = world().loadSceneAsync(name);
  while (async && !async->done) co_await gw::NextFrame{};
}

void Loading::update() {
  if (!is_open_scene || !async) return;
  // Menu_Loading holds a plain component, hence the cast. Progress is a fraction scaled to the
  // bar: 0.5 on a bar with maximum 100 gives 50.
  if (auto* bar = dynamic_cast<gw::ui::Slider*>(PlayerPref::Menu_Loading.get()))
    bar->setValue(async->progress * bar->maxValue());
}

void Loading::onDisable() {
  AdManager::OnInterstitialEvent.remove({this, &Loading::OnInterstitialEventResponse});
  // With the flag down, a timer still running ends without loading.
  waiting_ = false;
}
