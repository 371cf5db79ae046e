// The mission manager's core: start-up, kills and statistics, the completion test and unlocking,
// the clock with its time limit, health and ammunition displays, and the end sequences that pay
// cash exactly once per mission.
#include "mission_fixture.h"
#include "state/scene_names.h"

namespace mission_test {
namespace {

// Plays missions against the real manager and checks the session values, the saved totals and the
// screens after each step. The kills are simulated: a test writes PlayerPref::KillEnemy and then
// calls gm().KillEnemy(), which reads that count, saves it and runs the completion test.
// Completion is scheduled two seconds ahead and the end after death or time over one second ahead,
// so tests advance frames before looking for a result screen. Every end pays kills x 2 + 12, and
// much of the second half checks that competing ends lead to one screen and one payment.
// Preferences and PlayerPref have to be set before startMission(), which reads them.
TEST_F(MissionTest, StartResetsTheMissionAndShowsTheSavedTotals) {
  store().setInt(PrefKeys::TotalDoller, 250);
  store().setInt(PrefKeys::TotalMedal, 7);
  store().setInt(PrefKeys::TotalGarnade, 3);
  store().setInt(PrefKeys::TotalArmor, 12);
  PlayerPref::MissionNo = 3;
  PlayerPref::TotalEnemy = 15;
  PlayerPref::KillEnemy = 9;
  PlayerPref::IsGameOver = true;
  PlayerPref::IsGamePause = true;
  PlayerPref::Fov = 25;
  // The three values of the mission info are copied into the session at the start: 4 becomes
  // DefuseBombTime, true becomes isExtraItemPick and 2 becomes TotalExtraTask.
  startMission({GP_MissionInfo{4, true, 2}});

  EXPECT_EQ(PlayerPref::KillEnemy, 0);
  EXPECT_FALSE(PlayerPref::IsGameOver);
  EXPECT_FALSE(PlayerPref::IsGamePause);
  EXPECT_EQ(PlayerPref::Fov, 15);
  EXPECT_EQ(PlayerPref::DefuseBombTime, 4);
  EXPECT_TRUE(PlayerPref::isExtraItemPick);
  EXPECT_EQ(PlayerPref::TotalExtraTask, 2);
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 0);
  EXPECT_EQ(text(gm().GPMain.TxtKill), "0/15");
  EXPECT_EQ(text(gm().GPMain.TxtCash), "250");
  EXPECT_EQ(text(gm().GPMain.TxtMedal), "7");
  EXPECT_EQ(text(gm().GPMain.TxtGarnade), "03");
  EXPECT_EQ(text(gm().GPMain.TxtArmor), "12");
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemyInMission(3)), 15);
  // bulletLeft remembers the magazine count last shown. Starting it one off guarantees a
  // difference, since Ammo() rewrites its text just when the two values differ.
  EXPECT_EQ(gm().bulletLeft, PlayerPref::BulletLeft + 1) << "the first Ammo() refreshes the text";
  EXPECT_TRUE(gm().WeaponEffectsComponent) << "taken from the player";
  EXPECT_TRUE(gm().extraItemADs);
}

