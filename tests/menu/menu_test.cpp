// The menu scene as the game builds it: the start-up on a first launch and on a return from a
// mission, the tutorial flag, the back key, the interstitial counter, the count-up, the mission
// list and the loader (offline, with an interstitial, with none, a double tap), the splash, the
// settings, the score panel, the menu-side rewards and the backdrop's timeline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "content/menu_data.h"
#include "content/scenes.h"
#include "engine/ads/mobile_ads.h"
#include "engine/ads/scripted_network.h"
#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/ads/AdManager.h"
#include "game/ads/RewardedAdTimer.h"
#include "game/ads/ad_setup.h"
#include "game/menu/Loading.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_Setting.h"
#include "game/menu/MM_manager.h"
#include "game/menu/MenuS.h"
#include "game/menu/Splash.h"
#include "game/mission/AllMissionInfo.h"
#include "kit/actions.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {

// One simulated frame at 60 steps a second. Every wait in the tests is a whole number of these
// frames, so the outcome hangs on simulated time, not on the speed of the machine.
constexpr float kDt = 1.0f / 60.0f;

// Builds the menu in a headless world over in-memory prefs. A test may write prefs first, as an
// earlier launch would have left them, then calls start() once, moves time with step() or
// seconds(), and reads widgets, prefs and the PlayerPref statics. Those statics outlive a world,
// so start() and TearDown() reset the ones that would carry the splash, the interstitial counter
// or ad handlers from one test into the next.
class MenuTest : public ::testing::Test {
 protected:
  // The prefs are swapped here and not in start(), so that a test can save values before the
  // menu's start-up reads them.
  void SetUp() override { previous_ = gw::installPrefs(gw::Prefs::openInMemory()); }
  // The world goes first, while the ad layer and the in-memory prefs are still in place for
  // whatever its components do as they are destroyed. The earlier prefs come back last.
  void TearDown() override {
    world.reset();
    gw::ads::MobileAds::shutdown();
    AdManager::OnRewardEvent.clear();
    AdManager::OnInterstitialEvent.clear();
    AdManager::OnAppOpenLoadedEvent.clear();
    AdManager::OnAdShownEvent.clear();
    AdManager::Instance.reset();
    gw::installPrefs(std::move(previous_));
  }

  // A new process: the splash is still to come. `ads` adds the ad manager on the scripted network.
  void start(bool ads = false, bool online = true) {
    // Both are statics that the menu changes as it runs. With Ads_fre at 4, the next
    // ShowInterStitial() wraps the counter to 1.
    MM_manager::isSplashScreen = true;
    MM_manager::Ads_fre = 4;
    world = std::make_unique<gw::World>();
    gw::installEngineServices(*world, true);
    // The network state is set before the ad manager exists and before the scene loads, so the
    // start-up already sees the machine as offline or online.
    gw::platform::installPlatform(*world).system.setForceOffline(!online);
    if (ads) {
      configureAdSdk(*world, gw::ads::NetworkKind::Scripted, 1, true);
      createAdManager(*world);
    }
    content::registerScenes(*world);
    ASSERT_TRUE(world->loadSceneNow(scene::kMenu));
    // Taken after the scene has loaded but before its first step: log checks that start from here
    // leave out the lines written while loading and include those of the first frame.
    logStart = gw::logCount();
    step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n && world; ++i) world->step(kDt);
  }
  // Rounds to the nearest whole frame instead of cutting off: 0.2 s gives 12 steps even if the
  // division comes out slightly below 12.
  void seconds(float s) { step(int(s / kDt + 0.5f)); }
  // 5.2 s is 312 frames, enough for the splash to count to 100% and give the sound back.
  void skipSplash() { seconds(5.2f); }

  // Looked up afresh on each call, because loading the menu again builds new objects. A reference
  // taken from these accessors must not be kept across a scene load.
  gw::Object& managerObject() { return *world->findPath(scene::kMenuManager); }
  MM_manager& manager() { return *managerObject().getComponent<MM_manager>(); }
  MM_Animation& nav() { return *managerObject().getComponent<MM_Animation>(); }
  Loading& loader() { return *managerObject().getComponent<Loading>(); }
  MM_Setting& settings() { return *world->findObjectOfType<MM_Setting>(true); }
  static std::string text(const gw::Ref<gw::ui::Text>& t) { return t ? t->text : "<none>"; }
  static bool active(const gw::ObjectRef& o) { return o && o->activeInHierarchy(); }
  // Takes the mission number counted from 1, while the list counts from 0: entry(2) is
  // LevelSelectionO[1]. The index is not checked, so the number must lie between 1 and the size of
  // the list.
  gw::Object& entry(int mission) {
    return *manager().OBLevelselection.LevelSelectionO[std::size_t(mission - 1)].get();
  }
  float volume() { return world->service<gw::audio::AudioService>()->volume(); }
  // Sends a command to the scripted ad network, so it belongs in tests that called start() with
  // ads on, which is where that network is configured.
  nlohmann::json ads(const nlohmann::json& command) {
    return gw::ads::MobileAds::scriptedNetwork()->apply(command);
  }

  std::unique_ptr<gw::World> world;
  std::size_t logStart = 0;

 private:
  std::unique_ptr<gw::Prefs> previous_;
};

