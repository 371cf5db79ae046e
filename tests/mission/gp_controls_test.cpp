// The mission's screens and controls: pause and resume, settings, replay, next mission, the scope,
// grenades, the armor shield, rewarded ads and the ad manager's events.
#include "game/mission/HudFeedback.h"
#include "mission_fixture.h"
#include "state/scene_names.h"

namespace mission_test {
namespace {

// Drives the mission manager through the calls its buttons and ad events make, then checks the
// time scale, the saved counters, the texts and which objects are active. Most tests set
// preferences or session values first, call startMission() so that the manager reads them, act
// through gm(), and let frames pass for delayed effects. Cases run in a loop call fresh() before
// each round, since PlayerPref, the store and the ad events would otherwise carry over. Delays are
// bracketed: justUnder() stops before the moment and a further 0.05 s passes it. The last tests
// cover the damage arc and result figures of HudFeedback, first alone and then fed by the manager.
TEST_F(MissionTest, PauseStopsTimeAndSoundAndAsksForAnInterstitialHalfASecondLater) {
  startMission();
  music->Play();
  gm().Pause();
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(gw::audio::AudioListener::volume(*world), 0.0f);
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(PlayerPref::IsGamePause);
  EXPECT_TRUE(find("Canvas/PauseScreen/Panel/BOTTOM")->activeSelf());
  EXPECT_NE(text(gm().GPGamePause.hint), "");

  // Game time is frozen from here on, so a delay counted on it would never end. The request has to
  // run on real time, and world time must read the same before and after it.
  const double pausedAt = world->time().time;
  justUnder(0.5f);
  EXPECT_FALSE(logged(kNoInterstitial));
  seconds(0.05f);
  EXPECT_TRUE(logged(kNoInterstitial)) << "requested on real time";
  EXPECT_DOUBLE_EQ(world->time().time, pausedAt) << "game time stood still";
  // The timer is a static member, so its value is copied before the frames run and compared
  // afterwards.
  const float clock = GP_manager::timer;
  frame(10);
  EXPECT_FLOAT_EQ(GP_manager::timer, clock) << "the clock stops while paused";
}

TEST_F(MissionTest, ResumeRestartsTimeAndMusicByTheSetting) {
  struct Case {
    int musicSetting;
    bool playCalled;  // Play() restarts the clip; UnPause() carries on where it was
  };
  // With the setting at 1 the clip starts again, so its position falls below the one noted at the
  // pause; with 0 it continues from exactly that position.
  for (const Case c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.musicSetting);
    fresh();
    store().setInt(PrefKeys::music, c.musicSetting);
    startMission();
    music->Play();
    // The music has to advance before the pause. At position zero a restart and a continuation
    // would look the same.
    frame(30);
    gm().Pause();
    frame(5);
    const double at = music->playbackTime();
    gm().Resume();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(PlayerPref::IsGamePause);
    EXPECT_FLOAT_EQ(gw::audio::AudioListener::volume(*world), 1.0f);
    EXPECT_TRUE(music->isPlaying());
    if (c.playCalled)
      EXPECT_LT(music->playbackTime(), at);
    else
      EXPECT_DOUBLE_EQ(music->playbackTime(), at);
  }
}

// The settings screen uses the same freeze as the pause: opening it sets the time scale to 0 and
// closing it sets it back to 1.
TEST_F(MissionTest, SettingsFreezeAndRestoreTime) {
  startMission();
  gm().setting();
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  gm().unsetting();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(MissionTest, ReplayKeepsTheMission) {
  PlayerPref::MissionNo = 4;
  PlayerPref::TotalEnemy = 18;
  startMission();
  gm().GameOver();
  gm().Replay();
  EXPECT_TRUE(PlayerPref::IsReplayGame);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  // A Ref turns false once its object is destroyed, so holding the old manager's Ref shows that
  // the scene really was rebuilt. The mission number and kill target live in PlayerPref, outside
  // the scene, which is how they survive the reload.
  const gw::Ref<GP_manager> old = manager;
  frame(2);
  EXPECT_FALSE(old) << "the scene was loaded again";
  EXPECT_EQ(world->activeScene(), scene::kLevel);
  EXPECT_EQ(PlayerPref::MissionNo, 4);
  EXPECT_EQ(PlayerPref::TotalEnemy, 18);
  EXPECT_FALSE(PlayerPref::IsGameOver) << "the new mission started";
}

TEST_F(MissionTest, NextMissionAfterMissionTwo) {
  struct Case {
    int unlockedBefore, unlockedAfter;
  };
  // Moving on to mission 3 raises the unlocked count to at least 3 and never lowers it: 2 becomes
  // 3, while 3 and 5 stay.
  for (const Case c : {Case{3, 3}, Case{5, 5}, Case{2, 3}}) {
    SCOPED_TRACE(c.unlockedBefore);
    fresh();
    PlayerPref::MissionNo = 2;
    startMission();
    store().setInt(PrefKeys::Total_unlock_levels, c.unlockedBefore);
    // Both flags start at the opposite of what NextMission() must leave, so the checks below see a
    // real change.
    PlayerPref::IsReplayGame = true;
    PlayerPref::IsComeFromMenu = false;
    gm().NextMission();
    EXPECT_EQ(store().getInt(PrefKeys::Total_unlock_levels), c.unlockedAfter);
    EXPECT_EQ(PlayerPref::MissionNo, 3);
    EXPECT_EQ(PlayerPref::LevelNo, 3);
    // The tables count from zero and missions from one, so the row for mission 3 is index 2.
    EXPECT_EQ(PlayerPref::TotalEnemy, 15) << "TotalKillInMission[2]";
    EXPECT_EQ(PlayerPref::MissionTask, "Task 3");
    EXPECT_EQ(PlayerPref::MissionName, "Harbour");
    EXPECT_TRUE(PlayerPref::IsComeFromMenu);
    EXPECT_FALSE(PlayerPref::IsReplayGame);
    EXPECT_TRUE(logged("Totalkillenmies==  15"));
    frame(2);  // the switch at the end of this frame, the new mission's start on the next
    EXPECT_EQ(PlayerPref::KillEnemy, 0);
    EXPECT_EQ(text(gm().GPMain.TxtKill), "0/15") << "mission 3 started";
  }
}

// The fixture's tables end at mission 5. The manager must find that row 6 is absent before it
// changes the session or loads a scene; the Ref that is still valid after a frame shows that no
// reload took place.
TEST_F(MissionTest, NextMissionAfterTheLastOneStays) {
  PlayerPref::MissionNo = 5;
  startMission();
  const gw::Ref<GP_manager> same = manager;
  gm().NextMission();
  EXPECT_TRUE(logged("No mission 6 in the mission tables"));
  EXPECT_EQ(PlayerPref::MissionNo, 5);
  frame();
  EXPECT_TRUE(same) << "no scene load";
}

// Opening the scope works in two stages. The field of view, the flag and the hidden controls
// change at once, while the weapon's layer (8 to 22) and the scope image follow a quarter second
// later. Closing restores the controls at once and the layer on the next frame.
TEST_F(MissionTest, ScopeOpensAtFov25AndMovesTheWeaponAfterAQuarterSecond) {
  startMission();
  gm().Zoom_in1();
  EXPECT_EQ(PlayerPref::Fov, 25);
  EXPECT_FLOAT_EQ(gm().GPZoom.ZoomSlider->value(), 25.0f);
  EXPECT_TRUE(PlayerPref::IsZoom);
  // These controls are switched off as whole objects, unlike the crosshair, where just the Image
  // component is disabled and the object stays active.
  for (auto* o : {&gm().GPZoom.MainMenu, &gm().GPZoom.Jump, &gm().GPZoom.garnade, &gm().GPZoom.Gun,
                  &gm().GPZoom.MoveInput})
    EXPECT_FALSE(active(*o));
  EXPECT_FALSE(gm().GPMain.crossCentre->getComponent<gw::ui::Image>()->enabled);
  EXPECT_TRUE(gm().GPMain.crossCentre->activeSelf()) << "the objects stay, their images go";

  justUnder(0.25f);
  EXPECT_EQ(gun->layer(), 8);
  EXPECT_FALSE(active(gm().GPZoom.Zoomimage));
  seconds(0.05f);
  EXPECT_EQ(gun->layer(), 22);
  // The layer change has to walk down to inactive children too; a part activated later would
  // otherwise still be on the old layer.
  EXPECT_EQ(gun->findChild("Sight")->layer(), 22) << "inactive children too";
  EXPECT_TRUE(active(gm().GPZoom.Zoomimage));

  gm().Zoom_out();
  EXPECT_FALSE(PlayerPref::IsZoom);
  EXPECT_FALSE(active(gm().GPZoom.Zoomimage));
  EXPECT_TRUE(active(gm().GPZoom.MoveInput));
  EXPECT_FLOAT_EQ(gm().GPZoom.WeaponCamera->fieldOfView, 90.0f);
  EXPECT_TRUE(gm().GPMain.crossCentre->getComponent<gw::ui::Image>()->enabled);
  EXPECT_EQ(gun->layer(), 22) << "back on the next frame";
  frame();
  EXPECT_EQ(gun->layer(), 8);
}

// Closing must also cancel the delayed second stage. If it still ran, the weapon would move to
// layer 22 and the scope image would appear after the scope had been closed.
TEST_F(MissionTest, ScopeClosedWithinTheQuarterSecondStaysClosed) {
  startMission();
  gm().Zoom_in1();
  frame(5);
  gm().Zoom_out();
  seconds(0.5f);
  EXPECT_EQ(gun->layer(), 8);
  EXPECT_FALSE(active(gm().GPZoom.Zoomimage));
}

TEST_F(MissionTest, ZoomSliderSetsFovAndClearsTheFlags) {
  startMission();
  PlayerPref::IsGameOver = true;
  PlayerPref::IsGamePause = true;
  // Setting the value from code notifies the slider's listener just as dragging does, and that
  // handler writes Fov and clears both flags.
  gm().GPZoom.ZoomSlider->setValue(12.0f);
  EXPECT_EQ(PlayerPref::Fov, 12);
  EXPECT_FALSE(PlayerPref::IsGameOver);
  EXPECT_FALSE(PlayerPref::IsGamePause);
}

TEST_F(MissionTest, CrosshairShowHideAndColour) {
  startMission();
  gm().CrossHairShow();
  EXPECT_TRUE(active(gm().GPMain.crossHair1));
  gm().CrossHairColer_red();
  // The colour belongs to the Image component, so the crosshair can be recoloured without touching
  // whether its object is shown.
  EXPECT_EQ(gm().GPMain.crossHair1->getComponent<gw::ui::Image>()->color, glm::vec4(1, 0, 0, 1));
  gm().CrossHairColer_white();
  EXPECT_EQ(gm().GPMain.crossHair1->getComponent<gw::ui::Image>()->color, glm::vec4(1, 1, 1, 1));
  gm().CrossHairHide();
  EXPECT_FALSE(active(gm().GPMain.crossHair1));
}

TEST_F(MissionTest, GrenadeThrowsCountDownInPlainDecimal) {
  struct Case {
    int saved, after;
    const char* shown;
  };
  // A throw takes one from the saved count and stops at zero, so 0 stays 0 rather than becoming
  // -1. The text after a throw has no leading zero: "2", where the counter at mission start would
  // read "02".
  for (const Case c : {Case{3, 2, "2"}, Case{1, 0, "0"}, Case{0, 0, "0"}}) {
    SCOPED_TRACE(c.saved);
    fresh();
    store().setInt(PrefKeys::TotalGarnade, c.saved);
    startMission();
    gm().usegarnade();
    EXPECT_EQ(PlayerPref::TotalGrenade, c.after);
    EXPECT_EQ(store().getInt(PrefKeys::TotalGarnade), c.after);
    EXPECT_EQ(text(gm().GPMain.TxtGarnade), c.shown);
  }
}

TEST_F(MissionTest, LastArmorChargeShows00AndTheOfferWhenTheShieldEnds) {
  store().setInt(PrefKeys::TotalArmor, 1);
  startMission();
  // The fill starts at a partial value so that the refill to 1 by usearmor() can be seen.
  gm().GPMain.ImgArmor->setFillAmount(0.2f);
  gm().usearmor();
  EXPECT_EQ(text(gm().GPMain.TxtArmor), "00");
  EXPECT_EQ(store().getInt(PrefKeys::TotalArmor), 0);
  EXPECT_TRUE(PlayerPref::IsPickArmor);
  EXPECT_TRUE(active(gm().GPMain.GlowArmor));
  EXPECT_FLOAT_EQ(gm().GPMain.ImgArmor->fillAmount(), 1.0f);
  EXPECT_TRUE(panel->armorEquiped->object().activeSelf()) << "the armor banner";
  EXPECT_FALSE(active(gm().GPMain.ArmorAds)) << "the offer waits for the shield's end";

  // Using the charge raises the shield, but its time does not run until a hit arrives. The 30
  // damage is absorbed, so health stays at 100, and IsStartArmor marks the countdown as begun.
  player->ApplyDamage(30.0f);  // the first hit starts the countdown
  EXPECT_FLOAT_EQ(player->hitPoints, 100.0f);
  EXPECT_TRUE(PlayerPref::IsStartArmor);
  seconds(7.5f);
  // The shield lasts 15 seconds after the first hit, so after 7.5 the image is half full. The
  // tolerance of 0.02 equals 0.3 seconds of countdown.
  EXPECT_NEAR(gm().GPMain.ImgArmor->fillAmount(), 0.5f, 0.02f);
  EXPECT_TRUE(PlayerPref::IsPickArmor);
  seconds(7.5f);
  EXPECT_FALSE(PlayerPref::IsPickArmor);
  EXPECT_FALSE(PlayerPref::IsStartArmor);
  EXPECT_FALSE(active(gm().GPMain.GlowArmor));
  EXPECT_FLOAT_EQ(gm().GPMain.ImgArmor->fillAmount(), 0.0f);
  EXPECT_TRUE(active(gm().GPMain.ArmorAds)) << "no charge left";
}

TEST_F(MissionTest, ArmorIsNotUsedWithoutAChargeOrWhileTheShieldIsUp) {
  store().setInt(PrefKeys::TotalArmor, 2);
  startMission();
  gm().usearmor();
  // The second call finds IsPickArmor still set and spends nothing, so two charges become one.
  gm().usearmor();
  EXPECT_EQ(store().getInt(PrefKeys::TotalArmor), 1) << "one charge while the shield is up";
  gm().armorend();
  EXPECT_FALSE(active(gm().GPMain.ArmorAds)) << "a charge is left";
  // The store is changed behind the manager's back. A refused use leaves the text alone, so it
  // still shows the "01" written by the earlier use.
  store().setInt(PrefKeys::TotalArmor, 0);
  gm().usearmor();
  EXPECT_FALSE(PlayerPref::IsPickArmor);
  EXPECT_EQ(text(gm().GPMain.TxtArmor), "01") << "unchanged";
}

TEST_F(MissionTest, RewardedAdGrants) {
  struct Case {
    const char* type;
    std::string_view key;
    int gain;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"CASH", PrefKeys::TotalDoller, 30, "Congratulations, you are rewarded with cash bonus of 30"},
      {"cash", PrefKeys::TotalDoller, 30, "Congratulations, you are rewarded with cash bonus of 30"},
      {"Medal", PrefKeys::TotalMedal, 3, "Congratulations, you are rewarded with 3 medals"},
      {"grenade", PrefKeys::TotalGarnade, 1, "Congratulations, you are rewarded with 1 grenade"},
      {"ARMOR", PrefKeys::TotalArmor, 1, "Congratulations, you are rewarded with 1 armor"},
  };
  // The type is matched without regard to case, as "CASH" and "cash" show. Each counter starts at
  // 7 so that a gain is told apart from an overwrite: cash must reach 37, medals 10, grenades and
  // armor 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    fresh();
    store().setInt(c.key, 7);
    startMission();
    gm().rewardType = c.type;
    // Raising the event rather than calling the handler also proves that the manager subscribed
    // during start-up.
    AdManager::OnRewardEvent.raise(true);
    EXPECT_EQ(store().getInt(c.key), 7 + c.gain);
    EXPECT_EQ(text(gm().rewardedAd->messageText), c.message);
    justUnder(0.25f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    seconds(0.05f);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f) << "time stops a quarter second later";
  }
}

