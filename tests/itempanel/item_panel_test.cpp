/*
 * Drives the item panel and the task banners of one scene and checks what each operation leaves
 * behind: open offers, banners, cash, ammunition, hit points, sounds and the time scale.
 * Operations run directly or by name through callOp, the way buttons and delayed calls reach them.
 * The fixture tests run a first frame before the operation under test, because that frame finds
 * the weapons and resets the alert flags. The weapon in hand is chosen through PlayerPref, which
 * is shared state, so a test sets the values it depends on itself. Table tests reuse one panel for
 * all their rows and therefore reset or reopen what the previous row changed.
 */
#include <functional>

#include "engine/core/log.h"
#include "item_panel_fixture.h"

namespace {

using Banner = gw::Ref<gw::ui::UiPanelAnim>;

// The names buttons, delayed calls, tween callbacks and the driver use; a typo here breaks the
// scene's wiring silently, so they are checked against the contract.
TEST(ItemPanelNames, EveryNamedOperationAndFieldIsBound) {
  // The odd spellings and uneven capitals, such as BulletAnimate_in beside bulletAnimate_out, are
  // the bound names themselves. Tidying one only here makes findOp return null and the test fail.
  const gw::TypeInfo& items = ExtraItemADs::staticType();
  for (const char* op : {"healthAnimate_in",
                         "healthAnimate_out",
                         "BulletAnimate_in",
                         "bulletAnimate_out",
                         "Lackofcashw",
                         "lackofcash_out",
                         "delaytimetozero",
                         "useButon_health",
                         "useButon_Bullet",
                         "shopCashAnaimation",
                         "stopsound",
                         "HealthAdsByVedioAds",
                         "BulletAdsByVedioAds",
                         "useButon_healthVideoAd",
                         "useButon_bulletsVideoAd",
                         "Resetmagzine",
                         "healthPick_in",
                         "healthPick_out",
                         "healthfull_in",
                         "healthFull_out",
                         "MagazineFull_in",
                         "MagazineFull_out",
                         "ammoPick_in",
                         "ammoPick_out",
                         "armorPick_in",
                         "armorPick_out",
                         "headshoot_in",
                         "headshoot_out",
                         "FreeGrenade_in",
                         "FreeGrenade_out",
                         "MinesNearby_in",
                         "Minesnearby_out",
                         "ExtraTextShow_in",
                         "ExtraTextShow_out"})
    EXPECT_NE(items.findOp(op), nullptr) << op;
  // The argument kind is part of the contract too: callers pass the amount to display as a float
  // along with the name.
  EXPECT_EQ(items.findOp("shopCashAnaimation")->arg, gw::ArgKind::Float);
  for (const char* field : {"m_Canvas",
                            "Cash",
                            "AmmoEquiped",
                            "armorEquiped",
                            "healthEquiped",
                            "healthFull",
                            "HeadShoot",
                            "MagazineFull",
                            "FreeGrenade",
                            "FreeArmor",
                            "EnjoyingWindow",
                            "RateusWindow",
                            "TextMinesNearby",
                            "TextExtraWarning",
                            "TxtCash",
                            "counting",
                            "AudioHeadShoot",
                            "AudioSwipe",
                            "player",
                            "TxtAmo",
                            "LackoffCash_Health",
                            "LackoffCash_Bullet",
                            "Grenade_amo",
                            "health",
                            "Lackofcash",
                            "bullets",
                            "isHealthAlertShown",
                            "isBulletAlertShown",
                            "weaponObj",
                            "WeaponBehaviorComponent",
                            "PlayerWeaponsComponent",
                            "currentWeapon"})
    EXPECT_NE(items.findField(field), nullptr) << field;
  const gw::TypeInfo& tasks = GP_animation::staticType();
  for (const char* op :
       {"TargetTaskTextShow", "TargetTaskTextHide", "ExtraTaskCompleteShow", "ExtraTaskCompleteHide"})
    EXPECT_NE(tasks.findOp(op), nullptr) << op;
  // The string becomes the banner's text, so a binding without an argument would lose the progress
  // message.
  EXPECT_EQ(tasks.findOp("ExtraTaskCompleteShow")->arg, gw::ArgKind::String);
  for (const char* field :
       {"m_Canvas", "TargetTask", "ExtraTaskComplete", "TxtTargetTask", "TxtExtraTaskComple"})
    EXPECT_NE(tasks.findField(field), nullptr) << field;
}

TEST_F(ItemPanelTest, FirstFrameFindsTheWeaponsAndResetsTheAlerts) {
  // Stale values are planted before the first frame, so the later checks for -1 and false prove
  // that the frame reset them.
  panel->currentWeapon = 7;
  panel->isHealthAlertShown = true;
  frame();
  EXPECT_FALSE(world.service<gw::ui::UiService>()->autoAnimation);
  EXPECT_TRUE(panel->m_Canvas->inputEnabled);
  EXPECT_TRUE(shown(panel->Cash));
  // At this point weaponObj is the object that holds the weapon list. Serving a bullet offer later
  // points it at the gun in hand instead.
  EXPECT_EQ(panel->weaponObj.get(), &weapons->object());
  EXPECT_EQ(panel->PlayerWeaponsComponent.get(), weapons);
  // -1 matches no kit weapon number, so no weapon counts as already offered at the start.
  EXPECT_EQ(panel->currentWeapon, -1);
  EXPECT_FALSE(panel->isHealthAlertShown);
  EXPECT_FALSE(panel->isBulletAlertShown);
  EXPECT_EQ(tasks->TxtTargetTask->text, "Destroy the two computers");
}

// Each row forces the three windows and the time scale into a known state, runs one operation by
// name and compares everything. Lackofcashw, for example, starts with both offers open and must
// end with only the notice open and time stopped, while delaytimetozero must stop time and leave
// the open bullet offer alone.
TEST_F(ItemPanelTest, OffersAndNoticeStopAndRestartTime) {
  frame();
  struct Open {
    bool health, bullets, notice;
  };
  struct Case {
    const char* op;
    Open before;
    // Opposite to scaleAfter in each row, so an operation that forgot to touch the time scale
    // would fail.
    float scaleBefore;
    Open after;
    float scaleAfter;
  };
  const Case cases[] = {
      {"healthAnimate_in", {false, false, false}, 1, {true, false, false}, 0},
      {"healthAnimate_out", {true, false, false}, 0, {false, false, false}, 1},
      {"BulletAnimate_in", {false, false, false}, 1, {false, true, false}, 0},
      {"bulletAnimate_out", {false, true, false}, 0, {false, false, false}, 1},
      {"Lackofcashw", {true, true, false}, 1, {false, false, true}, 0},
      {"lackofcash_out", {false, false, true}, 0, {false, false, false}, 1},
      {"delaytimetozero", {false, true, false}, 1, {false, true, false}, 0},
  };
  for (const Case& c : cases) {
    panel->health->setActive(c.before.health);
    panel->bullets->setActive(c.before.bullets);
    panel->Lackofcash->setActive(c.before.notice);
    world.setTimeScale(c.scaleBefore);
    ASSERT_TRUE(panel->callOp(c.op)) << c.op;
    EXPECT_EQ(scale(), c.scaleAfter) << c.op;
    EXPECT_EQ(active(panel->health), c.after.health) << c.op;
    EXPECT_EQ(active(panel->bullets), c.after.bullets) << c.op;
    EXPECT_EQ(active(panel->Lackofcash), c.after.notice) << c.op;
  }
  // The first frame cleared both flags, and the closing operations ran after the opening ones.
  // That they are still set shows that closing an offer does not make it available again.
  EXPECT_TRUE(panel->isHealthAlertShown);
  EXPECT_TRUE(panel->isBulletAlertShown);
}

// ShowBulletAlert answers whether the offer may open now. The answer depends on the alert flag
// together with the weapon number stored at the last opening. Only that one number is remembered:
// once the offer has opened for weapon 3, weapon 2 is allowed again although it was never served
// in between.
TEST_F(ItemPanelTest, BulletOfferOpensOncePerWeaponUntilServed) {
  frame();
  // Enough for the purchase step, which costs 300. A refused purchase would leave the flag set and
  // change the expected answers of that step.
  setCash(1000);
  struct Step {
    const char* what;
    int gunIndex;  // the weapon in hand: 0 is kit weapon 2, 1 is kit weapon 3
    std::function<void()> action;
    bool expected;
  };
  const Step steps[] = {
      {"nothing opened yet", 0, [] {}, true},
      {"opened for weapon 2", 0, [&] { panel->BulletAnimate_in(); }, false},
      {"another weapon in hand", 1, [] {}, true},
      {"back to weapon 2", 0, [] {}, false},
      {"the free variant does not clear the flag", 0, [&] { panel->useButon_bulletsVideoAd(); }, false},
      {"bought for weapon 2", 0, [&] { panel->useButon_Bullet(); }, true},
      {"opened again", 0, [&] { panel->BulletAnimate_in(); }, false},
      {"rewarded bullets", 0, [&] { panel->BulletAdsByVedioAds(); }, true},
      {"opened for weapon 3", 1, [&] { panel->BulletAnimate_in(); }, false},
      {"weapon 2 then differs from the last opening", 0, [] {}, true},
  };
  // The steps form one sequence on the same panel, each starting from the state the previous one
  // left, so their order cannot be changed freely.
  for (const Step& s : steps) {
    PlayerPref::CurrentGunIndex = s.gunIndex;
    // The list position and the kit's weapon number have to move together: the operations find the
    // gun by position, while the offer is remembered by number.
    PlayerPref::CurrentWeapon = s.gunIndex + 2;
    s.action();
    EXPECT_EQ(panel->ShowBulletAlert(), s.expected) << s.what;
  }
}

TEST_F(ItemPanelTest, HealthPurchaseWith250CashCountsDownAndHeals) {
  fpsPlayer->hitPoints = 15;
  frame();
  // Health is kept twice, as the player's own hit points and as a whole number in PlayerPref. Both
  // are set to 15 so that they agree when the purchase reads them.
  PlayerPref::Health = 15;
  setCash(250);
  panel->healthAnimate_in();
  // Confirms that the offer stopped time, so the scale of 1 below must come from the purchase.
  ASSERT_EQ(scale(), 0.0f);
  ASSERT_TRUE(panel->callOp("useButon_health"));
  // The price is 100 and the gain 20 points: 250 - 100 = 150 cash and 15 + 20 = 35 hit points.
  // Both the value in memory and the saved one change at once, without waiting for the displayed
  // count.
  EXPECT_EQ(PlayerPref::TotalDoller, 150);
  EXPECT_EQ(savedCash(), 150);
  EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, 35.0f);
  EXPECT_EQ(scale(), 1.0f);
  EXPECT_FALSE(active(panel->health));
  EXPECT_TRUE(shown(panel->healthEquiped));
  EXPECT_TRUE(panel->counting->isPlaying());