// Starts from empty prefs and checks what the first start-up writes, in the saved keys as well as
// in the statics and labels that mirror them. The splash is still up, which is why the volume is
// 0.
TEST_F(MenuTest, FirstLaunchShowsTheSplashSilentlyGrantsThePurseAndOpensOneMission) {
  start();
  gw::Prefs& p = gw::prefs();
  EXPECT_TRUE(manager().splash->object().activeSelf());
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_TRUE(active(manager().OBTutorial.Menu));
  EXPECT_TRUE(manager().OBTutorial.shop->activeSelf());
  EXPECT_EQ(p.getInt(PrefKeys::TotalDoller), 100);
  EXPECT_EQ(p.getInt(PrefKeys::TotalMedal), 100);
  EXPECT_EQ(text(manager().OBMenu.TxtCash), "100");
  EXPECT_EQ(text(manager().OBMenu.TxtMedal), "100");
  EXPECT_EQ(p.getInt(PrefKeys::Total_unlock_levels), 1);
  EXPECT_EQ(manager().total_level_unlock, 1);
  for (int g : {0, 1}) {
    EXPECT_EQ(p.getInt(PrefKeys::IsGunBuyed(g)), 1);
    EXPECT_EQ(p.getInt(PrefKeys::upgrade(g)), 1);
  }
  EXPECT_EQ(p.getInt(PrefKeys::Primary), 0);
  EXPECT_EQ(p.getInt(PrefKeys::Secandary), 1);
  EXPECT_EQ(PlayerPref::primarygun, 0);
  EXPECT_EQ(PlayerPref::secondarygun, 1);
  // The list: every mission of the tables, mission 1 open with the two-star picture, the rest locked.
  const auto& entries = manager().OBLevelselection.LevelSelectionO;
  // These are asserts because the loop below indexes MissionName with the entry's position; with
  // lists of different length it could read past the end.
  ASSERT_EQ(entries.size(), manager().OBLevelselection.info->count());
  ASSERT_GE(entries.size(), 8u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    // The saved star value is 2 for locked missions too; only the picture differs, as a locked
    // entry shows "stars0". Star keys count from 0 but the slider names from 1, so entry 0 has
    // Star(0) and "Slider1".
    EXPECT_EQ(p.getInt(PrefKeys::Star(int(i))), 2);
    EXPECT_EQ(entries[i]->findChild("Lock")->activeSelf(), i > 0);
    EXPECT_EQ(entries[i]->findChild("Stars")->getComponent<gw::ui::Image>()->sprite,
              i == 0 ? "stars2" : "stars0");
    EXPECT_EQ(entries[i]->findChild("LevelName")->getComponent<gw::ui::Text>()->text,
              manager().OBLevelselection.info->MissionName[i]);
    EXPECT_FALSE(entries[i]->findChild("Slider" + std::to_string(i + 1))->activeSelf());
  }
  // Settings: all on, low quality, sensitivity 1, the five keys written.
  EXPECT_EQ(p.getInt(PrefKeys::sound), 1);
  EXPECT_EQ(p.getInt(PrefKeys::music), 1);
  EXPECT_EQ(p.getInt(PrefKeys::autoshoot), 1);
  EXPECT_EQ(p.getInt(PrefKeys::lowquality), 1);
  // The stored type is checked as well as the value: sensitivity has to be saved as a float, not
  // as an integer 1.
  EXPECT_TRUE(p.isFloat(PrefKeys::sensivity));
  EXPECT_FLOAT_EQ(p.getFloat(PrefKeys::sensivity), 1.0f);
  for (auto* t : {&settings().sound, &settings().music, &settings().quality, &settings().auto_shoot}) {
    EXPECT_TRUE((*t)->isOn());
    EXPECT_FALSE((*t)->object().findChild("Background")->activeSelf());
  }
  EXPECT_EQ(gw::platform::platformOf(*world)->system.qualityLevel(), MM_Setting::kLowQualityLevel);
}