TEST_F(MissionTest, RewardedCashInAMissionAdds30) {
  store().setInt(PrefKeys::TotalDoller, 100);
  startMission();
  // Asking for an ad records the reward type, and the answer carries just success or failure. The
  // type must therefore be set before the response arrives.
  gm().LoadRewardedAd("cash");
  EXPECT_EQ(gm().rewardType, "cash");
  gm().OnRewardEventResponse(true);
  EXPECT_EQ(PlayerPref::TotalDoller, 130);
  EXPECT_EQ(text(gm().GPMain.TxtCash), "130");
  EXPECT_EQ(text(gm().GPMain.TxtGarnade), "00") << "only the cash changes";
}

// Rewarded counts are padded to two digits, so 4 + 1 reads "05" and 9 + 1 reads "10".
TEST_F(MissionTest, RewardedItemsShowTwoDigits) {
  store().setInt(PrefKeys::TotalGarnade, 4);
  store().setInt(PrefKeys::TotalArmor, 9);
  startMission();
  gm().rewardType = "GRENADE";
  gm().OnRewardEventResponse(true);
  EXPECT_EQ(text(gm().GPMain.TxtGarnade), "05");
  gm().rewardType = "armor";
  gm().OnRewardEventResponse(true);
  EXPECT_EQ(text(gm().GPMain.TxtArmor), "10");
}