  // Only the display counts down, from 250 to 150 in about one second. Halfway it should read near
  // 200, and the range of 181 to 219 leaves room for frame steps. The further 0.6 s brings the
  // total to 1.1 s, just past the end.
  seconds(0.5f);
  const int halfway = std::stoi(panel->TxtCash->text);
  EXPECT_GT(halfway, 180);
  EXPECT_LT(halfway, 220);
  EXPECT_TRUE(panel->counting->isPlaying());
  seconds(0.6f);
  EXPECT_EQ(panel->TxtCash->text, "150");
  EXPECT_FALSE(panel->counting->isPlaying()) << "the counting sound stops with the count";
}

// Two refusals for lack of cash and one because nothing is needed. The cash rows sit below the
// prices of 100 and 300, and each must light only its own text in the notice. The full-health row
// has plenty of cash, so only the health value can stop the sale; it shows a banner instead of the
// notice and time runs again.
TEST_F(ItemPanelTest, PurchasesRefusedSpendNothing) {
  frame();
  struct Case {
    const char* what;
    const char* op;
    int cash;
    int health;
    bool notice, healthText, bulletText, healthOfferOpen, healthFullBanner;
    float scaleAfter;
  };
  const Case cases[] = {
      {"health with 99 cash", "useButon_health", 99, 15, true, true, false, false, false, 0},
      {"bullets with 250 cash", "useButon_Bullet", 250, 15, true, false, true, false, false, 0},
      {"health already full", "useButon_health", 500, 100, false, false, false, true, true, 1},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left. lackofcash_out closes the notice and restarts time, but
    // the two texts and the banner are hidden by hand, or a later row could pass or fail on an old
    // one.
    panel->lackofcash_out();
    panel->LackoffCash_Health->setActive(false);
    panel->LackoffCash_Bullet->setActive(false);
    panel->healthFull->object().setActive(false);
    fpsPlayer->hitPoints = static_cast<float>(c.health);
    PlayerPref::Health = c.health;
    // A small known count, so that bullets handed out without payment would show up.
    gunA->ammo = 4;
    setCash(c.cash);
    // The health offer is opened for the bullet row as well, which shows that the notice closes
    // whichever offer is open.
    panel->healthAnimate_in();
    ASSERT_TRUE(panel->callOp(c.op)) << c.what;
    EXPECT_EQ(savedCash(), c.cash) << c.what;
    EXPECT_EQ(PlayerPref::TotalDoller, c.cash) << c.what;
    EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, static_cast<float>(c.health)) << c.what;
    EXPECT_EQ(gunA->ammo, 4) << c.what;
    EXPECT_EQ(active(panel->Lackofcash), c.notice) << c.what;
    EXPECT_EQ(active(panel->LackoffCash_Health), c.healthText) << c.what;
    EXPECT_EQ(active(panel->LackoffCash_Bullet), c.bulletText) << c.what;
    EXPECT_EQ(active(panel->health), c.healthOfferOpen) << c.what;
    EXPECT_EQ(shown(panel->healthFull), c.healthFullBanner) << c.what;
    EXPECT_EQ(scale(), c.scaleAfter) << c.what;
  }
}