// The second load happens in the same process: start() is not called again, so isSplashScreen
// stays as the first splash left it. The totals are changed only in the prefs, which proves that
// the menu reads them again and does not reuse the PlayerPref values.
TEST_F(MenuTest, ReturningFromAMissionSkipsTheSplashAndReadsTheTotalsAgain) {
  start();
  skipSplash();
  EXPECT_FLOAT_EQ(volume(), 1.0f) << "the splash gave the sound back";
  nav().MenuToLevelSelection();
  EXPECT_TRUE(gw::prefs().hasKey(PrefKeys::TutotialComplete));
  gw::prefs().setInt(PrefKeys::TotalDoller, 555);
  gw::prefs().setInt(PrefKeys::TotalMedal, 7);
  // Stands for leaving a paused mission. The menu has to put the time scale back to 1, or
  // everything on it that runs on scaled time would stand still.
  world->setTimeScale(0.0f);
  world->loadScene(scene::kMenu);  // Home from a mission
  step(2);
  EXPECT_FALSE(manager().splash->object().activeSelf());
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
  EXPECT_EQ(text(manager().OBMenu.TxtCash), "555");
  EXPECT_EQ(text(manager().OBMenu.TxtMedal), "7");
  EXPECT_EQ(PlayerPref::TotalDoller, 555);
  EXPECT_FALSE(active(manager().OBTutorial.Menu)) << "the tutorial is done";
  EXPECT_EQ(nav().status, "Menu");
}

// As long as the TutotialComplete key is absent, each load of the menu sets the purse to 100, even
// over a saved 3. The first move to the mission list writes the key, and after that the same saved
// 3 survives a reload.
TEST_F(MenuTest, TheTutorialGrantRepeatsUntilTheFirstMoveToTheMissionList) {
  start();
  gw::prefs().setInt(PrefKeys::TotalDoller, 3);
  world->loadScene(scene::kMenu);
  step(2);
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::TotalDoller), 100) << "still a first run";
  nav().MenuToLevelSelection();
  nav().LevelSelectionToMenu();
  gw::prefs().setInt(PrefKeys::TotalDoller, 3);
  world->loadScene(scene::kMenu);
  step(2);
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::TotalDoller), 3);
  EXPECT_FALSE(active(manager().OBTutorial.Menu));
}

