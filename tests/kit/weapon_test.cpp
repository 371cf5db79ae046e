/*
 * Checks guns, the weapon holder, the input timers and the dispatch of a shot on small hand-built
 * objects, without the full player rig. Guns are filled in first, and the following frame lets
 * them read their upgrade level and the owned guns from preferences and PlayerPref, so the order
 * of setup and frame matters. Results are read back from the gun, from PlayerPref or from the
 * recording manager. The last test bypasses the guns and hands a shot straight to the dispatch
 * function.
 */
#include "engine/prefs/prefs.h"
#include "kit/character_damage.h"
#include "kit/input_control.h"
#include "kit/location_damage.h"
#include "kit/player_weapons.h"
#include "kit/shot.h"
#include "kit/weapon_behavior.h"
#include "stand_in.h"
#include "state/PrefKeys.h"

namespace {

TEST(Upgrade, EachLevelAboveOneAddsATenthCutToAWholeNumber) {
  struct Case {
    float base;
    int level;
    float expect;
  };
  const Case cases[] = {
      {25, 0, 25}, {25, 1, 25}, {25, 2, 27}, {25, 3, 30}, {25, 4, 32}, {35, 3, 42}, {7, 4, 9}, {12.5f, 1, 12},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(kit::upgradedStat(c.base, c.level), c.expect) << c.base << " level " << c.level;
  EXPECT_FLOAT_EQ(kit::upgradedGrenadeStat(100, 1), 110) << "the grenade counts level 1 too";
}

class WeaponTest : public KitTest {
 protected:
  // Returns a gun with round base stats. They have to be in place before the first frame, which
  // applies the upgrade to them.
  gw::Object& gun(gw::Object& holder, const std::string& name, int number) {
    auto& o = world.createObject(name, &holder);
    auto& w = o.addComponent<kit::WeaponBehavior>();
    w.weaponNumber = number;
    w.damage = 30;
    w.force = 50;
    w.range = 200;
    return o;
  }
};

TEST_F(WeaponTest, ShopUpgradeLevelAppliesToKitWeaponPlusTwo) {
  gw::prefs().setInt(PrefKeys::upgrade(1), 3);
  auto& holder = world.createObject("holder");
  // Weapon number 3 reads the level stored under 3 - 2 = 1. Level 3 multiplies each stat by 1.2,
  // so 30, 50 and 200 become 36, 60 and 240.
  auto& w = *gun(holder, "M4", 3).getComponent<kit::WeaponBehavior>();
  frame();
  EXPECT_FLOAT_EQ(w.damage, 36);
  EXPECT_FLOAT_EQ(w.force, 60);
  EXPECT_FLOAT_EQ(w.range, 240);
  // The stored level outlives the test and would otherwise raise the stats of other guns with this
  // number.
  gw::prefs().setInt(PrefKeys::upgrade(1), 1);
}

// The session stores guns by list index, while the guns carry numbers two higher. The holder marks
// the two chosen guns as owned, draws the primary and publishes the choice through PlayerPref.
TEST_F(WeaponTest, OwnedGunsFromSessionAndSelectionIsPublished) {
  PlayerPref::primarygun = 2;    // kit weapon 4
  PlayerPref::secondarygun = 0;  // kit weapon 2
  auto& holder = world.createObject("holder");
  auto& pw = holder.addComponent<kit::PlayerWeapons>();
  for (auto [name, n] : {std::pair{"Sniper", 2}, {"M4", 3}, {"AK47", 4}})
    pw.weaponOrder.push_back(gun(holder, name, n).ref());
  frame(2);
  EXPECT_EQ(PlayerPref::CurrentGunIndex, 2) << "the primary is drawn first";
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "AK47");
  EXPECT_EQ(PlayerPref::CurrentGun.get(), pw.weaponOrder[2].get());
  EXPECT_EQ(PlayerPref::CurrentWeapon, 4);
  EXPECT_FALSE(pw.weapon(1)->haveWeapon);
  pw.CycleWeapon();
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "Sniper") << "skips the gun not owned";
  EXPECT_FALSE(pw.weaponOrder[2]->activeSelf());
  pw.weapon(0)->bulletsLeft = 4;
  // Cleared after the switch, so exactly one frame's ammunition report is counted.
  manager->calls.clear();
  frame();
  EXPECT_EQ(PlayerPref::BulletLeft, 4);
  EXPECT_EQ(manager->count("Ammo"), 1);
}

TEST_F(WeaponTest, SniperScopeHooks) {
  auto& holder = world.createObject("holder");
  auto& w = *gun(holder, "Sniper", 2).getComponent<kit::WeaponBehavior>();
  auto& cross = world.createObject("crossHair1");
  w.crossHair1 = cross.ref();
  // Leaves room in the magazine, so that the reload below really starts and closes the scope.
  w.bulletsLeft = 2;
  frame();
  // Set by hand, as there is no weapon holder here to publish the selection.
  PlayerPref::CurrentWeaponName = "Sniper";
  w.ToggleZoom();
  w.Reload();
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"Zoom_in1", "CrossHairHide", "Zoom_out"}));
  EXPECT_FALSE(cross.activeSelf());
  // The component is still the Sniper's. Changing just the published name turns the scope off, so
  // the name decides.
  PlayerPref::CurrentWeaponName = "M4";
  manager->calls.clear();
  w.ToggleZoom();
  EXPECT_TRUE(manager->calls.empty()) << "only the Sniper has a scope";
}