TEST_F(MissionTest, LastOfTenKillsCompletesTwoSecondsLaterAndPays32) {
  store().setInt(PrefKeys::TotalDoller, 100);
  startMission();
  PlayerPref::CurrentWeaponName = "AK47";
  // The count is raised before each call, so the kill target of 10 is met on the last one. The
  // mission's best stores the count itself, while the overall and per-weapon totals grow by one
  // per call; all three end at 10.
  for (int k = 1; k <= 10; ++k) {
    PlayerPref::KillEnemy = k;
    gm().KillEnemy();
  }
  EXPECT_EQ(text(gm().GPMain.TxtKill), "10/10");
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemiesKillInMission(1)), 10);
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemiesKillsInAllMissions), 10);
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemiesKillsByWeapon("AK47")), 10);
  EXPECT_TRUE(gm().completionPending());

  justUnder(2.0f);
  EXPECT_FALSE(active(gm().GPGameCompleted.Gamecompleted)) << "play goes on during the wait";
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  seconds(0.05f);
  EXPECT_TRUE(active(gm().GPGameCompleted.Gamecompleted));
  // Ten kills pay 10 x 2 + 12 = 32, which takes the saved 100 to 132. The store and the session
  // copy must agree.
  EXPECT_EQ(text(gm().GPGameCompleted.TxtCash), "+32");
  EXPECT_EQ(text(gm().GPGameCompleted.TxtQuest), "04");
  EXPECT_NE(text(gm().GPGameCompleted.Hint), "");
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 132);
  EXPECT_EQ(PlayerPref::TotalDoller, 132);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(PlayerPref::IsGameOver);
  EXPECT_FALSE(active(gm().GPMain.Menu));
  EXPECT_FALSE(active(gm().GPMain.FPSMenu));
  EXPECT_FLOAT_EQ(gw::audio::AudioListener::volume(*world), 0.0f);
  EXPECT_GT(store().getFloat(PrefKeys::TotalTimePlayed), 1.9f) << "completion saves the play time";

  EXPECT_FALSE(logged(kNoInterstitial));
  // The game clock is frozen by now, so the request for an ad can arrive only if its delay runs on
  // real time.
  seconds(1.0f);  // real time, while the scale is 0
  EXPECT_TRUE(logged(kNoInterstitial)) << "the result screen asks for an interstitial";
}

// The stored value is the best run of this mission: 4 kills leave the saved 6 alone, and 7 replace
// it.
TEST_F(MissionTest, BestKillCountOnlyRises) {
  store().setInt(PrefKeys::TotalEnemiesKillInMission(1), 6);
  startMission();
  PlayerPref::KillEnemy = 4;
  gm().KillEnemy();
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemiesKillInMission(1)), 6);
  PlayerPref::KillEnemy = 7;
  gm().KillEnemy();
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemiesKillInMission(1)), 7);
}

TEST_F(MissionTest, FailingWithNoKillsStillPays12) {
  store().setInt(PrefKeys::TotalDoller, 40);
  startMission();
  // With no kills the formula leaves just its fixed part, 0 x 2 + 12 = 12, so 40 becomes 52.
  gm().GameOver();
  EXPECT_TRUE(active(gm().GPGameOver.GameOver));
  EXPECT_EQ(text(gm().GPGameOver.Cash), "+12");
  EXPECT_EQ(text(gm().GPGameOver.Quest), "04");
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 52);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(PlayerPref::IsGameOver);
  EXPECT_FALSE(active(gm().GPMain.Menu));
  EXPECT_FLOAT_EQ(store().getFloat(PrefKeys::TotalTimePlayed), 0.0f) << "failure does not save the clock";
}

// A mission with extra tasks completes only once the required number of them is achieved.
TEST_F(MissionTest, ExtraTasksGateTheCompletion) {
  struct Case {
    int achieved;
    bool completes;
  };
  // Two tasks are required. Having more than enough also passes, so the test is "at least" and not
  // "exactly"; with 0 or 1 done, all ten kills are not enough.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.achieved);
    fresh();
    startMission({GP_MissionInfo{5, true, 2}});
    PlayerPref::KillEnemy = 10;
    PlayerPref::ExtraTask_achivement = c.achieved;
    gm().KillEnemy();
    EXPECT_EQ(gm().completionPending(), c.completes);
    EXPECT_EQ(banners->TargetTask->object().activeSelf(), c.achieved == 0)
        << "the task banner reminds only while no task is done";
    EXPECT_EQ(logged("(allkill = 10"), c.completes);
    seconds(2.0f);
    EXPECT_EQ(active(gm().GPGameCompleted.Gamecompleted), c.completes);
  }
}