TEST_F(ItemPanelTest, BulletPurchaseReplacesTheSpareBulletsWithOneReload) {
  frame();
  // List position 1 is gunB and its kit number is 3. Using the second gun catches code that serves
  // the first one regardless of the selection.
  PlayerPref::CurrentGunIndex = 1;  // the second gun is in hand
  PlayerPref::CurrentWeapon = 3;
  struct Case {
    int spare;
    int expectedSpare;
    const char* text;
  };
  // The spare count is set to one reload, not increased by it: 45 ends at 30 rather than 75. The
  // text is the magazine count, a slash and the spare count, and the 5 in the magazine stays as it
  // is.
  const Case cases[] = {{0, 30, "5/30"}, {45, 30, "5/30"}, {30, 30, "5/30"}};
  for (const Case& c : cases) {
    gunB->ammo = c.spare;
    gunB->bulletsLeft = 5;
    gunB->bulletsToReload = 30;
    // The gun that is not in hand starts empty, so bullets given to the wrong gun are noticed.
    gunA->ammo = 0;
    // Exactly the price: having just enough is accepted and leaves 0.
    setCash(300);
    panel->BulletAnimate_in();
    ASSERT_TRUE(panel->callOp("useButon_Bullet"));
    EXPECT_EQ(gunB->ammo, c.expectedSpare) << c.spare;
    EXPECT_EQ(gunA->ammo, 0) << "only the weapon in hand";
    EXPECT_EQ(panel->TxtAmo->text, c.text);
    EXPECT_EQ(savedCash(), 0);
    EXPECT_EQ(PlayerPref::TotalDoller, 0);
    EXPECT_TRUE(shown(panel->MagazineFull));
    EXPECT_FALSE(active(panel->bullets));
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(panel->isBulletAlertShown);
    // A served offer records the weapon it was for, and the panel now refers to that gun and its
    // object.
    EXPECT_EQ(panel->currentWeapon, 3);
    EXPECT_EQ(panel->WeaponBehaviorComponent.get(), gunB);
    EXPECT_EQ(panel->weaponObj.get(), &gunB->object());
  }
  seconds(1.1f);
  EXPECT_EQ(panel->TxtCash->text, "0");
}

