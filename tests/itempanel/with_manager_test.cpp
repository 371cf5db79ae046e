// The item panel and the task banners driven by the real mission manager on the same object.
#include "game/mission/GP_manager.h"
#include "item_panel_fixture.h"

namespace {

// Adds the real mission manager to the panel's object. Damage, kills and hit-zone reports now
// reach the panel and the banners through the manager, so these tests cover the conditions for
// opening an offer and not just the opening itself.
class WithManagerTest : public ItemPanelTest {
 protected:
  void SetUp() override {
    ItemPanelTest::SetUp();
    // Mission values are set before the manager is added, so it cannot start from what an earlier
    // test left.
    gw::prefs().setInt(PrefKeys::TotalArmor, 0);
    PlayerPref::TotalEnemy = 2;
    PlayerPref::MissionNo = 3;
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    manager = &panel->object().addComponent<GP_manager>();
    // The armor display objects are supplied by hand before the manager's first frame, since no
    // scene file fills them in here.
    GP_MainC& hud = manager->GPMain;
    hud.TxtArmor = &world.createObject("TxtArmor", canvasObj).addComponent<gw::ui::Text>();
    hud.ImgArmor = &world.createObject("ImgArmor", canvasObj).addComponent<gw::ui::Image>();
    hud.GlowArmor = makeObject("GlowArmor");
    hud.ArmorAds = makeObject("ArmorAds");
  }
  // These flags outlive the fixture, so a paused or finished mission would otherwise carry over
  // into the next test and keep its offers closed.
  void TearDown() override {
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    PlayerPref::IsGamePause = false;
    PlayerPref::IsGameOver = false;
    ItemPanelTest::TearDown();
  }
  // The count goes up before the manager is told, because the manager compares the total,
  // including this kill, with the target.
  void kill() {
    ++PlayerPref::KillEnemy;
    manager->KillEnemy();
  }

  GP_manager* manager = nullptr;
};

TEST_F(WithManagerTest, HealthOfferOpensOncePerMissionAndNotWhilePausedOrOver) {
  struct Case {
    const char* what;
    bool paused, over;
    float hitPoints;
    bool opens;
  };
  // The limit is inclusive: 21 stays closed and 20 opens. The paused and finished rows come first
  // on purpose, as the later opening at 20 shows that a suppressed offer does not use up the
  // single one per mission.
  const Case cases[] = {
      {"above 20", false, false, 21, false},
      {"paused at 15", true, false, 15, false},
      {"mission over at 15", false, true, 15, false},
      {"at 20", false, false, 20, true},
      {"again at 10 in the same mission", false, false, 10, false},
  };
  frame();
  for (const Case& c : cases) {
    PlayerPref::IsGamePause = c.paused;
    PlayerPref::IsGameOver = c.over;
    // Healing to 100 first makes the damage land exactly on the wanted value, for example 100 - 21
    // = 79 points. Going through ApplyDamage also updates PlayerPref::Health.
    fpsPlayer->hitPoints = 100;
    fpsPlayer->ApplyDamage(100 - c.hitPoints);
    ASSERT_EQ(PlayerPref::Health, static_cast<int>(c.hitPoints)) << c.what;
    frame();
    EXPECT_EQ(active(panel->health), c.opens) << c.what;
    EXPECT_EQ(scale(), c.opens ? 0.0f : 1.0f) << c.what;
    // Closes the window and restarts time for the next row without clearing the flag that prevents
    // a second opening.
    panel->healthAnimate_out();
  }
  PlayerPref::IsGamePause = false;
  PlayerPref::IsGameOver = false;
  frame();
  EXPECT_FALSE(active(panel->health)) << "closing the offer does not let it open again";
}

TEST_F(WithManagerTest, BulletOfferOpensOncePerWeaponWhenTheWeaponRunsDry) {
  gunA->bulletsLeft = 10;
  gunA->ammo = 0;
  gunB->bulletsLeft = 3;
  gunB->ammo = 0;
  frame();
  EXPECT_TRUE(active(panel->bullets)) << "10 in the magazine and no spare bullets";
  EXPECT_EQ(scale(), 0.0f);
  EXPECT_EQ(panel->currentWeapon, 2);
  panel->bulletAnimate_out();
  // The gun is still as empty as before, so only the memory of the last opening keeps the offer
  // closed.
  frame(3);
  EXPECT_FALSE(active(panel->bullets)) << "not twice in a row for the same weapon";
  weapons->SelectWeapon(1);
  frame();
  EXPECT_TRUE(active(panel->bullets)) << "the other weapon in the same state";
  EXPECT_EQ(panel->currentWeapon, 3);
  panel->bulletAnimate_out();
  gunB->ammo = 5;
  weapons->SelectWeapon(0);
  // The last opening was for weapon 3, so weapon 2 could be offered again. With no spare bullets
  // either, the eleventh bullet in the magazine is the only thing that prevents it.
  gunA->bulletsLeft = 11;
  frame();
  EXPECT_FALSE(active(panel->bullets)) << "more than 10 in the magazine";
}

// Each report raises the total of its own zone by one, but only the head also triggers the banner
// and its sound.
TEST_F(WithManagerTest, HitZoneReportsShowTheHeadShotBannerOnlyForTheHead) {
  frame();
  const std::pair<const char*, bool> cases[] = {{"Leg", false}, {"Body", false}, {"HeadShot", true}};
  for (auto [zone, banner] : cases) {
    const int before = gw::prefs().getInt(PrefKeys::Total(zone));
    manager->SaveTotalHeadShoot(zone);
    EXPECT_EQ(gw::prefs().getInt(PrefKeys::Total(zone)), before + 1) << zone;
    EXPECT_EQ(shown(panel->HeadShoot), banner) << zone;
    EXPECT_EQ(panel->AudioHeadShoot->isPlaying(), banner) << zone;
  }
  seconds(2.1f);
  EXPECT_FALSE(shown(panel->HeadShoot));
}

TEST_F(WithManagerTest, ArmorOfferAppearsOnlyWhenTheShieldEnds) {
  struct Case {
    int charges;
    bool offerAfterShield;
  };
  // Using the shield takes one charge. From 1 none is left, so the offer follows when the shield
  // ends; from 2 one remains and no offer is made.
  const Case cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    gw::prefs().setInt(PrefKeys::TotalArmor, c.charges);
    manager->GPMain.ArmorAds->setActive(false);
    frame();
    manager->usearmor();
    EXPECT_TRUE(shown(panel->armorEquiped)) << c.charges;
    EXPECT_FALSE(active(manager->GPMain.ArmorAds)) << c.charges << ": not while the shield is unused";
    // Waiting alone must not wear the shield down, as its countdown starts with the first hit.
    seconds(5.0f);
    EXPECT_FALSE(active(manager->GPMain.ArmorAds)) << c.charges;
    fpsPlayer->ApplyDamage(10);  // starts the 15 s countdown
    // The checks fall at 14.5 s and 15.5 s after the hit, on either side of the 15 s end.
    seconds(14.5f);
    EXPECT_FALSE(active(manager->GPMain.ArmorAds)) << c.charges << ": not before the shield ends";
    EXPECT_TRUE(PlayerPref::IsPickArmor);
    seconds(1.0f);
    EXPECT_FALSE(PlayerPref::IsPickArmor) << c.charges;
    EXPECT_EQ(active(manager->GPMain.ArmorAds), c.offerAfterShield) << c.charges;
  }
}