TEST_F(MissionTest, ObjectiveCompletesTheMissionAfterTheLastKill) {
  startMission({GP_MissionInfo{5, true, 1}});
  PlayerPref::KillEnemy = 10;
  // The last kill runs the completion test, which fails while the task is open. Nothing repeats it
  // by itself in this test, so whoever achieves the task has to call
  // CheckMissionCompleteCondition() afterwards.
  gm().KillEnemy();
  EXPECT_FALSE(gm().completionPending());
  PlayerPref::ExtraTask_achivement = 1;
  gm().CheckMissionCompleteCondition();  // as the objective does
  EXPECT_TRUE(gm().completionPending());
  seconds(2.0f);
  EXPECT_TRUE(active(gm().GPGameCompleted.Gamecompleted));
}

// The banners are optional parts of the scene. The reminder due at zero tasks finds none here, and
// the completion test must still go on to its result.
TEST_F(MissionTest, MissingTaskBannersAreSkipped) {
  startMission({GP_MissionInfo{5, true, 1}, /*withBanners=*/false});
  PlayerPref::KillEnemy = 10;
  gm().KillEnemy();
  PlayerPref::ExtraTask_achivement = 1;
  gm().CheckMissionCompleteCondition();
  EXPECT_TRUE(gm().completionPending());
}

TEST_F(MissionTest, AMissionTakesItsNameTaskAndKillTargetFromTheTables) {
  // Entered straight into the gameplay scene, with the session still holding other values.
  PlayerPref::MissionNo = 1;
  // Deliberately wrong session values: the start must overwrite all three from the row for
  // MissionNo, or the mission would wait for 99 kills.
  PlayerPref::MissionName = "Elsewhere";
  PlayerPref::MissionTask = "Something else";
  PlayerPref::TotalEnemy = 99;
  startMission();
  EXPECT_EQ(PlayerPref::MissionName, "SuicideFactory");
  EXPECT_EQ(PlayerPref::MissionTask, "Task 1");
  EXPECT_EQ(PlayerPref::TotalEnemy, 10);
  EXPECT_EQ(text(gm().GPMain.TxtKill), "0/10");
  EXPECT_EQ(store().getInt(PrefKeys::TotalEnemyInMission(1)), 10);

  // A mission the tables do not have keeps the session's values, and says so.
  fresh();
  // For a number beyond the tables the session is the one source left, so its name and kill target
  // stay in force and the log says which values are used.
  PlayerPref::MissionNo = 9;
  PlayerPref::MissionName = "Night Run";
  PlayerPref::TotalEnemy = 7;
  startMission();
  EXPECT_EQ(PlayerPref::TotalEnemy, 7);
  EXPECT_TRUE(
      logged("No entry for mission 9 in the mission tables; it keeps the session's \"Night Run\" with 7 "
             "kills to make"));
}

TEST_F(MissionTest, UnlockRules) {
  struct Case {
    int mission, unlockedBefore, unlockedAfter;
  };
  // Completing a mission unlocks the next one, and the stored number never falls: the result is
  // the larger of the old value and mission + 1. Mission 3 with 6 unlocked stays at 6, mission 5
  // with 2 goes straight to 6, and mission 19 with 20 stays at 20.
  for (const Case c : {Case{3, 6, 6}, Case{3, 3, 4}, Case{3, 0, 4}, Case{5, 5, 6}, Case{5, 2, 6},
                       Case{5, 9, 9}, Case{6, 6, 7}, Case{19, 19, 20}, Case{19, 20, 20}}) {
    SCOPED_TRACE(testing::Message() << "mission " << c.mission << " unlocked " << c.unlockedBefore);
    fresh();
    PlayerPref::MissionNo = c.mission;
    // Zero stands for a player without a saved value: the key is left unwritten, and completing
    // mission 3 still has to give 4.
    if (c.unlockedBefore) store().setInt(PrefKeys::Total_unlock_levels, c.unlockedBefore);
    startMission();
    PlayerPref::KillEnemy = PlayerPref::TotalEnemy;  // the mission's own target, from its tables
    gm().KillEnemy();
    EXPECT_EQ(store().getInt(PrefKeys::Total_unlock_levels), c.unlockedAfter);
  }
}