TEST_F(MissionTest, AReloadedMissionAnswersTheAdEventsOnce) {
  store().setInt(PrefKeys::TotalDoller, 100);
  startMission();
  gm().Replay();
  frame(2);
  // The event is static and outlives the scene, so a manager has to unsubscribe when it is
  // destroyed. With two subscribers a single ad could be answered twice, paying 160 instead of
  // 130.
  EXPECT_EQ(AdManager::OnRewardEvent.size(), 1u) << "the old manager unsubscribed";
  gm().rewardType = "CASH";
  AdManager::OnRewardEvent.raise(true);
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 130);
}

TEST_F(MissionTest, FailedOrUnknownRewards) {
  store().setInt(PrefKeys::TotalDoller, 100);
  startMission();
  gm().rewardType = "CASH";
  gm().OnRewardEventResponse(false);
  EXPECT_EQ(text(gm().rewardedAd->messageText), "Unable to load ad, try again later");
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 100);
  // A failure freezes time after 0.15 s, sooner than the quarter second of a granted reward, and
  // pays nothing.
  justUnder(0.15f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  seconds(0.05f);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);

  world->setTimeScale(1.0f);
  gm().rewardType = "SKIN";
  gm().OnRewardEventResponse(true);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "an unknown type does nothing";
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 100);
}

