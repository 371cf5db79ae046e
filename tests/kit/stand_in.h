// A stand-in mission manager that records the hooks the kit calls, and a fixture that resets the
// session state the kit reads.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "kit/mission_hooks.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

// Keeps the hook names in call order, so tests can check sequences as well as counts. Arguments go
// into separate lists, where the nth entry belongs to the nth call of that hook and not to the nth
// entry of calls.
struct StandInManager : gw::Behaviour, kit::MissionHooks {
  GW_COMPONENT(StandInManager, gw::Behaviour)
 public:
  std::vector<std::string> calls;
  std::vector<float> health;
  std::vector<std::string> areas;
  std::vector<float> distances;

  int count(const std::string& hook) const {
    int n = 0;
    // A matching name adds 1 and any other adds 0. The match is exact, so a misspelt hook counts
    // as 0.
    for (auto& c : calls) n += c == hook;
    return n;
  }
  void KillEnemy() override { calls.push_back("KillEnemy"); }
  void Health(float hp) override {
    calls.push_back("Health");
    health.push_back(hp);
  }
  void Ammo() override { calls.push_back("Ammo"); }
  void SaveTotalHeadShoot(const std::string& a) override {
    calls.push_back("SaveTotalHeadShoot");
    areas.push_back(a);
  }
  void SaveTotalDistanceShot(float m) override {
    calls.push_back("SaveTotalDistanceShot");
    distances.push_back(m);
  }
  void GameOver() override { calls.push_back("GameOver"); }
  void StartArmor() override { calls.push_back("StartArmor"); }
  void CrossHairShow() override { calls.push_back("CrossHairShow"); }
  void CrossHairHide() override { calls.push_back("CrossHairHide"); }
  void Zoom_in1() override { calls.push_back("Zoom_in1"); }
  void Zoom_out() override { calls.push_back("Zoom_out"); }
  void usegarnade() override { calls.push_back("usegarnade"); }
  void healthTextanimate() override { calls.push_back("healthTextanimate"); }
  void magzinefullanimation() override { calls.push_back("magzinefullanimation"); }
};

class KitTest : public ::testing::Test {
 protected:
  // PlayerPref is static and outlives each test, so values set by one would leak into the next.
  // Settings missing from this list, such as Sensitivity, are not reset here.
  void SetUp() override {
    PlayerPref::is_apply_chang = true;
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsStartArmor = false;
    PlayerPref::IsGameOver = false;
    PlayerPref::IsSoundOn = true;
    PlayerPref::KillEnemy = 0;
    PlayerPref::TotalEnemy = 10;
    PlayerPref::Total_Enemy_Instantitale = 0;
    PlayerPref::TotalGrenade = 0;
    // The manager sits on an object with the mission manager's scene name and belongs to the
    // world, so the pointer is valid as long as the world is.
    manager = &world.createObject(scene::kMissionManager).addComponent<StandInManager>();
  }
  // Steps are fixed at 0.02 s. The helper below rounds to the nearest whole frame, so 0.1 s gives
  // 5 steps and 1.2 s gives 60.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 50.0f);
  }
  // Scaled seconds, in whole frames of 0.02 s.
  void seconds(float s) { frame(static_cast<int>(s * 50.0f + 0.5f)); }

  gw::World world;
  StandInManager* manager = nullptr;
};