TEST_F(MissionTest, ClockCountsUpWithoutALimit) {
  startMission();
  GP_manager::timer = 125.4f;
  frame();
  EXPECT_EQ(text(gm().GPMain.TxtTime), "2:05");
}

TEST_F(MissionTest, TwoMinuteLimitCountsDownTurnsRedAndEndsInGameOver) {
  store().setInt(PrefKeys::TotalDoller, 10);
  startMission({GP_MissionInfo{2, true, 0}});
  // The limit of 2 is in minutes. The clock has already run a little by the end of the start-up,
  // so slightly less than 120 s remain and the display reads 1:59.
  EXPECT_EQ(text(gm().GPMain.TxtTime), "1:59");
  const glm::vec4 white = gm().GPMain.TxtTime->color;

  // One frame takes the timer to about 109.917, leaving 10.08 s. The text already drops the
  // fraction to 0:10, but the colour tests the exact remainder. Six more frames leave about 9.98
  // s, which is under ten, and the text turns red.
  GP_manager::timer = 109.9f;
  frame();
  EXPECT_EQ(text(gm().GPMain.TxtTime), "0:10");
  EXPECT_EQ(gm().GPMain.TxtTime->color, white) << "10.08 s left: not yet red";
  frame(6);
  EXPECT_EQ(gm().GPMain.TxtTime->color, glm::vec4(1, 0, 0, 1));

  // The next frame carries the timer past 120 s, and the remainder is shown as 0:00 rather than as
  // a negative time.
  GP_manager::timer = 119.99f;
  frame();
  EXPECT_EQ(text(gm().GPMain.TxtTime), "0:00");
  EXPECT_EQ(gm().GPMain.TxtTime->color, glm::vec4(1, 0, 0, 1)) << "stays red";
  // The 200 damage is more than the player's 100 hit points, so health stops at zero instead of
  // going negative, and both bars follow it.
  EXPECT_FLOAT_EQ(player->hitPoints, 0.0f) << "200 damage";
  EXPECT_EQ(PlayerPref::Health, 0);
  auto* simple = find("Canvas/powerbar/bar_simple");
  auto* glow = find("Canvas/powerbar/bar_glow");
  EXPECT_FLOAT_EQ(simple->getComponent<gw::ui::Image>()->fillAmount(), 0.0f);
  EXPECT_FLOAT_EQ(glow->getComponent<gw::ui::Image>()->fillAmount(), 0.0f);
  // An assertion and not an expectation, because the loop below checks the position of every
  // explosion it finds and would pass without checking anything if there were none.
  ASSERT_EQ(explosions(), 1u);
  for (auto* r : world->roots())
    if (r->name() == kit::kExplosionName) {
      EXPECT_EQ(r->transform().position(), glm::vec3(4.0f, 1.6f, -2.0f)) << "at the camera";
    }
  EXPECT_FALSE(active(gm().GPGameOver.GameOver));
  seconds(1.0f);
  EXPECT_TRUE(active(gm().GPGameOver.GameOver));
  EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 22);
}