TEST_F(WithManagerTest, TaskBannerAfterEachKillWhileNoExtraTaskIsDone) {
  manager->GPMissionInfo.IsExtraItemPick = true;
  manager->GPMissionInfo.TotalExtraItemPick = 2;
  manager->GPMissionInfo.TotalExtraItemTime = 10;
  frame();
  ASSERT_EQ(tasks->TxtTargetTask->text, "Destroy the two computers");
  struct Step {
    int tasksDone;
    bool banner;
    bool completes;
  };
  const Step steps[] = {
      {0, false, false},  // kill 1 of 2: below the target, no test
      {0, true, false},   // kill 2: the target is met but no task is done
      {0, true, false},   // kill 3
      {1, false, false},  // kill 4 with one task done: neither banner nor completion
      {2, false, true},   // kill 5 with both tasks: complete
  };
  int n = 0;
  for (const Step& s : steps) {
    ++n;
    // Set before the kill, since the kill is what makes the manager test the mission's conditions.
    PlayerPref::ExtraTask_achivement = s.tasksDone;
    kill();
    EXPECT_EQ(shown(tasks->TargetTask), s.banner) << "kill " << n;
    EXPECT_EQ(manager->completionPending(), s.completes) << "kill " << n;
    // Longer than the 10 s delay of the banner, so that a banner seen after the next kill must be
    // a new one.
    seconds(10.5f);  // every banner has gone again
    if (!s.completes) {
      EXPECT_FALSE(shown(tasks->TargetTask)) << "kill " << n;
    }
  }
}

TEST_F(WithManagerTest, CompletionWithExtraTasksHidesTheProgressBanner) {
  manager->GPMissionInfo.IsExtraItemPick = true;
  manager->GPMissionInfo.TotalExtraItemPick = 1;
  manager->GPMissionInfo.TotalExtraItemTime = 10;
  frame();
  // Together with kill() this makes 2 of 2 enemies while no extra task is done, so the mission is
  // one task short of complete.
  PlayerPref::KillEnemy = 1;
  kill();
  tasks->ExtraTaskCompleteShow("1/1");
  frame();
  ASSERT_TRUE(shown(tasks->ExtraTaskComplete));
  // One of one task is now done. No time passes before the check, so the banner can only have been
  // hidden by the completion.
  PlayerPref::ExtraTask_achivement = 1;
  manager->CheckMissionCompleteCondition();
  EXPECT_FALSE(shown(tasks->ExtraTaskComplete)) << "hidden at once, before its 10 s";
}

}  // namespace