// Runs one Back tap per row. From a panel opened off the main one, Back returns there; on the main
// panel itself, and after going from the shop to the store, it opens the exit window instead.
TEST_F(MenuTest, TheBackKeyActsOnEveryStatus) {
  struct Case {
    const char* open;  // the move that leads there ("" = stay on the main panel)
    const char* status;
    bool exitOpens, fireBack;
  };
  const Case cases[] = {
      {"", "Menu", true, false},
      {"MenuToShop", "Menu", false, false},
      {"MenuToLevelSelection", "Menu", false, false},
      {"MenuToSetting", "Menu", false, true},
      {"MenuToStore", "Menu", false, true},
      {"MenuToScore", "Menu", false, true},
      {"MenuToQuest", "Menu", false, true},
      {"ShopToStore", "Menu", true, false},
  };
  start();
  skipSplash();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    // A fresh menu for each row, so that an exit window or panel left open by the row before
    // cannot decide the result.
    world->loadScene(scene::kMenu);
    step(2);
    // ShopToStore only makes sense from the shop, so that row needs this extra move first.
    if (std::string(c.open) == "ShopToStore") nav().MenuToShop();
    if (*c.open) nav().callOp(c.open);
    step(20);
    // Fire is switched off by hand so that finding it on afterwards can only come from the
    // handling of Back. The 321 works alike: it exists only in the static, so the label shows it
    // only if the way back from the shop refreshes the totals.
    nav().Fire->setActive(false);
    PlayerPref::TotalDoller = 321;
    gw::platform::platformOf(*world)->actions.tap(kit::Action::Back);
    step(25);
    EXPECT_EQ(nav().status, c.status);
    EXPECT_EQ(active(nav().Exit_window), c.exitOpens);
    EXPECT_EQ(nav().Fire->activeSelf(), c.fireBack);
    if (std::string(c.open) == "MenuToShop") {
      EXPECT_EQ(text(manager().OBMenu.TxtCash), "321") << "the armory refreshes the main panel's totals";
      EXPECT_FALSE(active(nav().shopBack));
    }
    if (!c.exitOpens) {
      EXPECT_TRUE(nav().MainMenu->object().activeInHierarchy()) << "back on the main panel";
    }
  }
}

// start() leaves the counter at 4, so five calls give 1, 2, 3, 4 and 1 again. No ad manager exists
// here; the counter moves all the same.
TEST_F(MenuTest, TheInterstitialCounterRunsOneToFourAndCountUpsLastBySize) {
  start();
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    manager().ShowInterStitial();
    seen.push_back(MM_manager::Ads_fre);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1}));
  // Sizes on both sides of each expected step. Above 200 the time grows by 0.002 s per unit, so
  // 201 takes 0.402 s, less than the flat 1.0 s of 200, and 1000 takes 2.0 s. A negative amount
  // gets the shortest time.
  const std::pair<int, float> lengths[] = {{5, 0.5f},     {10, 0.8f},   {100, 1.0f}, {200, 1.0f},
                                           {201, 0.402f}, {1000, 2.0f}, {-5, 0.5f}};
  for (auto [d, s] : lengths) EXPECT_NEAR(MM_manager::countSeconds(d), s, 1e-5f) << d;
}

// Both keys are saved before start(), as if left by an earlier launch. The start-up may fill in a
// missing star value with 2 but must not overwrite the 3. With three missions unlocked, entry 3 is
// open and entry 4 is the first locked one.
TEST_F(MenuTest, AnExistingStarKeyIsKeptAndMoreUnlockedMissionsOpen) {
  gw::prefs().setInt(PrefKeys::Star(0), 3);
  gw::prefs().setInt(PrefKeys::Total_unlock_levels, 3);
  start();
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::Star(0)), 3);
  EXPECT_EQ(entry(1).findChild("Stars")->getComponent<gw::ui::Image>()->sprite, "stars3");
  EXPECT_FALSE(entry(3).findChild("Lock")->activeSelf());
  EXPECT_TRUE(entry(4).findChild("Lock")->activeSelf());
}