// The delay counts game time. Sixty frames at scale 0 use up none of it, so the full quarter
// second is still to run when the popup closes and the scale returns to 1.
TEST_F(MissionTest, StopTimeScaleWaitsForTimeToRun) {
  startMission();
  world->setTimeScale(0.0f);
  gm().StopTimeScale(0.25f);
  frame(60);
  world->setTimeScale(1.0f);  // the popup's close
  justUnder(0.25f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  seconds(0.05f);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
}

// Interstitial answers freeze time only where a screen asked for the ad.
TEST_F(MissionTest, InterstitialEventsFreezeOnlyOnTheirScreens) {
  struct Case {
    const char* when;
    std::function<void()> run;
    float scaleAfter;
  };
  // An answer during play is ignored, and a freeze still waiting when the player resumes must not
  // fire afterwards. On the pause and result screens the ad may have put the scale back to 1, so
  // the manager has to bring it down to 0 again.
  const std::vector<Case> cases = {
      {"during play (a failed load)",
       [this] {
         AdManager::OnInterstitialEvent.raise();
         seconds(1.0f);
       },
       1.0f},
      {"closed while paused, then resumed",
       [this] {
         gm().Pause();
         seconds(0.6f);
         AdManager::OnInterstitialEvent.raise();
         frame(10);
         gm().Resume();
         seconds(1.0f);
       },
       1.0f},
      {"closed while paused, time restored by the ad",
       [this] {
         gm().Pause();
         AdManager::OnInterstitialEvent.raise();
         world->setTimeScale(1.0f);
         seconds(0.5f);
       },
       0.0f},
      {"closed on the result screen",
       [this] {
         gm().GameOver();
         AdManager::OnInterstitialEvent.raise();
         world->setTimeScale(1.0f);
         seconds(0.5f);
       },
       0.0f},
  };
  // The closures reach the manager through gm() when they run, so they act on the one that fresh()
  // and startMission() have just made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    fresh();
    startMission();
    c.run();
    EXPECT_FLOAT_EQ(timeScale(), c.scaleAfter);
  }
}

