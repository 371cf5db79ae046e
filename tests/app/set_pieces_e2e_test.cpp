// End-to-end on the real executable: the scrap yard's set pieces as a player meets them through
// the driver's input. The spawner's biting zombies come at the player and one is shot down with
// the player's own gun; the zombie car drives its way, stops and burns, its riders gone 2 s later;
// walking up to the bomber shows its alert once within 30 m, and reaching it ends the mission with
// the explosion at the bomber. Frames are fixed steps headless: every bound counts frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec vecOf(const json& a) {
  return a.is_array() ? Vec{a[0].get<double>(), a[1].get<double>(), a[2].get<double>()} : Vec{};
}

class ScrapYard : public ::testing::Test {
 protected:
  void SetUp() override {
    g.ask({{"op", "prefs"}, {"key", "TutotialComplete"}, {"setInt", 1}});
    g.frames(3);
    g.call(scene::kMenuManager, "Loading", "LoadLevel", json::array({3}));
    for (int i = 0; i < 60 && g.ask({{"op", "scene"}})["scene"] != scene::kLevel; ++i) g.frames(5);
    ASSERT_EQ(g.ask({{"op", "scene"}})["scene"], scene::kLevel);
    for (int i = 0; i < 80 && !g.active("Intro Canvas/Skip Button"); ++i) g.advance(0.25);
    ASSERT_TRUE(g.ask({{"op", "click"}, {"path", "Intro Canvas/Skip Button"}})["pressed"].get<bool>());
    g.frames(2);
    ASSERT_TRUE(g.active("Mission 03/Enemies"));
    // Zombies still strike; the player shrugs them off, so only the set pieces decide. The
    // auto-fire is off: every shot is the test's (it shoots whatever the crosshair is on, and a
    // shot bomber goes off too).
    g.ask({{"op", "session"}, {"field", "AutoFire"}, {"set", false}});
    g.shrugOffBites();
  }
  Vec at(const std::string& path) { return vecOf(g.ask({{"op", "object"}, {"path", path}})["position"]); }
  double flatDistance(const Vec& a, const Vec& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  // Turns the view in small look steps toward `p` until within a degree; false at its bound.
  bool face(const Vec& p, bool pitchToo) {
    for (int i = 0; i < 120; ++i) {
      const json v = g.ask({{"op", "object"}, {"path", scene::kWeaponCameraPath}});
      const Vec e = vecOf(v["position"]), f = vecOf(v["forward"]);
      const double dx = p.x - e.x, dy = p.y - e.y, dz = p.z - e.z;
      double yaw = (std::atan2(dx, -dz) - std::atan2(f.x, -f.z)) * 180.0 / M_PI;
      while (yaw > 180.0) yaw -= 360.0;
      while (yaw < -180.0) yaw += 360.0;
      const double pitch =
          pitchToo
              ? (std::atan2(dy, std::hypot(dx, dz)) - std::atan2(f.y, std::hypot(f.x, f.z))) * 180.0 / M_PI
              : 0.0;
      if (std::abs(yaw) < 1.0 && std::abs(pitch) < 1.0) return true;
      g.ask({{"op", "input"},
             {"look", {std::clamp(yaw, -10.0, 10.0) * 0.5, std::clamp(pitch, -10.0, 10.0) * 0.5}}});
      g.frames(1);
    }
    return false;
  }

  gw::testing::DrivenGame g{
      {"--offline", "--profile", gw::testing::freshProfileDir("gravewick-setpieces"), "--seed", "5"}};
};

TEST_F(ScrapYard, TheSpawnersZombiesComeAndFallToThePlayersGunTheCarBurnsAndTheBomberEndsTheMission) {
  // The spawner's first zombie is out 0.1 s into the waves, named "Enemy", walking at the player.
  g.advance(0.3);
  const json sent = g.ask({{"op", "find"}, {"name", "Enemy"}});
  ASSERT_GE(sent["objects"].size(), 1u) << sent.dump();
  const std::string zombie = sent["objects"][0]["path"];
  const Vec player = at(scene::kPlayer);
  const double startDistance = flatDistance(at(zombie), player);
  g.advance(2.0);
  EXPECT_LT(flatDistance(at(zombie), player), startDistance - 1.0) << "it walks to where the player stood";

  // The car: driven to P1, on to P2, stopped there burning; its riders gone 2 s later.
  const std::string car = "Mission 03/Enemies/Car Attack/Zombie Car";
  bool stopped = false;
  for (int i = 0; i < 40 * 60 && !stopped; i += 10) {
    g.frames(10);
    stopped = g.get(car, "CarMovement", "IsReachAtTarget")["value"] == true;
  }
  ASSERT_TRUE(stopped) << "the car never reached P2; it is at " << at(car).x << ", " << at(car).z;
  EXPECT_LT(flatDistance(at(car), at("Mission 03/Enemies/Car Attack/P2")), 1.5);
  EXPECT_TRUE(g.active(car + "/Fire"));
  EXPECT_TRUE(g.ask({{"op", "object"}, {"path", car + "/Rider 1"}})["exists"].get<bool>());
  g.advance(2.2);
  EXPECT_FALSE(g.ask({{"op", "object"}, {"path", car + "/Rider 1"}})["exists"].get<bool>());
  EXPECT_TRUE(g.active(car + "/Fire")) << "the wreck burns on";

  // Shot down through the player's own trigger once it is close, aimed at its chest.
  for (int i = 0; i < 60 * 60 && flatDistance(at(zombie), at(scene::kPlayer)) > 16.0; i += 10) g.frames(10);
  ASSERT_LT(flatDistance(at(zombie), at(scene::kPlayer)), 16.0) << "it never came near";
  const int killsBefore = g.session("KillEnemy").get<int>();
  bool dead = false;
  for (int i = 0; i < 40 && !dead; ++i) {
    Vec chest = at(zombie);
    chest.y += 1.2;
    face(chest, true);
    g.ask({{"op", "input"}, {"action", "fire"}, {"down", true}});
    g.frames(3);
    g.ask({{"op", "input"}, {"action", "fire"}, {"down", false}});
    g.frames(80);  // the gun's time between shots
    dead = g.get(zombie, "AI_For_Zombie", "Is_zombie_kill")["value"] == true;
    if (i % 4 == 3) g.ask({{"op", "input"}, {"action", "reload"}, {"tap", true}});
  }
  ASSERT_TRUE(dead) << "the biting zombie never fell to the gun";
  EXPECT_GT(g.session("KillEnemy").get<int>(), killsBefore);
  const std::string animState = g.get(zombie, "Animator", "state")["value"].get<std::string>();
  EXPECT_TRUE(animState == "death1" || animState == "death2") << animState;

  // The bomber: the alert once within 30 m, and the mission fails when the player reaches it.
  const std::string bomber = "Mission 03/Enemies/Suicide Bomber";
  const Vec bomberAt = at(bomber);
  EXPECT_EQ(g.get(bomber, "Suicide", "is_suiciderNearbyShow")["value"], false);
  bool alerted = false, farWhenAlerted = false;
  // Round the barricade in front of the start, then straight at the bomber.
  const Vec legs[] = {{-5.0, 0.0, 15.5}, {-8.0, 0.0, 10.0}, bomberAt};
  for (const Vec& leg : legs)
    for (int i = 0; i < 400 && g.active(bomber) && flatDistance(at(scene::kPlayer), leg) > 1.0; ++i) {
      face(leg, false);
      g.ask({{"op", "input"}, {"move", {0.0, 1.0}}});
      g.frames(3);
      if (!alerted && g.get(bomber, "Suicide", "is_suiciderNearbyShow")["value"] == true) {
        alerted = true;
        const double d = g.get(bomber, "Suicide", "playerDistance")["value"].get<double>();
        farWhenAlerted = d > 25.0 && d < 30.0;
      }
    }
  g.ask({{"op", "input"}, {"move", {0.0, 0.0}}});
  EXPECT_TRUE(alerted);
  EXPECT_TRUE(farWhenAlerted) << "the alert comes as the player crosses 30 m";
  ASSERT_FALSE(g.active(bomber)) << "the walk never reached the bomber; it is "
                                 << flatDistance(at(scene::kPlayer), bomberAt) << " m off";
  EXPECT_EQ(g.get(bomber, "Suicide", "isDead")["value"], true);
  const json blasts = g.ask({{"op", "find"}, {"name", "Explosion"}});
  ASSERT_GE(blasts["objects"].size(), 1u);
  EXPECT_LT(flatDistance(at(blasts["objects"][0]["path"]), bomberAt), 1.0)
      << "the explosion is at the bomber";
  bool over = false;
  for (int i = 0; i < 60 && !over; ++i) {
    g.advance(0.1);
    over = g.session("IsGameOver") == true;
  }
  EXPECT_TRUE(over) << "the mission fails";
  EXPECT_TRUE(g.ask({{"op", "quit"}})["ok"].get<bool>());
}

}  // namespace