TEST_F(MenuTest, TheSplashCountsEveryPercentAndAsksForTheAppOpenAdOnce) {
  start(/*ads=*/true);
  Splash& s = *manager().splash.get();
  EXPECT_EQ(text(s.percentageTxt), "0%");
  std::vector<int> shown;
  std::string last = "0%";
  // The 400 frames, about 6.7 s, only keep a stuck splash from looping for ever. The text is read
  // after each step, so the percentage set in the very frame that closes the splash is still
  // recorded.
  for (int f = 0; f < 400 && s.object().activeSelf(); ++f) {
    step();
    const std::string t = text(s.percentageTxt);
    if (t != last) shown.push_back(std::stoi(t));
    last = t;
  }
  // A value is recorded only when the text changes, so exactly 100 entries running from 1 to 100
  // mean that no percentage was skipped, repeated or shown out of order.
  ASSERT_EQ(shown.size(), 100u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(shown[std::size_t(i)], i + 1);
  EXPECT_TRUE(s.isSplashFinish);
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  step(5);
  // The app-open ad loaded during the splash; the manager left it to the splash.
  EXPECT_EQ(gw::logCountOf("Zuvo: app open shown", logStart) +
                gw::logCountOf("Zuvo: app open not avaialable", logStart),
            1u);
}

TEST_F(MenuTest, OfflineSelectionLoadsAtOnceAndSetsTheSession) {
  // Mission 2 must be unlocked for the click on its entry to start it.
  gw::prefs().setInt(PrefKeys::Total_unlock_levels, 2);
  start(/*ads=*/true, /*online=*/false);
  skipSplash();
  nav().MenuToLevelSelection();
  step(20);
  const AllMissionInfo info = *manager().OBLevelselection.info.get();  // the menu's goes with it
  // Set to the opposite of what is expected, so that the check at the end proves the selection
  // cleared it.
  PlayerPref::IsReplayGame = true;
  ASSERT_TRUE(gw::ui::clickObject(entry(2)));
  step();
  EXPECT_TRUE(loader().is_open_scene);
  EXPECT_TRUE(entry(2).findChild("Slider2")->activeSelf());
  // Starts below any real value, so the check after the loop also fails if no bar was ever found.
  // The bar is read before each step, while the menu that owns it is still the active scene.
  float progress = -1.0f;
  for (int f = 0; f < 60 && world->activeScene() == scene::kMenu; ++f) {
    if (auto* bar = dynamic_cast<gw::ui::Slider*>(PlayerPref::Menu_Loading.get())) progress = bar->value();
    step();
  }
  EXPECT_GT(progress, 0.5f) << "the entry's bar followed the load";
  ASSERT_EQ(world->activeScene(), scene::kLevel);
  EXPECT_EQ(PlayerPref::LevelNo, 2);
  EXPECT_EQ(PlayerPref::MissionNo, 2);
  // LevelNo counts from 1 and the mission tables from 0, so mission 2 takes its numbers from index
  // 1.
  EXPECT_EQ(PlayerPref::TotalEnemy, info.TotalKillInMission[1]);
  EXPECT_EQ(PlayerPref::MissionTask, info.MissionTask[1]);
  EXPECT_TRUE(PlayerPref::IsComeFromMenu);
  EXPECT_FALSE(PlayerPref::IsReplayGame);
}

// The second LoadLevel() comes while the first is still waiting on the ad and must only log a
// line. Two seconds pass without a scene change, which shows that closing the ad, not a timeout,
// lets the load go on.
TEST_F(MenuTest, OnlineSelectionWaitsForTheInterstitialAndADoubleTapLoadsOnce) {
  start(/*ads=*/true);
  skipSplash();
  step(30);  // the interstitial has loaded
  loader().LoadLevel(1);
  loader().LoadLevel(1);
  EXPECT_TRUE(gw::logContains("Loading: mission 1 is already on its way; tap ignored", logStart));
  seconds(2.0f);
  EXPECT_EQ(world->activeScene(), scene::kMenu) << "the interstitial is on screen";
  EXPECT_FALSE(loader().is_open_scene);
  ASSERT_TRUE(ads({{"act", "close"}})["ok"].get<bool>());
  for (int f = 0; f < 60 && world->activeScene() == scene::kMenu; ++f) step();
  EXPECT_EQ(world->activeScene(), scene::kLevel);
}

// The failures are queued before the splash is skipped, so that retries made during those 312
// frames also find nothing. The loader then has to give up waiting by itself within 120 frames, or
// 2 s, and load the mission once despite the second tap.
TEST_F(MenuTest, WithNoInterstitialReadyTheSelectionGoesOnByItself) {
  start(/*ads=*/true);
  // No fill, however often the manager asks again.
  for (int i = 0; i < 12; ++i) ads({{"queue", "interstitial"}, {"on", "load"}, {"result", "fail"}});
  skipSplash();
  loader().LoadLevel(1);
  EXPECT_TRUE(loader().waitingForAd());
  loader().LoadLevel(1);
  for (int f = 0; f < 120 && world->activeScene() == scene::kMenu; ++f) step();
  EXPECT_EQ(world->activeScene(), scene::kLevel);
  EXPECT_TRUE(gw::logContains("Loading: no interstitial came; loading mission 1", logStart));
}

TEST_F(MenuTest, SoundMusicAndSensitivitySwitchesTakeEffectAndAreSaved) {
  start();
  skipSplash();
  MM_Setting& s = settings();
  s.sound->setIsOn(false);
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::sound), 0);
  EXPECT_FALSE(PlayerPref::IsSoundOn);
  EXPECT_TRUE(s.sound->object().findChild("Background")->activeSelf());
  int sources = 0;
  // Not every object in the list has an AudioSource, so the sources are counted: without the
  // minimum of 7, a list with none would pass the volume check unnoticed.
  for (auto& r : s.ObSound_no)
    if (auto* src = r->getComponent<gw::audio::AudioSource>()) {
      ++sources;
      EXPECT_FLOAT_EQ(src->volume, 0.0f) << r->name();
    }
  EXPECT_GE(sources, 7);
  s.sound->setIsOn(true);
  bool sawFire = false;
  for (auto& r : s.ObSound_no)
    if (auto* src = r->getComponent<gw::audio::AudioSource>()) {
      sawFire |= r->name() == "Fire";
      // Switching the sound on gives each source its own level back: "Fire" returns to 0.1 and the
      // others to 1. sawFire makes sure that the exception was really met.
      EXPECT_FLOAT_EQ(src->volume, r->name() == "Fire" ? 0.1f : 1.0f) << r->name();
    }
  EXPECT_TRUE(sawFire);

  gw::audio::AudioSource& music = *s.bbmusic.get();
  ASSERT_TRUE(music.isPlaying());
  // Lets the track get well past its start. With the position above 0.5 s and a tolerance of 0.05
  // s, a restart from zero cannot pass for a resume, nor can a track that ran on through the half
  // second of pause.
  seconds(1.0f);
  s.music->setIsOn(false);
  const double at = music.playbackTime();
  EXPECT_TRUE(music.isPaused());
  seconds(0.5f);
  s.music->setIsOn(true);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(music.playbackTime(), at, 0.05) << "resumed where it was";
  EXPECT_GT(at, 0.5);

  s.sensitivity->setValue(2.25f);
  EXPECT_TRUE(gw::prefs().isFloat(PrefKeys::sensivity));
  EXPECT_FLOAT_EQ(gw::prefs().getFloat(PrefKeys::sensivity), 2.25f);
  EXPECT_FLOAT_EQ(PlayerPref::Sensitivity, 2.25f);
  s.quality->setIsOn(false);
  EXPECT_EQ(gw::platform::platformOf(*world)->system.qualityLevel(), MM_Setting::kNormalQualityLevel);
  s.auto_shoot->setIsOn(false);
  EXPECT_FALSE(PlayerPref::AutoFire);
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::autoshoot), 0);
}

