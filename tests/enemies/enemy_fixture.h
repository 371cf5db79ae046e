// A small baked level for the enemy scene tests: a 40 m floor, a sealed room to hide the player
// in, the player rig the NPCs read (capsule, walker, one gun), scene::kNpcManager and a recording
// stand-in for the mission manager on scene::kMissionManager. Frames run at a fixed 1/50 s.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "game/enemies/AI.h"
#include "game/enemies/FacingtoCanera.h"
#include "game/enemies/enemy_build.h"
#include "kit/fps_player.h"
#include "kit/mission_hooks.h"
#include "kit/player_layers.h"
#include "kit/sound.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

struct RecordingManager : gw::Behaviour, kit::MissionHooks {
  GW_COMPONENT(RecordingManager, gw::Behaviour)
 public:
  int kills = 0;
  std::vector<std::string> areas;
  void KillEnemy() override { ++kills; }
  void SaveTotalHeadShoot(const std::string& a) override { areas.push_back(a); }
  std::vector<glm::vec3> timeovers;
  void Timeover(glm::vec3 at) override { timeovers.push_back(at); }
};

class EnemyTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    PlayerPref::is_apply_chang = true;
    PlayerPref::IsSoundOn = true;
    PlayerPref::KillEnemy = 0;
    PlayerPref::TotalEnemy = 50;
    PlayerPref::Total_Enemy_Instantitale = 0;
    PlayerPref::IsPickArmor = false;
    PlayerPref::IsGameOver = false;
    gw::setLogEcho(false);
    world.random().setSeed(7);
    gw::physics::installPhysics(world);
    gw::nav::installNavigation(world);
    gw::anim::installAnimation(world);
    gw::audio::installAudio(world, true);
    kit::setSoundSink([this](gw::Object&, std::string_view clip) { sounds.emplace_back(clip); });

    gw::Object& floor = world.createObject("Floor");
    auto& g = floor.addComponent<gw::nav::NavGeometry>();
    g.center = {0, -0.05f, 0};
    g.size = {40, 0.1f, 40};
    auto& ground = floor.addComponent<gw::physics::BoxCollider>();  // the player's walker stands on it
    ground.center = g.center;
    ground.size = g.size;
    // A sealed room around (0, 0, 12): seen into and walked into by nobody.
    wall({0, 1.5f, 10}, {4.4f, 3, 0.2f});
    wall({0, 1.5f, 14}, {4.4f, 3, 0.2f});
    wall({-2.1f, 1.5f, 12}, {0.2f, 3, 4});
    wall({2.1f, 1.5f, 12}, {0.2f, 3, 4});
    manager = &world.createObject(scene::kMissionManager).addComponent<RecordingManager>();
    registry = &world.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();

    player = &world.createObject(scene::kPlayer);
    player->setLayer(kit::layer::kPlayer);
    // A posed capsule rather than the walker's controller: the tests place the player by hand.
    auto& capsule = player->addComponent<gw::physics::CapsuleCollider>();
    capsule.center = {0, 1, 0};
    player->addComponent<gw::physics::RigidBody>().isKinematic = true;
    fps = &player->addComponent<kit::FPSPlayer>();
    walker = &player->addComponent<kit::FPSRigidBodyWalker>();
    weapons = &player->addComponent<kit::PlayerWeapons>();
    gw::Object& gunObj = world.createObject("Gun", player);
    gun = &gunObj.addComponent<kit::WeaponBehavior>();
    gun->range = 1.0f;
    weapons->weaponOrder = {gunObj.ref()};
    place(*player, {0, 0, 30});  // out of the way until a test places it
    bake();
  }
  void TearDown() override { kit::setSoundSink({}); }

  void wall(glm::vec3 c, glm::vec3 size) {
    gw::Object& o = world.createObject("Wall");
    o.transform().localPosition = c;
    o.addComponent<gw::physics::BoxCollider>().size = size;
    auto& g = o.addComponent<gw::nav::NavGeometry>();
    g.size = size;
  }
  void place(gw::Object& o, glm::vec3 at) { o.transform().setPosition(at); }
  void bake() { world.service<gw::nav::NavService>()->rebake(); }

  // An NPC of the shared build. The crowd starts every agent facing +Z, so "in front" of an NPC
  // is further along +Z.
  AI& npc(glm::vec3 at, int faction = 2, enemies::NpcSettings settings = {}) {
    gw::Object& o = world.createObject("Zombie");
    o.transform().setPosition(at);
    AI& ai = enemies::buildNpc(o, settings);
    ai.factionNum = faction;
    return ai;
  }
  static kit::CharacterDamage& cd(AI& ai) { return *ai.object().getComponent<kit::CharacterDamage>(); }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  void seconds(float s) { frame(static_cast<int>(s / kDt + 0.5f)); }
  float now() const { return static_cast<float>(world.time().time); }

  gw::World world;
  RecordingManager* manager = nullptr;
  kit::NPCRegistry* registry = nullptr;
  gw::Object* player = nullptr;
  kit::FPSPlayer* fps = nullptr;
  kit::FPSRigidBodyWalker* walker = nullptr;
  kit::PlayerWeapons* weapons = nullptr;
  kit::WeaponBehavior* gun = nullptr;
  std::vector<std::string> sounds;
};