TEST_F(MissionTest, AdShownPutsTheMaterialOnTheActiveImages) {
  startMission();
  AdManager::OnAdShownEvent.raise();
  EXPECT_TRUE(logged("canvas name Canvas"));
  EXPECT_EQ(gm().GPMain.ImgArmor->material, "AdGlow");
  EXPECT_EQ(find("Canvas/powerbar/bar_simple")->getComponent<gw::ui::Image>()->material, "AdGlow");
  EXPECT_EQ(find("Canvas/powerbar/bar_glow")->getComponent<gw::ui::Image>()->material, "")
      << "an inactive image keeps its material";
}

TEST_F(MissionTest, ButtonBindingsReachTheOperations) {
  startMission();
  auto& o = world->createObject("ArmorButton");
  auto& b = o.addComponent<gw::ui::Button>();
  // The text in brackets is handed to the operation as its argument, so one method serves several
  // buttons. A name the type does not have is refused when the binding is added, not when the
  // button is clicked.
  EXPECT_TRUE(b.addBinding(gm().object(), "GP_manager", "LoadRewardedAd(armor)"));
  EXPECT_TRUE(b.addBinding(gm().object(), "GP_manager", "Pause"));
  EXPECT_FALSE(b.addBinding(gm().object(), "GP_manager", "Pauze"));
  // One click runs both bindings that were accepted.
  b.click();
  EXPECT_EQ(gm().rewardType, "armor");
  EXPECT_TRUE(PlayerPref::IsGamePause);
}

}  // namespace
}  // namespace mission_test