// The panel is opened twice because it reads the saved statistics each time it opens. 3725 s is 62
// minutes and 5 seconds, shown as "62:05": minutes run on past 59 and are not turned into hours.
TEST_F(MenuTest, TheScorePanelShowsTheLifetimeStatistics) {
  start();
  manager().MenuToScore();
  EXPECT_EQ(text(manager().OBScore.TxtKill), "0");
  EXPECT_EQ(text(manager().OBScore.TxtHeadshot), "0");
  EXPECT_EQ(text(manager().OBScore.TxtTotalTime), "00:00");
  EXPECT_EQ(text(manager().OBScore.TxtCash), "100");
  gw::prefs().setFloat(PrefKeys::TotalTimePlayed, 3725.0f);
  gw::prefs().setInt(PrefKeys::TotalEnemiesKillsInAllMissions, 42);
  gw::prefs().setInt(PrefKeys::TotalHeadShot, 9);
  manager().MenuToScore();
  EXPECT_EQ(text(manager().OBScore.TxtTotalTime), "62:05");
  EXPECT_EQ(text(manager().OBScore.TxtKill), "42");
  EXPECT_EQ(text(manager().OBScore.TxtHeadshot), "9");
  // Seconds are rounded before they are split into minutes, so 59.6 becomes 60 and shows as
  // "01:00", never as "00:60". Negative times show as zero, and the minutes may take three digits.
  const std::pair<float, const char*> times[] = {
      {59.4f, "00:59"}, {59.6f, "01:00"}, {0.4f, "00:00"}, {-3.0f, "00:00"}, {6000.0f, "100:00"}};
  for (auto [t, shown] : times) EXPECT_EQ(MM_manager::playTime(t), shown) << t;
}

