// A small gameplay scene for the mission manager tests: scene::kMissionManager with the manager, the item
// panel and the task banners; the head-up display and the three screens on one canvas; the scope
// controls; the kit's player with its weapon effects; a main camera; a gun in hand; the mission
// tables; and an ad manager that is never started (its interstitial answer is a log line).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "kit/fps_player.h"
#include "kit/weapon_effects.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace mission_test {

inline constexpr float kDt = 1.0f / 60.0f;
inline const std::string kNoInterstitial = "Zuvo: interstitial ad not avaialable";

// What a mission's scene settings are, set before the scene is built.
struct MissionSetup {
  GP_MissionInfo info{};
  bool withBanners = true;  // GP_animation on scene::kMissionManager
};

// Each case gets its own world and its own in-memory preferences, while the session lives in
// statics outside the world and is set back by hand. A test calls startMission() before it uses
// the handles below, since build() is what fills them.
class MissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first install hands back the store that was in place, and previousPrefs_ keeps it.
    // fresh() installs a further store and drops what that call returns, so without this line the
    // earlier store would be lost.
    previousPrefs_ = gw::installPrefs(gw::Prefs::openInMemory());
    fresh();
  }

  void TearDown() override {
    // The world goes while the test's own store is still installed; after that the earlier store
    // comes back.
    clear();
    gw::installPrefs(std::move(previousPrefs_));
  }

  // A new world, profile and session, for the next case of a table.
  void fresh() {
    clear();
    gw::installPrefs(gw::Prefs::openInMemory());
    resetSession();
    world = std::make_unique<gw::World>();
    gw::audio::installAudio(*world, /*headless=*/true);
    gw::tween::installTweens(*world);
    // The menu is registered with an empty builder, so a switch to it can load without any menu
    // objects.
    world->registerScene(scene::kMenu, 0, [](gw::World&) {});
    // The builder keeps a pointer to this fixture and reads `setup` when the level loads, not now.
    // A reload of the level runs build() again and points the handles at the new objects.
    world->registerScene(scene::kLevel, 1, [this](gw::World& w) { build(w); });
    // The log is not cleared between cases, so logged() and loggedCount() look from this mark on
    // and miss earlier lines.
    logStart = gw::logCount();
  }

  void clear() {
    // The world is destroyed first, and the static handler lists and handles it may have filled
    // are emptied after it, so nothing registered by one world is called from the next.
    world.reset();
    AdManager::OnRewardEvent.clear();
    AdManager::OnInterstitialEvent.clear();
    AdManager::OnAppOpenLoadedEvent.clear();
    AdManager::OnAdShownEvent.clear();
    AdManager::Instance.reset();
    PlayerPref::CurrentGun.reset();
  }

  // These statics outlive a world, so each case sets them to the same start, with ten enemies and
  // none killed. A static that is not listed is not put back here, and a test that changes one has
  // to do so itself.
  static void resetSession() {
    PlayerPref::TotalEnemy = 10;
    PlayerPref::KillEnemy = 0;
    PlayerPref::MissionNo = 1;
    PlayerPref::LevelNo = 1;
    PlayerPref::BulletLeft = 30;
    PlayerPref::Ammo = 90;
    PlayerPref::TotalQuest = 4;
    PlayerPref::CurrentWeaponName = "M4";
    PlayerPref::is_apply_chang = true;
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    PlayerPref::IsZoom = false;
    PlayerPref::IsReplayGame = false;
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsGameOver = false;
    PlayerPref::IsGamePause = false;
    PlayerPref::Health = 100;
    PlayerPref::ExtraTask_achivement = 0;
    PlayerPref::isExtraItemPick = false;
    PlayerPref::DefuseBombTime = 0;
    PlayerPref::CurrentWeapon = -1;
    GP_manager::timer = 0.0f;
  }

  // Builds the scene and runs its first frame (every start, the clock's first tick).
  void startMission(MissionSetup s = {}) {
    // build() reads `setup` during the load, so it has to be stored before the next line.
    setup = s;
    ASSERT_TRUE(world->loadSceneNow(scene::kLevel));
    frame();
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(kDt);
  }
  // Whole frames covering `s` seconds (a frame's worth over, so a delay due at `s` has fallen due).
  void seconds(float s) { frame(static_cast<int>(std::ceil(s / kDt)) + 1); }
  // Whole frames strictly inside `s` seconds (a delay due at `s` has not fallen due yet).
  void justUnder(float s) { frame(static_cast<int>(std::floor(s / kDt)) - 1); }

  gw::Prefs& store() { return gw::prefs(); }
  float timeScale() const { return world->time().timeScale; }
  bool logged(const std::string& line) const { return gw::logContains(line, logStart); }
  std::size_t loggedCount(const std::string& line) const { return gw::logCountOf(line, logStart); }
  static bool active(const gw::ObjectRef& o) { return o && o->activeSelf(); }
  // An unset handle gives a marker text, which a test can tell from a text that is set but empty.
  static std::string text(const gw::Ref<gw::ui::Text>& t) { return t ? t->text : "<none>"; }
  gw::Object* find(const std::string& path) const { return world->findPath(path); }
  // Explosions are found by name among the root objects, each match adding 1. Objects already
  // marked for destruction are left out, since they can still be listed as roots.
  std::size_t explosions() const {
    std::size_t n = 0;
    for (auto* r : world->roots()) n += r->name() == kit::kExplosionName && !r->destroying();
    return n;
  }

  GP_manager& gm() { return *manager; }

  std::unique_ptr<gw::World> world;
  MissionSetup setup;
  gw::Ref<GP_manager> manager;
  gw::Ref<kit::FPSPlayer> player;
  gw::Ref<gw::audio::AudioSource> music;
  gw::Ref<GP_animation> banners;
  gw::Ref<ExtraItemADs> panel;
  gw::ObjectRef gun;
  std::size_t logStart = 0;

 private:
  static gw::ui::Text& addText(gw::Object& parent, const std::string& name) {
    return parent.world().createObject(name, &parent).addComponent<gw::ui::Text>();
  }
  static gw::Object& addObject(gw::Object& parent, const std::string& name, bool on = true) {
    auto& o = parent.world().createObject(name, &parent);
    o.setActive(on);
    return o;
  }
  // A banner starts hidden, so a test that finds it active knows it was shown during the run.
  static gw::ui::UiPanelAnim& addBanner(gw::Object& parent, const std::string& name) {
    auto& o = parent.world().createObject(name, &parent);
    auto& b = o.addComponent<gw::ui::UiPanelAnim>();
    o.setActive(false);
    return b;
  }

  // Components get their links right after they are added. That is in time because the starts run
  // in the first frame, after the whole scene is built. The order of the blocks matters where one
  // uses an object of another, such as the weapon camera and the popup.
  void build(gw::World& w) {
    auto& cam = w.createObject(scene::kMainCamera);
    cam.setTag("MainCamera");
    cam.transform().setPosition({4.0f, 1.6f, -2.0f});
    cam.addComponent<gw::render::CameraComponent>();

    auto& weaponCam = w.createObject(scene::kWeaponCamera);
    auto& wc = weaponCam.addComponent<gw::render::CameraComponent>();
    wc.depth = 1.0f;
    wc.fieldOfView = 60.0f;

    auto& fps = w.createObject(scene::kPlayer);
    player = &fps.addComponent<kit::FPSPlayer>();
    fps.addComponent<kit::WeaponEffects>();

    auto& g = w.createObject("M4");
    g.setLayer(8);
    w.createObject("Barrel", &g).setLayer(8);
    addObject(g, "Sight", false).setLayer(8);
    // The same handle serves the tests and the session. CurrentGun is a static, so clear() has to
    // reset it when the world goes.
    gun = g.ref();
    PlayerPref::CurrentGun = gun;

    auto& tables = w.createObject(scene::kMissionTables).addComponent<AllMissionInfo>();
    // The five lists run in parallel with five entries each, so a new mission needs an entry in
    // every one. The first kill total, 10, matches TotalEnemy in resetSession().
    tables.MissionName = {"SuicideFactory", "Hospital", "Harbour", "Farm", "Depot"};
    tables.MissionTask = {"Task 1", "Task 2", "Task 3", "Task 4", "Task 5"};
    tables.MissionDate = {"d1", "d2", "d3", "d4", "d5"};
    tables.MissionLocation = {"l1", "l2", "l3", "l4", "l5"};
    tables.TotalKillInMission = {10, 12, 15, 18, 20};

    auto& ads = w.createObject(scene::kAdManager);
    ads.setActive(false);  // never started: it answers every show with its "not available" line
    // Instance is filled by hand here, because the manager on the inactive object is not started.
    // clear() empties it again.
    AdManager::Instance = &ads.addComponent<AdManager>(gw::ads::builtInAdsConfig());

    auto& canvasObj = w.createObject("Canvas");
    canvasObj.addComponent<gw::ui::Canvas>();
    auto& popupObj = addObject(canvasObj, "RewardedPopup");
    auto& popup = popupObj.addComponent<RewardedAdTimer>();
    popup.messageText = &addText(popupObj, "Message");

    auto& m = w.createObject(scene::kMissionManager).addComponent<GP_manager>();
    manager = &m;
    m.GPMissionInfo = setup.info;
    m.hints = {"Aim for the head", "Grenades clear crowds"};
    m.uiMaterial = "AdGlow";
    m.rewardedAd = &popup;
    GP_MainC& hud = m.GPMain;
    hud.TxtCash = &addText(canvasObj, "TxtCash");
    hud.TxtMedal = &addText(canvasObj, "TxtMedal");
    hud.TxtTime = &addText(canvasObj, "TxtTime");
    hud.TxtKill = &addText(canvasObj, "TxtKill");
    hud.TxtAmmo = &addText(canvasObj, "TxtAmmo");
    hud.TxtGarnade = &addText(canvasObj, "TxtGarnade");
    hud.TxtArmor = &addText(canvasObj, "TxtArmor");
    hud.ImgArmor = &addObject(canvasObj, "ImgArmor").addComponent<gw::ui::Image>();
    auto& cross = addObject(canvasObj, "crossHair1");
    cross.addComponent<gw::ui::Image>();
    hud.crossHair1 = cross.ref();
    auto& centre = addObject(canvasObj, "crossCentre");
    centre.addComponent<gw::ui::Image>();
    hud.crossCentre = centre.ref();
    hud.Menu = addObject(canvasObj, "Menu").ref();
    hud.Pause = addObject(canvasObj, "PauseButton", false).ref();
    hud.FPSMenu = addObject(canvasObj, "FPSMenu").ref();
    hud.GlowArmor = addObject(canvasObj, "GlowArmor", false).ref();
    hud.ArmorAds = addObject(canvasObj, "ArmorAds", false).ref();
    hud.healthanimation = addObject(canvasObj, "healthanimation", false).ref();
    // The display gets just the parent of the two bars, so their names and their order below it
    // are the way to reach them.
    auto& bar = addObject(canvasObj, "powerbar");
    addObject(bar, "bar_simple").addComponent<gw::ui::Image>();
    addObject(bar, "bar_glow", false).addComponent<gw::ui::Image>();
    hud.powerbar = bar.ref();

    auto& done = addObject(canvasObj, "GameCompleted", false);
    m.GPGameCompleted.Gamecompleted = done.ref();
    m.GPGameCompleted.TxtCash = &addText(done, "TxtCash");
    m.GPGameCompleted.TxtQuest = &addText(done, "TxtQuest");
    m.GPGameCompleted.Hint = &addText(done, "Hint");

    auto& over = addObject(canvasObj, "GameOver", false);
    m.GPGameOver.GameOver = over.ref();
    m.GPGameOver.Cash = &addText(over, "Cash");
    m.GPGameOver.Quest = &addText(over, "Quest");
    m.GPGameOver.Hint = &addText(over, "Hint");

    auto& pause = addObject(canvasObj, "PauseScreen");
    auto& panelObj = addObject(pause, "Panel");
    addObject(panelObj, "BOTTOM", false);
    m.GPGamePause.Pause = pause.ref();
    m.GPGamePause.hint = &addText(pause, "hint");
    auto& musicObj = w.createObject("Music");
    auto& src = musicObj.addComponent<gw::audio::AudioSource>();
    src.clip = "MusicMission";
    src.loop = true;
    music = &src;
    m.GPGamePause.music = &src;

    Zoom& z = m.GPZoom;
    z.Zoomimage = addObject(canvasObj, "Zoomimage", false).ref();
    z.MainMenu = addObject(canvasObj, "MainMenu").ref();
    z.Jump = addObject(canvasObj, "Jump").ref();
    z.garnade = addObject(canvasObj, "garnade").ref();
    z.Gun = addObject(canvasObj, "Gun").ref();
    z.MoveInput = addObject(canvasObj, "MoveInput").ref();
    auto& slider = addObject(canvasObj, "ZoomSlider").addComponent<gw::ui::Slider>();
    // The range comes before the value, so that 15 is set against 1 to 30, and the silent setter
    // keeps listeners from running during the build.
    slider.setRange(1.0f, 30.0f);
    slider.setWholeNumbers(true);
    slider.setValueWithoutNotify(15.0f);
    z.ZoomSlider = &slider;
    z.WeaponCamera = &wc;

    auto& items = m.object().addComponent<ExtraItemADs>();
    panel = &items;
    items.HeadShoot = &addBanner(canvasObj, "HeadShootBanner");
    items.armorEquiped = &addBanner(canvasObj, "ArmorBanner");
    items.health = addObject(canvasObj, "HealthOffer", false).ref();
    items.bullets = addObject(canvasObj, "BulletOffer", false).ref();
    if (setup.withBanners) {
      auto& b = m.object().addComponent<GP_animation>();
      b.TargetTask = &addBanner(canvasObj, "TargetTask");
      b.ExtraTaskComplete = &addBanner(canvasObj, "ExtraTaskComplete");
      banners = &b;
    } else {
      // Without banners the handle is emptied, so a test that builds twice does not keep one from
      // its former scene.
      banners.reset();
    }
  }

  // Owned here between SetUp() and TearDown(), which moves it back into place.
  std::unique_ptr<gw::Prefs> previousPrefs_;
};

}  // namespace mission_test