namespace mission_test {
namespace {

// The damage arc points to the attacker: ahead, right, behind, left, seen from a viewer facing -z.
TEST(HudFeedbackArc, PointsToTheStriker) {
  const glm::vec3 eye{0, 1.6f, 0}, forward{0, 0, -1};
  struct Case {
    glm::vec3 from;
    float degrees;
  };
  // Angles grow clockwise from straight ahead and stay positive, so the left is 270 and not -90.
  // For {3, 1, -3} the offsets to the right and ahead are both 3, which gives 45. The strikers
  // stand lower than the eye, and that height difference does not change the result.
  const Case cases[] = {
      {{0, 1, -5}, 0.0f}, {{5, 1, 0}, 90.0f}, {{0, 1, 5}, 180.0f}, {{-5, 1, 0}, 270.0f}, {{3, 1, -3}, 45.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(HudFeedback::arcAngle(eye, forward, c.from), c.degrees, 0.01f) << c.from.x;
}

TEST(HudFeedbackFigures, ReadAsTheResultScreensShowThem) {
  // Accuracy is 12 hits in 25 shots, 48 percent. The time of 125.4 s drops its fraction and reads
  // 2:05.
  MissionFigures f{12, 3, 25, 12, 125.4f};
  EXPECT_EQ(f.accuracy(), 48);
  EXPECT_EQ(f.text(), "KILLS  12      HEAD SHOTS  03      ACCURACY  48%      TIME  2:05");
  EXPECT_EQ(MissionFigures{}.accuracy(), 0) << "no shot, no division";
}

// The manager counts the kit's reports for the result screens and hands hits and blows to the
// feedback on its object, which shows the right marker and the arc, and puts the figures up once
// a result screen opens.
TEST_F(MissionTest, FeedbackShowsMarkersTheArcAndTheResultFigures) {
  startMission();
  auto& fb = manager->object().addComponent<HudFeedback>();
  auto& canvas = *world->find("Canvas");
  auto marker = [&](const char* name) {
    auto& o = world->createObject(name, &canvas);
    o.addComponent<gw::ui::Image>();
    o.setActive(false);
    return o.ref();
  };
  fb.hitMarker = marker("Hit");
  fb.headMarker = marker("Head");
  fb.killMarker = marker("Kill");
  fb.damageArc = marker("Arc");
  fb.damageArc->addComponent<gw::ui::UiRect>();
  fb.TxtCompleteFigures = &world->createObject("Figures", &canvas).addComponent<gw::ui::Text>();
  frame();

  // Four shots and the two hits reported below give the 50% checked at the end.
  for (int i = 0; i < 4; ++i) gm().ShotFired();
  gm().EnemyHit(false, false);
  EXPECT_TRUE(active(fb.hitMarker));
  EXPECT_FALSE(active(fb.headMarker) || active(fb.killMarker));
  // With both flags set the kill marker wins, and it replaces the plain hit marker that may still
  // be showing.
  gm().EnemyHit(true, true);
  EXPECT_TRUE(active(fb.killMarker));
  EXPECT_FALSE(active(fb.hitMarker));
  seconds(0.3f);
  EXPECT_FALSE(active(fb.killMarker)) << "a marker is a flash";

  gm().PlayerHurt(10.0f, {50, 0, -2}, true);
  EXPECT_TRUE(active(fb.damageArc));
  seconds(1.1f);
  EXPECT_FALSE(active(fb.damageArc)) << "for a second";

  PlayerPref::KillEnemy = 2;
  gm().SaveTotalHeadShoot("HeadShot");
  gm().GameCompleted();
  // The figures appear on the frame after the result screen opens, not inside GameCompleted().
  frame();
  // The first 38 characters end inside the word ACCURACY, which keeps the elapsed time, dependent
  // on the frames run, out of the comparison.
  EXPECT_EQ(text(fb.TxtCompleteFigures).substr(0, 38), "KILLS  02      HEAD SHOTS  01      ACC");
  EXPECT_NE(text(fb.TxtCompleteFigures).find("ACCURACY  50%"), std::string::npos);
}

}  // namespace
}  // namespace mission_test