TEST_F(MenuTest, RewardsCreditFromTheSavedValueWhateverTheCaseOfTheType) {
  start();
  skipSplash();
  struct Case {
    const char* type;
    const char* message;
    std::string_view key;
    int gain;
  };
  const Case cases[] = {
      {"cash", "Congratulations, you are rewarded with cash bonus of 15", PrefKeys::TotalDoller, 15},
      {"Medal", "Congratulations, you are rewarded with 3 medals", PrefKeys::TotalMedal, 3},
      {"GRENADE", "Congratulations, you are rewarded with 1 grenade", PrefKeys::TotalGarnade, 1},
      {"armor", "Congratulations, you are rewarded with 1 armor", PrefKeys::TotalArmor, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Each reward starts from a saved 40, so cash has to end at 55. Had the credit been added to
    // the outdated 999 in the static, the result would be 1014.
    gw::prefs().setInt(c.key, 40);
    PlayerPref::TotalDoller = 999;  // out of date: the credit starts from the saved value
    manager().rewardType = c.type;
    manager().OnRewardEventResponse(true);
    EXPECT_EQ(gw::prefs().getInt(c.key), 40 + c.gain);
    EXPECT_EQ(text(manager().rewardedAd->messageText), c.message);
  }
  // Read after the loop on purpose: the later rows put 999 back into the static, and the cash
  // label must still show the saved 55.
  EXPECT_EQ(text(manager().OBMenu.TxtCash), "55");
  EXPECT_EQ(text(manager().OBStore.TxtMedal), "43");
  EXPECT_EQ(text(manager().OBWeapon.TxtTotalGarnade), "41");
  manager().rewardType = "HEALTH";
  // Emptied first, because the message of the last reward would otherwise still be there and hide
  // whether the unknown type wrote anything.
  manager().rewardedAd->messageText->text = "";
  manager().OnRewardEventResponse(true);
  EXPECT_EQ(text(manager().rewardedAd->messageText), "") << "not a menu reward";
  manager().OnRewardEventResponse(false);
  EXPECT_EQ(text(manager().rewardedAd->messageText), "Unable to load ad, try again later");
}

TEST_F(MenuTest, LinksAndTheShareGoThroughThePlatformAndAFailureIsOneLine) {
  start();
  gw::platform::System& system = gw::platform::platformOf(*world)->system;
  std::vector<std::vector<std::string>> started;
  // Records each command line instead of starting a program, and returns true to report success.
  // The address is expected as the last argument.
  system.setSpawner([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  manager().openurl();
  manager().MoreGames();
  manager().ShareLink("Can you last the night?");
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].back(), manager().storeDetailsUrl + "com.gravewick.game");
  EXPECT_EQ(started[1].back(), manager().developerPageUrl);
  EXPECT_NE(started[2].back().find("subject=Gravewick"), std::string::npos) << started[2].back();
  // The shared text travels inside an address, so it has to be percent-encoded: a space becomes
  // %20 and the question mark %3F.
  EXPECT_NE(started[2].back().find("Can%20you%20last%20the%20night%3F"), std::string::npos);
  // Nothing on this machine can open them: one line each, and the menu goes on.
  system.setSpawner([](const std::vector<std::string>&) { return false; });
  manager().openurl();
  manager().ShareLink("x");
  // A count of exactly one also shows that the earlier, successful openurl() logged no failure.
  EXPECT_EQ(gw::logCountOf("MM_manager: the store page could not be opened; the menu goes on", logStart), 1u);
  EXPECT_EQ(gw::logCountOf("MM_manager: nothing here can share; the menu goes on", logStart), 1u);
  // Takes the test's own spawner out again before the menu runs on for one more frame.
  system.setSpawner({});
  step();
  EXPECT_EQ(world->activeScene(), scene::kMenu);
}

// Needs no world, so it does without the fixture. Each faulty text breaks one rule, and the logged
// line must name the source passed in and, where a field is at fault, that field.
TEST(MenuData, TheShippedConfigurationLoadsAndAFaultNamesItsField) {
  const content::MenuConfig& shipped = content::menuConfig();
  EXPECT_TRUE(gw::platform::isHttpUrl(shipped.storeDetailsUrl));
  EXPECT_TRUE(gw::platform::isHttpUrl(shipped.developerPageUrl));
  EXPECT_FALSE(shipped.shareBody.empty());
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"[]", "menu.json: not a JSON object"},
      {R"({"developerPageUrl":"https://a.b/c","shareBody":"x"})",
       "menu.json: storeDetailsUrl missing or not a non-empty string"},
      {R"({"storeDetailsUrl":"file:///etc","developerPageUrl":"https://a.b/c","shareBody":"x"})",
       "menu.json: storeDetailsUrl is not an http(s) address"},
      {R"({"storeDetailsUrl":"https://a.b/?id=","developerPageUrl":"https://a.b/c","shareBody":7})",
       "menu.json: shareBody missing or not a non-empty string"},
  };
  for (const Case& c : cases) {
    // Marks the log before each parse, so that a line from an earlier row cannot satisfy this one.
    const std::size_t from = gw::logCount();
    EXPECT_FALSE(content::parseMenuConfig(c.text, "menu.json")) << c.text;
    EXPECT_TRUE(gw::logContains(c.line, from)) << c.text;
  }
}