// The reward heals 20 points with a ceiling of 100, so 99 ends at 100 and not 119. Only a player
// already at 100 gets the full banner, but the windows close and time restarts in that case too.
TEST_F(ItemPanelTest, RewardedHealthHealsUnlessFull) {
  frame();
  struct Case {
    int health;
    float expectedHitPoints;
    bool takenBanner, fullBanner;
  };
  const Case cases[] = {{15, 35, true, false}, {99, 100, true, false}, {100, 100, false, true}};
  for (const Case& c : cases) {
    panel->healthEquiped->object().setActive(false);
    panel->healthFull->object().setActive(false);
    fpsPlayer->hitPoints = static_cast<float>(c.health);
    PlayerPref::Health = c.health;
    panel->healthAnimate_in();
    // Opened by hand on top of the offer, since Lackofcashw would have closed the offer and the
    // test could not see both windows being closed.
    panel->Lackofcash->setActive(true);
    ASSERT_TRUE(panel->callOp("HealthAdsByVedioAds"));
    EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, c.expectedHitPoints) << c.health;
    EXPECT_EQ(shown(panel->healthEquiped), c.takenBanner) << c.health;
    EXPECT_EQ(shown(panel->healthFull), c.fullBanner) << c.health;
    EXPECT_FALSE(active(panel->health)) << c.health;
    EXPECT_FALSE(active(panel->Lackofcash)) << c.health;
    EXPECT_EQ(scale(), 1.0f) << c.health;
  }
}

