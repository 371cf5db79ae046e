// End-to-end: a new player's first night through the front door of the real executable. The
// splash, the mission list, a click on mission 1's entry (past its interstitial), the mission
// played to its completion screen, home, and the menu showing what was won.
#include <gtest/gtest.h>

#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

// The path of the one object named `name` (also when inactive).
std::string pathOf(gw::testing::DrivenGame& g, const std::string& name) {
  json found = g.ask({{"op", "find"}, {"name", name}});
  return found["objects"].size() == 1 ? found["objects"][0]["path"].get<std::string>() : "";
}

}  // namespace

TEST(MenuEndToEnd, AFreshProfilePlaysMissionOneFromTheListAndComesHomeRicher) {
  gw::testing::DrivenGame g(
      {"--ads", "scripted", "--profile", gw::testing::freshProfileDir("gravewick-menu"), "--seed", "7"});
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kMenu);
  g.frames(1);
  json splash = g.ask({{"op", "find"}, {"component", "Splash"}});
  ASSERT_EQ(splash["objects"].size(), 1u) << splash.dump();
  EXPECT_TRUE(splash["objects"][0]["active"].get<bool>()) << "a first launch starts at the splash";
  json manager = g.ask({{"op", "find"}, {"component", "MM_manager"}});
  ASSERT_EQ(manager["objects"].size(), 1u);
  const std::string menu = manager["objects"][0]["path"];
  EXPECT_EQ(g.get(menu, "MM_manager", "OBMenu.TxtCash")["value"], "100");

  g.advance(5.5);
  EXPECT_FALSE(g.active(splash["objects"][0]["path"]));
  g.ask({{"op", "ads"}, {"act", "close"}});  // the app-open advert after the splash, if one shows
  g.advance(0.3);

  const std::string play = pathOf(g, "Play");
  ASSERT_FALSE(play.empty());
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", play}})["pressed"].get<bool>());
  g.advance(0.5);
  EXPECT_EQ(g.get(menu, "MM_Animation", "status")["value"], "Levelselection");
  EXPECT_EQ(g.prefInt("TutotialComplete"), 1);
  const std::string second = pathOf(g, "Level2");
  EXPECT_TRUE(g.active(second + "/Lock")) << "mission 2 is locked on a first run";

  const std::string first = pathOf(g, "Level1");
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", first}})["pressed"].get<bool>());
  g.advance(0.5);
  EXPECT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kMenu) << "the interstitial plays first";
  EXPECT_TRUE(g.ask({{"op", "ads"}, {"act", "close"}})["ok"].get<bool>());
  for (int i = 0; i < 20 && g.ask({{"op", "scene"}})["scene"] == scene::kMenu; ++i) g.advance(0.25);
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kLevel);
  EXPECT_EQ(g.session("MissionNo"), 1);
  // Entered from the menu: the mission's intro types the briefing (and uses the flag up).
  g.advance(0.1);
  EXPECT_TRUE(g.active("Intro Canvas/Briefing"));
  EXPECT_EQ(g.session("IsComeFromMenu"), false);

  // The mission: its target put down as the zombies come; the player shrugs bites off.
  g.advance(0.5);
  g.shrugOffBites();
  const int target = g.session("TotalEnemy").get<int>();
  const int killed = g.putDownZombies(target, 240, true);
  ASSERT_EQ(killed, target);
  g.advance(2.5);
  ASSERT_TRUE(g.active("Screens Canvas/Gamecompleted"));
  const int cash = g.prefInt("TotalDoller");
  EXPECT_EQ(cash, 100 + target * 2 + 12);
  g.ask({{"op", "ads"}, {"act", "close"}});  // the result screen's interstitial
  g.advance(0.3);
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", "Screens Canvas/Gamecompleted/Panel/BOTTOM/Home"}})["pressed"]
                  .get<bool>());
  g.advance(0.5);

  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kMenu);
  EXPECT_EQ(g.ask({{"op", "time"}})["scale"], 1.0);
  EXPECT_FALSE(g.active(pathOf(g, "Splash"))) << "once per process";
  EXPECT_EQ(g.get(menu, "MM_manager", "OBMenu.TxtCash")["value"], std::to_string(cash));
  EXPECT_EQ(g.get(menu, "MM_manager", "total_level_unlock")["value"], 2);
  EXPECT_FALSE(g.active(pathOf(g, "Level2") + "/Lock")) << "mission 2 is open";
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}
