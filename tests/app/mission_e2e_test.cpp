// End-to-end: a whole mission of scene::kLevel through the driver. A seeded profile, the
// mission chosen as the menu would choose it, every zombie of the kill target put down through
// its damage component, then the completion screen and its cash, paid exactly once.
#include <gtest/gtest.h>

#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

using Driven = gw::testing::DrivenGame;

std::string freshProfile() { return gw::testing::freshProfileDir("gravewick-mission"); }

int prefInt(Driven& g, const std::string& key) { return g.prefInt(key); }

TEST(MissionEndToEnd, KillingTheTargetCompletesTheMissionAndPaysOnce) {
  Driven g({"--profile", freshProfile(), "--seed", "7"});
  constexpr int kSeed = 250;
  ASSERT_TRUE(g.ask({{"op", "prefs"}, {"key", "TotalDoller"}, {"setInt", kSeed}})["ok"].get<bool>());
  ASSERT_TRUE(g.ask({{"op", "prefs"}, {"key", "Total_unlock_levels"}, {"setInt", 1}})["ok"].get<bool>());

  // As the menu's loader does: mission 1 from the scene's tables, then the gameplay scene.
  json kills = g.get(scene::kMissionTables, scene::kMissionTables, "TotalKillInMission");
  ASSERT_TRUE(kills["ok"].get<bool>()) << kills.dump();
  const int target = kills["value"][0].get<int>();
  ASSERT_GT(target, 0);
  json task = g.get(scene::kMissionTables, scene::kMissionTables, "MissionTask");
  g.ask({{"op", "session"}, {"field", "MissionNo"}, {"set", 1}});
  g.ask({{"op", "session"}, {"field", "LevelNo"}, {"set", 1}});
  g.ask({{"op", "session"}, {"field", "TotalEnemy"}, {"set", target}});
  g.ask({{"op", "session"}, {"field", "MissionTask"}, {"set", task["value"][0]}});
  ASSERT_EQ(g.ask({{"op", "load"}, {"scene", scene::kLevel}})["scene"], scene::kLevel);
  g.advance(0.5);
  EXPECT_EQ(g.get(scene::kMissionManager, "GP_manager", "GPMain.TxtCash")["value"], std::to_string(kSeed));
  EXPECT_EQ(g.get(scene::kMissionManager, "GP_manager", "GPMain.TxtKill")["value"],
            "0/" + std::to_string(target));
  // The test is about the mission's end, not about dodging: the player shrugs bites off.
  g.shrugOffBites();

  // Put the living zombies down, no more than the target asks for, as they come (hunters come
  // in through the gate every few seconds; four minutes of play is plenty).
  int killed = 0;
  for (int round = 0; round < 240 && killed < target; ++round) {
    json npcs = g.get(scene::kNpcManager, "NPCRegistry", "Npcs");
    ASSERT_TRUE(npcs["ok"].get<bool>()) << npcs.dump();
    for (const json& npc : npcs["value"]) {
      if (killed >= target) break;
      if (!npc.is_object() || !npc.contains("path")) continue;
      json hit = g.ask({{"op", "call"},
                        {"path", npc["path"]},
                        {"component", "CharacterDamage"},
                        {"operation", "ApplyDamage"},
                        {"args", {100000.0}}});
      ASSERT_TRUE(hit["ok"].get<bool>()) << hit.dump();
      killed = g.session("KillEnemy").get<int>();
    }
    g.advance(1.0);
    killed = g.session("KillEnemy").get<int>();
  }
  ASSERT_EQ(killed, target) << "the mission area never offered enough zombies";
  EXPECT_EQ(g.get(scene::kMissionManager, "GP_manager", "GPMain.TxtKill")["value"],
            std::to_string(target) + "/" + std::to_string(target));

  // Two seconds after the last kill the completion screen opens and time stops.
  g.advance(2.5);
  EXPECT_TRUE(g.active("Screens Canvas/Gamecompleted"));
  EXPECT_FALSE(g.active(scene::path(scene::kTouchCanvas, "Menu")))
      << "the touch controls go with the mission";
  EXPECT_EQ(g.ask({{"op", "time"}})["scale"], 0.0);
  const int earned = target * 2 + 12;
  EXPECT_EQ(prefInt(g, "TotalDoller"), kSeed + earned);
  EXPECT_EQ(g.session("TotalDoller"), kSeed + earned);
  EXPECT_EQ(g.get(scene::kMissionManager, "GP_manager", "GPGameCompleted.TxtCash")["value"],
            "+" + std::to_string(earned));
  EXPECT_EQ(prefInt(g, "Total_unlock_levels"), 2);
  json hint = g.get(scene::kMissionManager, "GP_manager", "GPGameCompleted.Hint");
  EXPECT_FALSE(hint["value"].get<std::string>().empty());

  // Once: more time, even running again, pays nothing more.
  g.advance(5.0);
  g.ask({{"op", "time"}, {"scale", 1}});
  g.advance(5.0);
  EXPECT_EQ(prefInt(g, "TotalDoller"), kSeed + earned);
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

TEST(MissionEndToEnd, DyingOpensTheGameOverScreenAndPaysTheBaseCashOnce) {
  Driven g({"--profile", freshProfile(), "--seed", "3"});
  ASSERT_TRUE(g.ask({{"op", "prefs"}, {"key", "TotalDoller"}, {"setInt", 40}})["ok"].get<bool>());
  ASSERT_EQ(g.ask({{"op", "load"}, {"scene", scene::kLevel}})["scene"], scene::kLevel);
  g.advance(0.5);
  json hit = g.ask({{"op", "call"},
                    {"path", scene::kPlayer},
                    {"component", "FPSPlayer"},
                    {"operation", "ApplyDamage"},
                    {"args", {500.0}}});
  ASSERT_TRUE(hit["ok"].get<bool>()) << hit.dump();
  EXPECT_EQ(g.session("IsGameOver"), true) << "death ends the mission at once";
  g.advance(1.5);  // the game-over sequence follows one second later
  EXPECT_TRUE(g.active("Screens Canvas/GameOver"));
  EXPECT_FALSE(g.active("Screens Canvas/Gamecompleted"));
  EXPECT_FALSE(g.active(scene::path(scene::kMenuMain, "FPSMenu")));
  const int kills = g.session("KillEnemy").get<int>();
  EXPECT_EQ(prefInt(g, "TotalDoller"), 40 + kills * 2 + 12);
  EXPECT_EQ(g.get(scene::kMissionManager, "GP_manager", "GPGameOver.Cash")["value"],
            "+" + std::to_string(kills * 2 + 12));
  g.ask({{"op", "time"}, {"scale", 1}});
  g.advance(3.0);
  EXPECT_EQ(prefInt(g, "TotalDoller"), 40 + kills * 2 + 12);
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

}  // namespace