// Unlike the purchase, the reward ignores the reload size and fills the spare bullets to maxAmmo,
// here from 3 to 180. The magazine is left at 0, hence the text 0/180.
TEST_F(ItemPanelTest, RewardedBulletsFillToTheMaximum) {
  frame();
  gunA->ammo = 3;
  gunA->maxAmmo = 180;
  gunA->bulletsLeft = 0;
  PlayerPref::CurrentWeapon = 2;
  panel->BulletAnimate_in();
  // The notice replaces the offer here, so the reward is collected from the notice and must close
  // that window and restart time.
  panel->Lackofcashw();
  ASSERT_TRUE(panel->callOp("BulletAdsByVedioAds"));
  EXPECT_EQ(gunA->ammo, 180);
  EXPECT_EQ(panel->TxtAmo->text, "0/180");
  EXPECT_TRUE(shown(panel->MagazineFull));
  EXPECT_FALSE(active(panel->bullets));
  EXPECT_FALSE(active(panel->Lackofcash));
  EXPECT_FALSE(panel->isBulletAlertShown);
  EXPECT_EQ(panel->currentWeapon, 2);
  EXPECT_EQ(scale(), 1.0f);
}

TEST_F(ItemPanelTest, FreeBulletsAddTenUpToTheMaximum) {
  frame();
  struct Case {
    int spare;
    int expected;
    bool magazineFull, ammoTaken, counting;
  };
  // 95 + 10 = 105 passes the maximum, so the count is cut to 100 and the full banner appears
  // without the counting sound. 80 + 10 = 90 fits and is reported as taken, with the sound.
  const Case cases[] = {
      {95, 100, true, false, false},
      {80, 90, false, true, true},
      {90, 100, false, true, true},  // exactly reaching the maximum still counts as taken
  };
  for (const Case& c : cases) {
    // No time passes between rows, so neither the banners nor the sound would end on their own
    // before the next check.
    panel->MagazineFull->object().setActive(false);
    panel->AmmoEquiped->object().setActive(false);
    panel->counting->Stop();
    gunA->ammo = c.spare;
    gunA->maxAmmo = 100;
    gunA->bulletsLeft = 7;
    panel->BulletAnimate_in();
    ASSERT_TRUE(panel->callOp("useButon_bulletsVideoAd"));
    EXPECT_EQ(gunA->ammo, c.expected) << c.spare;
    EXPECT_EQ(panel->TxtAmo->text, "7/" + std::to_string(c.expected));
    EXPECT_EQ(shown(panel->MagazineFull), c.magazineFull) << c.spare;
    EXPECT_EQ(shown(panel->AmmoEquiped), c.ammoTaken) << c.spare;
    EXPECT_EQ(panel->counting->isPlaying(), c.counting) << c.spare;
    EXPECT_FALSE(active(panel->bullets)) << c.spare;
    EXPECT_EQ(scale(), 1.0f);
  }
}