// Looks just before and just after each expected moment. The waits add up to 3.9, 4.1, 5.9, 6.1,
// 11.1, 11.8 and 12.0 s, so changing one shifts all the checks after it.
TEST_F(MenuTest, TheBackdropAttacksAtFourScreamsAtTwelveAndBarksAtSix) {
  start();
  MenuS& s = *world->findObjectOfType<MenuS>();
  auto state = [](const gw::Ref<gw::anim::AnimatorComponent>& a) { return a->currentState(); };
  seconds(3.9f);
  EXPECT_EQ(state(s.Zombie_Main), "Idle");
  EXPECT_EQ(state(s.D_animtor1), "attack");
  EXPECT_EQ(state(s.D_animtor2), "Idle_1");
  seconds(0.2f);
  EXPECT_NE(state(s.Zombie_Main).find("attackoncar"), std::string::npos);
  seconds(1.8f);
  EXPECT_EQ(state(s.D_animtor1), "attack");
  seconds(0.2f);
  EXPECT_EQ(state(s.D_animtor1), "Barking");
  EXPECT_EQ(state(s.D_animtor2), "Barking");
  seconds(5.0f);  // tempTime later the dogs settle
  EXPECT_EQ(state(s.D_animtor1), "Idlle2");
  EXPECT_EQ(state(s.D_animtor2), "Idle2");
  // Comes to 0.7 s, or 42 frames, and stops at about 11.8 s, before the scream. The last 0.2 s
  // then ends on frame 721, counting the one step made by start(), which is just past 12 s.
  seconds(12.0f - 11.2f - 0.1f);
  EXPECT_NE(state(s.Zombie_Main), "Scream");
  seconds(0.2f);
  EXPECT_EQ(state(s.Zombie_Main), "Scream");
}

}  // namespace
