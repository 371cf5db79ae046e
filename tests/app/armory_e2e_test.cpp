// End-to-end on the real executable: a mission played from the list completes its first quests,
// which are claimed in the menu (the medals counted up on screen and saved at once); a gun bought
// and upgraded in the armory by clicks is the one in hand in the next mission, hitting harder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

using gw::testing::DrivenGame;

bool click(DrivenGame& g, const std::string& path) {
  json a = g.ask({{"op", "click"}, {"path", path}});
  return a.value("pressed", false);
}

std::string pathOf(DrivenGame& g, const std::string& name) {
  json found = g.ask({{"op", "find"}, {"name", name}});
  return found["objects"].size() == 1 ? found["objects"][0]["path"].get<std::string>() : "";
}

// From the menu's main panel into mission `n` through the list (past its interstitial).
void startMission(DrivenGame& g, int n) {
  ASSERT_TRUE(click(g, "Menu Canvas/MainMenu/Play"));
  g.advance(0.5);
  ASSERT_TRUE(click(g, pathOf(g, "Level" + std::to_string(n))));
  g.advance(0.5);
  g.ask({{"op", "ads"}, {"act", "close"}});
  for (int i = 0; i < 20 && g.ask({{"op", "scene"}})["scene"] == scene::kMenu; ++i) g.advance(0.25);
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kLevel);
}

// A returning player's menu, without the splash.
void menuWithout(DrivenGame& g, std::initializer_list<std::pair<const char*, int>> prefs) {
  for (auto [key, v] : prefs) g.ask({{"op", "prefs"}, {"key", key}, {"setInt", v}});
  g.ask({{"op", "set"},
         {"path", scene::kMenuManager},
         {"component", "MM_manager"},
         {"field", "isSplashScreen"},
         {"value", false}});
  g.ask({{"op", "load"}, {"scene", scene::kMenu}});
  g.advance(0.5);
  g.ask({{"op", "ads"}, {"act", "close"}});
  g.advance(0.3);
}

}  // namespace

TEST(ArmoryEndToEnd, APlayedMissionsQuestsAreClaimedOnceAndTheMedalsCountUpAndStay) {
  DrivenGame g(
      {"--ads", "scripted", "--profile", gw::testing::freshProfileDir("gravewick-quests"), "--seed", "7"});
  menuWithout(g, {{"TutotialComplete", 1}, {"TotalMedal", 40}});
  startMission(g, 1);
  g.advance(0.5);
  g.shrugOffBites();
  const int target = g.session("TotalEnemy").get<int>();
  const int killed = g.putDownZombies(target, 60);
  // Zombies still on their way are reported as the kit reports a kill.
  for (int k = killed + 1; k <= target; ++k) {
    g.ask({{"op", "session"}, {"field", "KillEnemy"}, {"set", k}});
    g.call(scene::kMissionManager, "GP_manager", "KillEnemy");
  }
  g.advance(2.5);
  ASSERT_TRUE(g.active("Screens Canvas/Gamecompleted"));
  g.ask({{"op", "ads"}, {"act", "close"}});
  g.advance(0.3);
  ASSERT_TRUE(click(g, "Screens Canvas/Gamecompleted/Panel/BOTTOM/Home"));
  g.advance(0.5);
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kMenu);

  // Mission 1's ten kills complete "Kill 10 Zombies" and "Clear Mission 1".
  const int ready = g.session("TotalQuest").get<int>();
  ASSERT_GE(ready, 2);
  EXPECT_EQ(g.get("Menu Canvas/MainMenu/Quests/Ready/TextTotalQuest", "Text", "text")["value"],
            (ready < 10 ? "0" : "") + std::to_string(ready));
  ASSERT_TRUE(click(g, "Menu Canvas/MainMenu/Quests"));
  g.advance(0.6);
  const std::string row = "Menu Canvas/Quest/List/quest1 (1)";
  const json task = g.get(row + "/Task", "Text", "text")["value"];
  const int reward =
      static_cast<int>(std::lround(g.get(row + "/Claim/Price", "Slider", "value")["value"].get<double>()));
  ASSERT_TRUE(g.active(row + "/Claim")) << task.dump();
  ASSERT_TRUE(click(g, row + "/Claim"));
  EXPECT_EQ(g.prefInt("TotalMedal"), 40 + reward) << "saved at once";
  EXPECT_EQ(g.session("TotalQuest").get<int>(), ready - 1);
  g.advance(2.0);
  EXPECT_EQ(g.get(scene::kMenuManager, "MM_manager", "OBQuest.TxtMedal")["value"],
            std::to_string(40 + reward))
      << "the label counted up to the new total";
  // The claimed quest went to the bottom; the top row is the next one to claim.
  EXPECT_NE(g.get(row + "/Task", "Text", "text")["value"], task);
  EXPECT_EQ(g.get("Menu Canvas/Quest/List/quest1 (100)/Task", "Text", "text")["value"], task);
  EXPECT_TRUE(g.active("Menu Canvas/Quest/List/quest1 (100)/Completed"));
  // A second claim through the claimed quest's button pays nothing.
  g.call(scene::kMenuManager, "MM_manager", "QuestTaskComplete", json::array({"quest1 (100)"}));
  EXPECT_EQ(g.prefInt("TotalMedal"), 40 + reward);

  // A new start of the menu keeps it claimed.
  g.ask({{"op", "load"}, {"scene", scene::kMenu}});
  g.advance(0.5);
  EXPECT_EQ(g.session("TotalQuest").get<int>(), ready - 1);
  EXPECT_EQ(g.prefInt("TotalMedal"), 40 + reward);
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