TEST_F(ItemPanelTest, FreeHealthHealsWithoutTouchingTime) {
  fpsPlayer->hitPoints = 50;
  frame();
  // Time is stopped beforehand so the test can tell that this operation leaves the scale alone,
  // unlike the purchase and the rewarded variant, which set it back to 1.
  world.setTimeScale(0.0f);
  ASSERT_TRUE(panel->callOp("useButon_healthVideoAd"));
  EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, 70.0f);
  EXPECT_TRUE(shown(panel->healthEquiped));
  EXPECT_TRUE(panel->counting->isPlaying());
  EXPECT_EQ(scale(), 0.0f);
}

// Run with no offer open: the text is rebuilt from the gun in hand, magazine first and spare
// bullets second.
TEST_F(ItemPanelTest, MagazineRefreshWritesTheAmmunitionText) {
  frame();
  gunA->bulletsLeft = 12;
  gunA->ammo = 60;
  ASSERT_TRUE(panel->callOp("Resetmagzine"));
  EXPECT_EQ(panel->TxtAmo->text, "12/60");
  EXPECT_TRUE(shown(panel->MagazineFull));
  EXPECT_EQ(panel->currentWeapon, -1) << "a pick-up does not count as serving the offer";
}

TEST_F(ItemPanelTest, CashDisplayShowsWholeNumbersAndStaysIn) {
  frame();
  // The fraction is cut off, not rounded, so 149.7 shows as 149 and 0.4 as 0.
  const std::pair<float, const char*> cases[] = {
      {149.7f, "149"}, {250.0f, "250"}, {0.4f, "0"}, {1234.99f, "1234"}};
  for (auto [value, text] : cases) {
    ASSERT_TRUE(panel->callOp("shopCashAnaimation", value));
    EXPECT_EQ(panel->TxtCash->text, text);
  }
  // Gives the entrance time to finish. Before that the state would not be Shown yet, and the next
  // call could not prove that the slide is not restarted.
  seconds(0.5f);
  ASSERT_EQ(panel->Cash->state(), gw::ui::UiPanelAnim::State::Shown);
  panel->shopCashAnaimation(10);
  EXPECT_EQ(panel->Cash->state(), gw::ui::UiPanelAnim::State::Shown)
      << "a shown display is not slid in again";
  panel->Cash->object().setActive(false);
  panel->shopCashAnaimation(9);
  EXPECT_TRUE(shown(panel->Cash)) << "a hidden one is";
}