TEST_F(WeaponTest, ReloadMovesSpareRoundsIntoTheMagazine) {
  auto& holder = world.createObject("holder");
  auto& w = *gun(holder, "M4", 3).getComponent<kit::WeaponBehavior>();
  w.bulletsPerClip = 30;
  w.bulletsLeft = 25;
  w.ammo = 3;
  w.reloadTime = 1.0f;
  frame();
  w.Reload();
  seconds(1.2f);
  // Five rounds are missing but three are spare, so the magazine ends at 25 + 3 = 28 and the spare
  // count stops at 0.
  EXPECT_EQ(w.bulletsLeft, 28);
  EXPECT_EQ(w.ammo, 0);
  EXPECT_FALSE(w.reloading);
}

TEST_F(WeaponTest, GrenadeThrowNeedsAGrenade) {
  auto& holder = world.createObject("holder");
  holder.addComponent<kit::PlayerWeapons>();
  auto& input = world.createObject("input").addComponent<kit::InputControl>();
  frame();
  PlayerPref::TotalGrenade = 0;
  input.pressAction(kit::kThrowGrenade);
  // Ten frames are 0.2 s, longer than the 0.1 s a throw stays armed, so the refused press has
  // expired before grenades are added.
  frame(10);
  EXPECT_EQ(manager->count("usegarnade"), 0);
  PlayerPref::TotalGrenade = 2;
  input.pressAction(kit::kThrowGrenade);
  frame(10);
  EXPECT_EQ(manager->count("usegarnade"), 1);
  EXPECT_FALSE(input.grenadeHold) << "armed for 0.1 s only";
}

// A press raises usePress for a moment and starts a one-second lock. The press at 0.1 s falls
// inside the lock, and the one at 1.1 s comes after it.
TEST_F(WeaponTest, UseIsHeldBrieflyThenLocked) {
  auto& input = world.createObject("input").addComponent<kit::InputControl>();
  frame();
  input.pickup();
  EXPECT_TRUE(input.usePress);
  seconds(0.1f);
  EXPECT_FALSE(input.usePress);
  input.pickup();
  EXPECT_FALSE(input.usePress) << "locked for a second";
  seconds(1.0f);
  input.pickup();
  EXPECT_TRUE(input.usePress);
}

// Records the game components a shot reaches, in order.
std::vector<std::string>* g_order = nullptr;
// Registered by type name and operation name, which is how the dispatch finds these local types.
// They write through g_order, so it must point to a live list while they can be called.
struct Hostage : gw::Behaviour {
  GW_COMPONENT(Hostage, gw::Behaviour)
 public:
  static void bind(gw::Binder<Hostage>& b) { b.op("Die", &Hostage::Die); }
  void Die() { g_order->push_back("Hostage.Die"); }
};
struct AI_For_Zombie : gw::Behaviour {
  GW_COMPONENT(AI_For_Zombie, gw::Behaviour)
 public:
  static void bind(gw::Binder<AI_For_Zombie>& b) { b.op("ApplyDemange", &AI_For_Zombie::ApplyDemange); }
  void ApplyDemange(float d) { g_order->push_back("ApplyDemange " + std::to_string(int(d))); }
};
struct Suicide : gw::Behaviour {
  GW_COMPONENT(Suicide, gw::Behaviour)
 public:
  static void bind(gw::Binder<Suicide>& b) { b.op("Attack", &Suicide::Attack); }
  void Attack() { g_order->push_back("Suicide.Attack"); }
};

// The hostage sits on the root and the zombie on the body, so one shot at the body has to reach
// both levels, root first.
TEST_F(WeaponTest, ShotDispatchByLayer) {
  std::vector<std::string> order;
  g_order = &order;
  auto& root = world.createObject("hostage");
  root.addComponent<Hostage>();
  auto& body = world.createObject("body", &root);
  body.setLayer(13);
  auto& cd = body.addComponent<kit::CharacterDamage>();
  body.addComponent<AI_For_Zombie>();
  auto& bomber = world.createObject("bomber");
  bomber.addComponent<Suicide>();
  frame();
  kit::Shot shot40;
  shot40.damage = 40.0f;
  kit::dispatchPlayerShot(body, shot40);
  // The damage component takes its share too: 100 - 40 = 60.
  EXPECT_FLOAT_EQ(cd.hitPoints, 60.0f);
  kit::dispatchPlayerShot(bomber, shot40);
  EXPECT_EQ(order.size(), 2u) << "a bomber reacts only on its own layer";
  // The same object and the same shot now get a reaction, so the layer alone makes the difference.
  bomber.setLayer(23);
  kit::dispatchPlayerShot(bomber, shot40);
  EXPECT_EQ(order, (std::vector<std::string>{"Hostage.Die", "ApplyDemange 40", "Suicide.Attack"}));
  g_order = nullptr;
}

}  // namespace
