// End-to-end: drives the real executable through its JSON line protocol.
#include <gtest/gtest.h>

#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

using Game = gw::testing::DrivenGame;

// Starts the real game as a child process and talks to it one JSON line at a time, checking the
// answers rather than any inner state. One test covers stepped time, the log and malformed
// requests. The other writes preferences and session fields, ends the game and starts a second one
// on the same profile folder to see which of them last. Each call makes a new empty folder, so a
// test that needs the same profile twice must keep the returned path.
std::string tempProfile() { return gw::testing::freshProfileDir("gravewick-drive"); }

}  // namespace

TEST(Drive, StepsTimeReadsTheLogAndAnswersBadLinesCleanly) {
  Game g({"--profile", tempProfile()});
  json scene = g.ask({{"op", "scene"}});
  EXPECT_EQ(scene["scene"], scene::kMenu) << "the game starts at the menu";

  // Time moves only by fixed steps of a sixtieth of a second, so 1.0 s is exactly 60 frames
  // however fast the machine is.
  json t = g.ask({{"op", "advance"}, {"seconds", 1.0}});
  EXPECT_TRUE(t["ok"].get<bool>());
  EXPECT_EQ(t["frame"], 60);
  EXPECT_NEAR(t["time"].get<double>(), 1.0, 1e-3);

  json frozen = g.ask({{"op", "time"}, {"scale", 0}});
  EXPECT_EQ(frozen["scale"], 0.0);
  // 30 frames are half a second: real time goes from 1.0 to 1.5 while scaled time stays at 1.0.
  json after = g.ask({{"op", "frames"}, {"n", 30}});
  EXPECT_NEAR(after["time"].get<double>(), 1.0, 1e-3) << "scaled time stands still at scale 0";
  EXPECT_NEAR(after["realTime"].get<double>(), 1.5, 1e-3);

  for (const std::string bad :
       {"not json", "[1,2]", R"({"op":"nope"})", R"({"op":"object"})",
        R"({"op":"get","path":"Nowhere","component":"X","field":"y"})", R"({"op":"frames","n":"ten"})"}) {
    // Sent with raw(), since ask() can only send well-formed JSON. An answer may say exists
    // instead of error, as the object op does for a path it can't find.
    json e = json::parse(g.raw(bad));
    EXPECT_FALSE(e["ok"].get<bool>()) << bad;
    EXPECT_TRUE(e.contains("error") || e.contains("exists")) << bad;
  }
  json missing = g.ask({{"op", "object"}, {"path", "Nowhere"}});
  EXPECT_FALSE(missing["exists"].get<bool>());

  json log = g.ask({{"op", "log"}, {"since", 0}});
  EXPECT_TRUE(log["lines"].is_array());
  EXPECT_GE(log["next"].get<int>(), 0);
  json obj = g.ask({{"op", "object"}, {"path", scene::kMenuManager}});
  EXPECT_TRUE(obj["exists"].get<bool>());
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

TEST(Drive, PrefsSessionAndInputRoundTripAndSurviveARestart) {
  std::string dir = tempProfile();
  {
    // The inner scope matters: leaving it closes the pipes and waits for the child to exit, so the
    // second game never runs beside the first on one profile.
    Game g({"--profile", dir});
    json absent = g.ask({{"op", "prefs"}, {"key", "TotalDoller"}});
    EXPECT_FALSE(absent["present"].get<bool>());
    // A key never written still answers a value, 0; only present tells it from a stored 0.
    EXPECT_EQ(absent["value"], 0);
    json set = g.ask({{"op", "prefs"}, {"key", "TotalDoller"}, {"setInt", 132}});
    EXPECT_EQ(set["type"], "int");
    EXPECT_EQ(set["value"], 132);
    json f = g.ask({{"op", "prefs"}, {"key", "sensivity"}, {"setFloat", 1.5}});
    EXPECT_EQ(f["type"], "float");
    EXPECT_DOUBLE_EQ(f["value"].get<double>(), 1.5);

    json mission = g.ask({{"op", "session"}, {"field", "MissionNo"}});
    EXPECT_EQ(mission["value"], 1);
    EXPECT_EQ(g.ask({{"op", "session"}, {"field", "MissionTask"}})["value"],
              "Eleminate all Enemies in the first mission");
    EXPECT_EQ(g.ask({{"op", "session"}, {"field", "IsGameOver"}, {"set", true}})["value"], true);
    // A value of the wrong type is refused, not converted.
    EXPECT_FALSE(g.ask({{"op", "session"}, {"field", "MissionNo"}, {"set", "three"}})["ok"].get<bool>());
    EXPECT_FALSE(g.ask({{"op", "session"}, {"field", "NoSuchField"}})["ok"].get<bool>());

    json held = g.ask({{"op", "input"}, {"action", "fire"}, {"down", true}, {"move", {0, 1}}});
    EXPECT_EQ(held["held"], json::array({"fire"}));
    EXPECT_FALSE(g.ask({{"op", "input"}, {"action", "dance"}, {"down", true}})["ok"].get<bool>());
    json ray =
        g.ask({{"op", "raycast"}, {"origin", {0, 1, 0}}, {"direction", {0, 0, -1}}, {"maxDistance", 5}});
    EXPECT_TRUE(ray["hits"].is_array());
    // An origin needs three numbers; two are refused.
    EXPECT_FALSE(g.ask({{"op", "raycast"}, {"origin", {0, 1}}})["ok"].get<bool>());
    json offline = g.ask({{"op", "reachability"}, {"online", false}});
    EXPECT_FALSE(offline["online"].get<bool>());
    g.ask({{"op", "quit"}});
  }
  Game again({"--profile", dir});
  EXPECT_EQ(again.ask({{"op", "prefs"}, {"key", "TotalDoller"}})["value"], 132)
      << "the profile survives a restart";
  EXPECT_EQ(again.ask({{"op", "session"}, {"field", "IsGameOver"}})["value"], false)
      << "the session does not";
}
