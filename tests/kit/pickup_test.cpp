#include "kit/fps_player.h"
#include "kit/pickups.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "stand_in.h"
#include "state/scene_names.h"

namespace {

class PickupTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    playerObj = &world.createObject(scene::kPlayer);
    player = &playerObj->addComponent<kit::FPSPlayer>();
    weapons = &world.createObject("weapons", playerObj).addComponent<kit::PlayerWeapons>();
    // The guns get places 0 and 1 in weaponOrder, whatever their weaponNumber says. Both start at
    // 10 of 120 rounds, so a refill shows.
    for (int n : {2, 3}) {
      auto& g = world.createObject(n == 2 ? "Sniper" : "M4", &weapons->object());
      auto& w = g.addComponent<kit::WeaponBehavior>();
      w.weaponNumber = n;
      w.maxAmmo = 120;
      w.ammo = 10;
      weapons->weaponOrder.push_back(g.ref());
    }
  }
  gw::Object* playerObj = nullptr;
  kit::FPSPlayer* player = nullptr;
  kit::PlayerWeapons* weapons = nullptr;
};

// A refused pick-up must not start the text animation. After 70 damage the player has 30 left, and
// the medkit's 50 bring that to 80.
TEST_F(PickupTest, HealthOnlyBelowFullHealth) {
  auto& pick = world.createObject("medkit").addComponent<kit::HealthPickup>();
  frame();
  EXPECT_FALSE(pick.PickUpItem(*playerObj));
  EXPECT_EQ(manager->count("healthTextanimate"), 0);
  player->ApplyDamage(70.0f);
  EXPECT_TRUE(pick.PickUpItem(*playerObj));
  EXPECT_FLOAT_EQ(player->hitPoints, 80.0f);
  EXPECT_EQ(manager->count("healthTextanimate"), 1);
  // Removal takes effect by the next frame, not inside PickUpItem().
  frame();
  EXPECT_EQ(world.find("medkit"), nullptr) << "taken pick-ups are removed";
}

TEST_F(PickupTest, AmmoFillsTheGunInHand) {
  auto& pick = world.createObject("ammo").addComponent<kit::AmmoPickup>();
  frame();
  // An index into weaponOrder: 1 is the M4, which fills to its maximum while the Sniper keeps its
  // 10.
  PlayerPref::CurrentGunIndex = 1;
  EXPECT_TRUE(pick.PickUpItem(*playerObj));
  EXPECT_EQ(weapons->weapon(1)->ammo, 120);
  EXPECT_EQ(weapons->weapon(0)->ammo, 10);
  EXPECT_EQ(manager->count("magzinefullanimation"), 1);
}

}  // namespace