// Health reports: the stored whole part and which bar shows (halves round to even).
TEST_F(MissionTest, HealthDisplay) {
  struct Case {
    float report;
    int stored;
    bool glowing;
  };
  startMission();
  auto* simple = find("Canvas/powerbar/bar_simple");
  auto* glow = find("Canvas/powerbar/bar_glow");
  // The stored number drops the fraction, while the choice of bar uses the rounded report. 39.5 is
  // stored as 39 but rounds to 40 and keeps the simple bar; 38.5 rounds to the even 38 and glows.
  // Reports are held between 0 and 100, so 130 is stored as 100 and -5 as 0.
  for (const Case c :
       {Case{39.5f, 39, false}, Case{38.5f, 38, true}, Case{40.0f, 40, false}, Case{100.0f, 100, false},
        Case{130.0f, 100, false}, Case{-5.0f, 0, true}, Case{20.0f, 20, true}}) {
    SCOPED_TRACE(c.report);
    gm().Health(c.report);
    EXPECT_EQ(PlayerPref::Health, c.stored);
    EXPECT_EQ(simple->activeSelf(), !c.glowing);
    EXPECT_EQ(glow->activeSelf(), c.glowing);
    EXPECT_EQ(active(gm().GPMain.healthanimation), c.glowing);
    // Both bars are filled from the stored number, the hidden one too, so 39.5 gives 0.39 and a
    // switch of bars never shows an old level.
    EXPECT_FLOAT_EQ(simple->getComponent<gw::ui::Image>()->fillAmount(), c.stored * 0.01f);
    EXPECT_FLOAT_EQ(glow->getComponent<gw::ui::Image>()->fillAmount(), c.stored * 0.01f);
  }
}

TEST_F(MissionTest, LowHealthOpensTheOfferOnceAndNotWhilePaused) {
  startMission();
  // The offer is opened by the per-frame update, not by the health report itself. A report made
  // during a pause is therefore not lost; the first frame after the pause acts on it.
  PlayerPref::IsGamePause = true;
  gm().Health(15.0f);
  frame();
  EXPECT_FALSE(panel->isHealthAlertShown) << "not while paused";
  PlayerPref::IsGamePause = false;
  frame();
  EXPECT_TRUE(panel->isHealthAlertShown);
  EXPECT_TRUE(active(panel->health));
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
}

TEST_F(MissionTest, AmmunitionTextFollowsTheMagazineOnly) {
  startMission();
  PlayerPref::BulletLeft = 30;
  PlayerPref::Ammo = 90;
  gm().Ammo();
  EXPECT_EQ(text(gm().GPMain.TxtAmmo), "30/90");
  // Ammo() compares just the magazine with its remembered value. The new 60 stays unseen until the
  // magazine changes to 29, and then both numbers are written together.
  PlayerPref::Ammo = 60;
  gm().Ammo();
  EXPECT_EQ(text(gm().GPMain.TxtAmmo), "30/90") << "a change of the spare bullets alone does not refresh";
  PlayerPref::BulletLeft = 29;
  gm().Ammo();
  EXPECT_EQ(text(gm().GPMain.TxtAmmo), "29/60");
}

TEST_F(MissionTest, BulletOfferOpensOncePerWeapon) {
  startMission();
  // A low magazine with no spare bullets triggers the offer. The manager remembers the weapon it
  // was made for, so closing the panel and reporting the same state again does not reopen it,
  // while weapon 4 gets its own offer.
  PlayerPref::BulletLeft = 8;
  PlayerPref::Ammo = 0;
  PlayerPref::CurrentWeapon = 3;
  gm().Ammo();
  EXPECT_TRUE(active(panel->bullets));
  panel->bulletAnimate_out();
  gm().Ammo();
  EXPECT_FALSE(active(panel->bullets)) << "same weapon: not again";
  PlayerPref::CurrentWeapon = 4;
  gm().Ammo();
  EXPECT_TRUE(active(panel->bullets)) << "another weapon in the same state";
}