TEST(ArmoryEndToEnd, AGunBoughtAndUpgradedByClicksIsInHandNextMissionHittingHarder) {
  DrivenGame g(
      {"--ads", "scripted", "--profile", gw::testing::freshProfileDir("gravewick-armory"), "--seed", "5"});
  menuWithout(g, {{"TutotialComplete", 1}, {"TotalDoller", 1000}});
  ASSERT_TRUE(click(g, "Menu Canvas/MainMenu/Armory"));
  g.advance(0.6);
  EXPECT_EQ(g.get(scene::kMenuManager, "MM_Animation", "status")["value"], "Shop");
  // The shotgun: shop gun 4, kit weapon 6.
  ASSERT_TRUE(click(g, "Menu Canvas/Shop/Armory/Tiles/Tile 5"));
  EXPECT_EQ(g.get(scene::kMenuManager, "MM_manager", "OBWeapon.TxtGunName")["value"], "SHOTGUN");
  ASSERT_TRUE(click(g, "Menu Canvas/Shop/Armory/Stats/BtnGuns/Buy"));
  ASSERT_TRUE(click(g, "Menu Canvas/Shop/SWantoBuyGun/Panel/Yes"));
  for (int i = 0; i < 2; ++i) {
    g.advance(0.2);
    ASSERT_TRUE(click(g, "Menu Canvas/Shop/Armory/Stats/BtnGuns/upgrade")) << i;
    ASSERT_TRUE(click(g, "Menu Canvas/Shop/SWantoUpgradeGun/Panel/Yes")) << i;
  }
  ASSERT_TRUE(click(g, "Menu Canvas/Shop/Armory/Stats/primary"));
  EXPECT_EQ(g.prefInt("IsGunBuyed4"), 1);
  EXPECT_EQ(g.prefInt("upgrade4"), 2);
  EXPECT_EQ(g.prefInt("Primary"), 4);
  const int cash = g.prefInt("TotalDoller");
  EXPECT_EQ(cash, 1000 - 60 - 30 - 40);  // the gun, then upgrades from level 0 and 1
  g.advance(2.0);
  EXPECT_EQ(g.get(scene::kMenuManager, "MM_manager", "OBWeapon.TxtTotalDaller")["value"],
            std::to_string(cash));

  ASSERT_TRUE(click(g, "Menu Canvas/Shop/Back"));
  g.advance(0.5);
  startMission(g, 1);
  g.advance(0.5);
  EXPECT_EQ(g.session("CurrentWeaponName"), "Shotgun");
  const std::string gun = pathOf(g, "Shotgun");
  ASSERT_FALSE(gun.empty());
  EXPECT_EQ(g.get(gun, "WeaponBehavior", "weaponNumber")["value"], 6);
  // Level 2: a tenth more than the base 16 damage, 90 force and 40 m range, cut to whole numbers.
  EXPECT_DOUBLE_EQ(g.get(gun, "WeaponBehavior", "damage")["value"].get<double>(), 17.0);
  EXPECT_DOUBLE_EQ(g.get(gun, "WeaponBehavior", "force")["value"].get<double>(), 99.0);
  EXPECT_DOUBLE_EQ(g.get(gun, "WeaponBehavior", "range")["value"].get<double>(), 44.0);
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}