// Runs each banner through its whole life: shown at once, with the right sound or none, still
// there just before its delay, and then gone with its object inactive. The delay is 2 s for the
// head shot, 10 s for the task banners and 3 s for the others.
TEST_F(ItemPanelTest, BannersHideAfterTheirDelays) {
  frame();
  struct Case {
    const char* show;
    std::function<Banner()> banner;
    // Returns null for banners that must stay silent; the loop then checks that neither sound is
    // playing.
    std::function<gw::audio::AudioSource*()> sound;
    float hideAfter;
  };
  auto swipe = [&] { return panel->AudioSwipe.get(); };
  auto none = [] { return static_cast<gw::audio::AudioSource*>(nullptr); };
  const Case cases[] = {
      {"healthPick_in", [&] { return panel->healthEquiped; }, swipe, 3},
      {"healthfull_in", [&] { return panel->healthFull; }, swipe, 3},
      {"MagazineFull_in", [&] { return panel->MagazineFull; }, swipe, 3},
      {"ammoPick_in", [&] { return panel->AmmoEquiped; }, swipe, 3},
      {"armorPick_in", [&] { return panel->armorEquiped; }, swipe, 3},
      {"headshoot_in", [&] { return panel->HeadShoot; }, [&] { return panel->AudioHeadShoot.get(); }, 2},
      {"FreeGrenade_in", [&] { return panel->FreeGrenade; }, swipe, 3},
      {"MinesNearby_in", [&] { return panel->TextMinesNearby; }, swipe, 3},
      {"ExtraTextShow_in", [&] { return panel->TextExtraWarning; }, swipe, 3},
      {"TargetTaskTextShow", [&] { return tasks->TargetTask; }, none, 10},
      {"ExtraTaskCompleteShow", [&] { return tasks->ExtraTaskComplete; }, none, 10},
  };
  for (const Case& c : cases) {
    // A sound still running from the previous row would satisfy this row's check, or break the
    // check for silence.
    panel->AudioSwipe->Stop();
    panel->AudioHeadShoot->Stop();
    // An operation is bound on the type that declares it, so the task banners must be called on
    // the tasks component and the rest on the panel.
    gw::Behaviour& owner = c.banner() == tasks->TargetTask || c.banner() == tasks->ExtraTaskComplete
                               ? static_cast<gw::Behaviour&>(*tasks)
                               : static_cast<gw::Behaviour&>(*panel);
    // The same string goes to each operation, although only the extra-task banner is expected to
    // show it.
    ASSERT_TRUE(owner.callOp(c.show, std::string("1/2 computers destroyed"))) << c.show;
    EXPECT_TRUE(shown(c.banner())) << c.show;
    if (auto* s = c.sound())
      EXPECT_TRUE(s->isPlaying()) << c.show;
    else
      EXPECT_FALSE(panel->AudioSwipe->isPlaying() || panel->AudioHeadShoot->isPlaying()) << c.show;
    // For a 3 s banner the checks fall at 2.9 s, 3.1 s and 3.4 s. The last gap leaves the slide
    // out time to end before the object is required to be inactive.
    seconds(c.hideAfter - 0.1f);
    EXPECT_TRUE(shown(c.banner())) << c.show << " before its delay";
    seconds(0.2f);
    EXPECT_FALSE(shown(c.banner())) << c.show << " after its delay";
    seconds(0.3f);
    EXPECT_FALSE(c.banner()->object().activeSelf()) << c.show << " slid out";
  }
  EXPECT_EQ(tasks->TxtExtraTaskComple->text, "1/2 computers destroyed");
}

// Two clocks are involved: the slide in follows real time, while the delay before hiding follows
// the time scale. Five frozen seconds therefore use up none of the 2 s delay, and once time runs
// the banner is still there at 1.9 s and gone at 2.1 s.
TEST_F(ItemPanelTest, BannerShownWhileTimeIsFrozenWaitsForTimeToRun) {
  frame();
  world.setTimeScale(0.0f);
  panel->headshoot_in();
  seconds(5.0f);
  EXPECT_TRUE(shown(panel->HeadShoot));
  EXPECT_EQ(panel->HeadShoot->state(), gw::ui::UiPanelAnim::State::Shown) << "the entrance runs on real time";
  world.setTimeScale(1.0f);
  seconds(1.9f);
  EXPECT_TRUE(shown(panel->HeadShoot));
  seconds(0.2f);
  EXPECT_FALSE(shown(panel->HeadShoot));
}

TEST_F(ItemPanelTest, BulletActionsWithoutAWeaponSpendNothing) {
  frame();
  PlayerPref::CurrentGunIndex = 5;  // no such position in the weapon list
  // More than the price, so that only the absent weapon can explain why nothing is spent.
  setCash(1000);
  // Marks the current end of the log, so messages from earlier tests are not counted.
  const std::size_t from = gw::logCount();
  for (const char* op :
       {"useButon_Bullet", "BulletAdsByVedioAds", "useButon_bulletsVideoAd", "Resetmagzine"}) {
    panel->BulletAnimate_in();
    ASSERT_TRUE(panel->callOp(op)) << op;
    EXPECT_EQ(savedCash(), 1000) << op;
    EXPECT_TRUE(active(panel->bullets)) << op << " leaves the offer as it was";
  }
  // One message for each of the four operations. Opening the offer, which also happens four times,
  // must not add any.
  EXPECT_EQ(gw::logCountOf("ExtraItemADs: no weapon at CurrentGunIndex 5", from), 4u);
  // Puts a valid position back so that 5 is not carried over into a later test.
  PlayerPref::CurrentGunIndex = 0;
}

}  // namespace