// The zone name is part of the key, so each zone has its own count. "HeadShot" additionally shows
// a banner, which is hidden by hand before the second zone so that a new appearance would be
// noticed.
TEST_F(MissionTest, HitZoneReportsCount) {
  startMission();
  gm().SaveTotalHeadShoot("HeadShot");
  gm().SaveTotalHeadShoot("HeadShot");
  EXPECT_EQ(store().getInt(PrefKeys::TotalHeadShot), 2);
  EXPECT_TRUE(panel->HeadShoot->object().activeSelf()) << "the head-shot banner";
  panel->HeadShoot->object().setActive(false);
  gm().SaveTotalHeadShoot("Chest");
  EXPECT_EQ(store().getInt(PrefKeys::Total("Chest")), 1);
  EXPECT_FALSE(panel->HeadShoot->object().activeSelf()) << "other zones only count";
}

TEST_F(MissionTest, KillingShotsAddTheirWholeMetresToTheDistanceTotal) {
  startMission();
  // Each shot is cut to whole metres before it is added: 23 + 0 + 7 = 30. Adding first would give
  // 31, and the negative distance counts as nothing instead of taking 3 away.
  for (float m : {23.9f, 0.4f, 7.0f, -3.0f}) gm().SaveTotalDistanceShot(m);
  EXPECT_EQ(store().getInt(PrefKeys::TotalDistanceShot), 30);
}

// Every counter starts at the largest int, where a plain addition would overflow, which is
// undefined behaviour for signed numbers in C++. Each update must leave the value where it is.
TEST_F(MissionTest, SavedCountsStopAtTheirLimitInsteadOfWrapping) {
  constexpr int kMax = 2147483647;
  for (std::string_view key :
       {PrefKeys::TotalDoller, PrefKeys::TotalMedal, PrefKeys::TotalGarnade, PrefKeys::TotalArmor,
        PrefKeys::TotalHeadShot, PrefKeys::TotalDistanceShot, PrefKeys::TotalEnemiesKillsInAllMissions})
    store().setInt(key, kMax);
  startMission();
  // The kill count is put at the limit too, so that the cash formula itself, and not just the sum
  // it is added to, has to saturate.
  PlayerPref::KillEnemy = kMax;
  gm().SaveTotalHeadShoot("HeadShot");
  gm().SaveTotalDistanceShot(50.0f);
  gm().KillEnemy();
  for (const char* type : {"CASH", "MEDAL", "GRENADE", "ARMOR"}) {
    gm().rewardType = type;
    gm().OnRewardEventResponse(true);
  }
  gm().GameOver();
  EXPECT_EQ(text(gm().GPGameOver.Cash), "+2147483647") << "kills x 2 + 12 saturates too";
  for (std::string_view key :
       {PrefKeys::TotalDoller, PrefKeys::TotalMedal, PrefKeys::TotalGarnade, PrefKeys::TotalArmor,
        PrefKeys::TotalHeadShot, PrefKeys::TotalDistanceShot, PrefKeys::TotalEnemiesKillsInAllMissions})
    EXPECT_EQ(store().getInt(key), kMax) << key;
  EXPECT_EQ(PlayerPref::TotalDoller, kMax);
}

// Reset() writes the texts from the session values. Cash and medals appear as plain numbers,
// grenades and armor with at least two digits, so 0 reads "00" and 7 reads "07".
TEST_F(MissionTest, ResetRewritesTheCounters) {
  startMission();
  PlayerPref::TotalDoller = 5;
  PlayerPref::TotalMedal = 123;
  PlayerPref::TotalGrenade = 0;
  PlayerPref::TotalArmor = 7;
  gm().Reset();
  EXPECT_EQ(text(gm().GPMain.TxtCash), "5");
  EXPECT_EQ(text(gm().GPMain.TxtMedal), "123");
  EXPECT_EQ(text(gm().GPMain.TxtGarnade), "00");
  EXPECT_EQ(text(gm().GPMain.TxtArmor), "07");
}

