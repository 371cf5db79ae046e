// End-to-end on the real executable: mission 3 chosen from the menu's list types its briefing,
// its fly-through is skipped by a click, and the mission completes only once its bomb is defused
// as well as its kill target reached; the bomb is defused as a player does it, walking up to it
// and holding the view on it through the driver's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

std::string pathOf(gw::testing::DrivenGame& g, const std::string& name) {
  json found = g.ask({{"op", "find"}, {"name", name}});
  return found["objects"].size() == 1 ? found["objects"][0]["path"].get<std::string>() : "";
}

TEST(ObjectivesEndToEnd, MissionThreeFromTheMenuTypesFliesAndCompletesOnlyWithItsBombDefused) {
  const std::string profile = gw::testing::freshProfileDir("gravewick-objectives");
  gw::testing::DrivenGame g({"--ads", "scripted", "--profile", profile, "--seed", "5"});
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kMenu);
  g.ask({{"op", "prefs"}, {"key", "Total_unlock_levels"}, {"setInt", 3}});  // missions 1 and 2 behind us
  g.ask({{"op", "prefs"}, {"key", "TutotialComplete"}, {"setInt", 1}});
  g.advance(5.5);
  g.ask({{"op", "ads"}, {"act", "close"}});
  g.advance(0.3);
  const std::string play = pathOf(g, "Play");
  ASSERT_FALSE(play.empty());
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", play}})["pressed"].get<bool>());
  g.advance(0.5);
  const std::string third = pathOf(g, "Level3");
  ASSERT_FALSE(third.empty());
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", third}})["pressed"].get<bool>());
  g.advance(0.5);
  g.ask({{"op", "ads"}, {"act", "close"}});
  for (int i = 0; i < 20 && g.ask({{"op", "scene"}})["scene"] == scene::kMenu; ++i) g.advance(0.25);
  ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kLevel);
  ASSERT_EQ(g.session("MissionNo"), 3);

  // The briefing, typed line by line.
  g.advance(0.1);
  ASSERT_TRUE(g.active("Intro Canvas/Briefing"));
  g.advance(3.0);
  EXPECT_EQ(g.get("Intro Canvas/Briefing/Line 1", "Text", "text")["value"], "Mission: Rust and Bones");
  EXPECT_EQ(g.get("Intro Canvas/Briefing/Line 3", "Text", "text")["value"],
            "Location: Gravewick, the scrap yard by the canal");
  for (int i = 0; i < 20 && !g.active("Intro Canvas/Skip Button"); ++i) g.advance(0.25);
  ASSERT_TRUE(g.active("Intro Canvas/Skip Button"));
  EXPECT_TRUE(g.active("Mission 03/FlyingCamera"));
  EXPECT_FALSE(g.active("Mission 03/Enemies"));

  // Skipped by a click: the waves are out at once.
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", "Intro Canvas/Skip Button"}})["pressed"].get<bool>());
  g.frames(2);
  EXPECT_FALSE(g.ask({{"op", "object"}, {"path", "Mission 03/FlyingCamera"}})["exists"].get<bool>());
  EXPECT_TRUE(g.active("Mission 03/Enemies"));
  EXPECT_TRUE(g.active(scene::kTouchCanvas));
  EXPECT_EQ(g.session("isSkipCamera"), true);

  // Every kill of the target, the bomb still ticking: no completion.
  g.shrugOffBites();
  const int target = g.session("TotalEnemy").get<int>();
  const int killed = g.putDownZombies(target, 240);
  ASSERT_GE(killed, target);
  g.advance(3.0);
  EXPECT_FALSE(g.active("Screens Canvas/Gamecompleted")) << "the bomb is an extra task the mission needs";
  EXPECT_EQ(g.session("ExtraTask_achivement"), 0);

  // The bomb defused as a player does it: walk up to it and hold the view on it. Frames are
  // fixed steps headless, so every bound below counts frames, not wall time.
  const json bombs = g.ask({{"op", "find"}, {"component", "TimeBomb"}});
  ASSERT_EQ(bombs["objects"].size(), 1u) << bombs.dump();
  const std::string bomb = bombs["objects"][0]["path"];
  const json bombAt = g.ask({{"op", "object"}, {"path", bomb}})["position"];
  ASSERT_TRUE(bombAt.is_array()) << "the driver gives the bomb's position";
  const auto view = [&] { return g.ask({{"op", "object"}, {"path", scene::kWeaponCameraPath}}); };
  // Turns the view toward the bomb in small look steps until it is within a degree (bounded).
  const auto face = [&](bool pitchToo) {
    for (int i = 0; i < 120; ++i) {
      const json v = view();
      const double dx = bombAt[0].get<double>() - v["position"][0].get<double>();
      const double dy = bombAt[1].get<double>() + 0.7 - v["position"][1].get<double>();
      const double dz = bombAt[2].get<double>() - v["position"][2].get<double>();
      const double fx = v["forward"][0], fy = v["forward"][1], fz = v["forward"][2];
      // Yaw to the right is positive: the turn from the view's heading to the bomb's.
      double yaw = (std::atan2(dx, -dz) - std::atan2(fx, -fz)) * 180.0 / M_PI;
      while (yaw > 180.0) yaw -= 360.0;
      while (yaw < -180.0) yaw += 360.0;
      const double pitch =
          pitchToo ? (std::atan2(dy, std::hypot(dx, dz)) - std::atan2(fy, std::hypot(fx, fz))) * 180.0 / M_PI
                   : 0.0;
      if (std::abs(yaw) < 1.0 && std::abs(pitch) < 1.0) return true;
      g.ask({{"op", "input"},
             {"look", {std::clamp(yaw, -10.0, 10.0) * 0.5, std::clamp(pitch, -10.0, 10.0) * 0.5}}});
      g.frames(1);
    }
    return false;
  };
  const auto distance = [&] { return g.get(bomb, "TimeBomb", "playerDistance")["value"].get<double>(); };
  for (int i = 0; i < 200 && distance() >= 4.0; ++i) {
    face(false);
    g.ask({{"op", "input"}, {"move", {0.0, 1.0}}});
    g.frames(6);
  }
  g.ask({{"op", "input"}, {"move", {0.0, 0.0}}});
  g.frames(10);
  ASSERT_LT(distance(), 6.0) << "the walk to the bomb stopped short";
  ASSERT_TRUE(face(true)) << "the view never settled on the bomb";
  g.frames(5);
  EXPECT_EQ(g.get(bomb, "TimeBomb", "IsStartDufusingBomp")["value"], true)
      << "the view on the bomb starts the defuse";
  bool defused = false;
  for (int i = 0; i < 600 && !defused; ++i) {  // the defuse takes 3 s; 10 s of frames at most
    g.frames(1);
    defused = g.get(bomb, "TimeBomb", "IsDifuseBump")["value"] == true;
  }
  ASSERT_TRUE(defused) << "holding the view on the bomb from " << distance()
                       << " never defused it; the view's ray: "
                       << g.ask({{"op", "raycast"},
                                 {"origin", view()["position"]},
                                 {"direction", view()["forward"]},
                                 {"maxDistance", 5.0}})
                              .dump();
  EXPECT_EQ(g.get(bomb + "/Countdown", "WorldText", "text")["value"], "STOP");
  EXPECT_EQ(g.session("ExtraTask_achivement"), 1);
  g.advance(2.5);
  EXPECT_TRUE(g.active("Screens Canvas/Gamecompleted"));
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

}  // namespace