// Every path that used to run an end sequence twice: one result screen, one payment.
TEST_F(MissionTest, AMissionPaysItsEndCashOnce) {
  struct Case {
    const char* path;
    std::function<void()> run;
    int kills;
    bool completed;
  };
  // Each path brings two triggers together, and the expected kills decide the pay. The eleventh
  // kill during the wait still counts, giving 11 x 2 + 12 = 34. Death beats a pending completion
  // because its end comes after one second instead of two, yet the ten kills still pay 32.
  const std::vector<Case> cases = {
      {"kill during the two-second wait",
       [this] {
         PlayerPref::KillEnemy = 10;
         // The first call schedules the completion for two seconds later. The call made one second
         // on must neither schedule another nor move the first, so the screen is open by 2.5 s.
         gm().KillEnemy();
         seconds(1.0f);
         PlayerPref::KillEnemy = 11;
         gm().KillEnemy();
         seconds(1.5f);
         world->setTimeScale(1.0f);  // something restores time: the second schedule must not fire
         seconds(2.5f);
       },
       11, true},
      {"extra task after the completion test passed",
       [this] {
         // The info is replaced after the start, so this changes the number of tasks required for
         // the mission already running.
         gm().GPMissionInfo = GP_MissionInfo{5, true, 1};
         PlayerPref::KillEnemy = 10;
         PlayerPref::ExtraTask_achivement = 1;
         gm().KillEnemy();
         PlayerPref::ExtraTask_achivement = 2;
         gm().CheckMissionCompleteCondition();
         seconds(2.0f);
         world->setTimeScale(1.0f);
         seconds(2.5f);
       },
       10, true},
      {"death plus time over",
       [this] {
         gm().TimeoverAtCamera();  // kills the player: the kit schedules GameOver too
         seconds(1.0f);
         // The end screen has set the scale to 0, which would hold back a leftover schedule on
         // game time. Restoring it gives such a schedule the chance to fire, and it must not.
         world->setTimeScale(1.0f);
         seconds(1.5f);
       },
       0, false},
      {"shielded player at time over every frame",
       [this] {
         // The start has already copied its own values into the session, so the limit is set in
         // both places. One minute is 60 s, and the timer is put right on it.
         gm().GPMissionInfo = GP_MissionInfo{1, true, 0};
         PlayerPref::isExtraItemPick = true;
         PlayerPref::DefuseBombTime = 1;
         // The shield keeps the player alive, so the time-over condition holds again on each of
         // the 30 frames and has to be remembered as handled.
         PlayerPref::IsPickArmor = true;
         GP_manager::timer = 60.0f;
         frame(30);
         EXPECT_EQ(explosions(), 1u) << "one explosion";
         seconds(1.0f);
         world->setTimeScale(1.0f);
         seconds(1.5f);
       },
       0, false},
      {"death while the completion is pending",
       [this] {
         PlayerPref::KillEnemy = 10;
         gm().KillEnemy();
         player->ApplyDamage(500.0f);
         seconds(1.0f);
         world->setTimeScale(1.0f);
         seconds(2.5f);
       },
       10, false},
      {"game over called twice",
       [this] {
         gm().GameOver();
         gm().GameOver();
       },
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fresh();
    store().setInt(PrefKeys::TotalDoller, 100);
    startMission();
    c.run();
    const int pay = c.kills * 2 + 12;
    EXPECT_EQ(store().getInt(PrefKeys::TotalDoller), 100 + pay);
    EXPECT_EQ(PlayerPref::TotalDoller, 100 + pay);
    // Exactly one of the two result screens may be open, whichever trigger came first.
    EXPECT_EQ(active(gm().GPGameCompleted.Gamecompleted), c.completed);
    EXPECT_EQ(active(gm().GPGameOver.GameOver), !c.completed);
    EXPECT_TRUE(gm().missionEnded());
  }
}

TEST_F(MissionTest, TimeoverActsOncePerMission) {
  startMission();
  // With the shield up the blast takes no health, so the mission must end through the time-over
  // path itself and not through the player's death.
  PlayerPref::IsPickArmor = true;
  gm().TimeoverAtCamera();
  gm().TimeoverAtCamera();
  EXPECT_EQ(explosions(), 1u);
  EXPECT_FLOAT_EQ(player->hitPoints, 100.0f) << "the shield holds";
  frame();
  EXPECT_FALSE(panel->isHealthAlertShown) << "the health offer would freeze time before the screen";
  seconds(1.0f);
  EXPECT_TRUE(active(gm().GPGameOver.GameOver));
}

TEST_F(MissionTest, PlayTimeIsSavedOnce) {
  store().setFloat(PrefKeys::TotalTimePlayed, 50.0f);
  startMission();
  // The saved 50 s, the clock at 30 and the two seconds until completion make about 82. The
  // tolerance covers the few extra frames.
  GP_manager::timer = 30.0f;
  PlayerPref::KillEnemy = 10;
  gm().KillEnemy();
  seconds(2.0f);
  const float afterCompletion = store().getFloat(PrefKeys::TotalTimePlayed);
  EXPECT_NEAR(afterCompletion, 82.0f, 0.1f);
  // Going home normally saves the clock as well, so the manager has to know that completion
  // already did; otherwise the total would come to about 114.
  gm().Home();
  EXPECT_FLOAT_EQ(store().getFloat(PrefKeys::TotalTimePlayed), afterCompletion)
      << "going home from the completion screen does not count the mission twice";
}

TEST_F(MissionTest, HomeSavesTheClockAndLoadsTheMenu) {
  store().setFloat(PrefKeys::TotalTimePlayed, 10.0f);
  startMission();
  GP_manager::timer = 12.5f;
  // Home may be pressed on a frozen screen. The scale must return to 1, or the menu would load
  // with time standing still.
  world->setTimeScale(0.0f);
  gm().Home();
  EXPECT_FLOAT_EQ(store().getFloat(PrefKeys::TotalTimePlayed), 22.5f);
  EXPECT_FLOAT_EQ(PlayerPref::TotalTimePlayed, 22.5f);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  frame();
  EXPECT_EQ(world->activeScene(), scene::kMenu);
}

TEST_F(MissionTest, EmptyHintListLeavesTheHintAlone) {
  startMission();
  // Choosing a hint from an empty list would index past its end, so the text is left empty and the
  // rest of the end sequence still runs.
  gm().hints.clear();
  gm().GameOver();
  EXPECT_EQ(text(gm().GPGameOver.Hint), "");
  EXPECT_TRUE(active(gm().GPGameOver.GameOver));
}

TEST_F(MissionTest, FieldsAndOperationsByName) {
  startMission();
  const gw::TypeInfo& type = gm().type();
  // Scene data and button bindings refer to members by these strings, so renaming a field in the
  // class breaks them without a compile error. This list catches it.
  for (const char* f : {"is_apply_change", "GPMain", "GPZoom", "GPGameCompleted", "GPGamePause", "GPGameOver",
                        "GPMissionInfo", "rewardedAd", "WeaponEffectsComponent", "extraItemADs", "rewardType",
                        "minutes", "seconds", "tempt", "timer", "armortime", "bulletLeft", "info", "hints"})
    EXPECT_NE(type.findField(f), nullptr) << f;
  GP_manager::timer = 3.5f;
  // The timer is static, yet it is read through an instance like any other field, and its float
  // value arrives as a double.
  EXPECT_DOUBLE_EQ(type.findField("timer")->get(&gm()).f, 3.5);
  PlayerPref::KillEnemy = 10;
  EXPECT_TRUE(gm().callOp("KillEnemy"));
  EXPECT_TRUE(gm().completionPending());
  // An operation with a parameter takes it as a std::string, the same route as the bracketed text
  // of a button binding.
  EXPECT_TRUE(gm().callOp("SaveTotalHeadShoot", std::string("HeadShot")));
  EXPECT_EQ(store().getInt(PrefKeys::TotalHeadShot), 1);
}

}  // namespace
}  // namespace mission_test
