// A small headless test level for the player rig: physics and the action state installed, a
// floor, and helpers for walls, beams and dummy NPCs. Input goes through the action state, as a
// player's keys or a bot's would.
#pragma once
#include <string>

#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "engine/platform/platform_service.h"
#include "kit/actions.h"
#include "kit/character_damage.h"
#include "kit/fps_player.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/player_rig.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "stand_in.h"

class LevelTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    gw::physics::installPhysics(world);
    platform = &gw::platform::installPlatform(world);
    PlayerPref::primarygun = 1;  // M4 in hand
    PlayerPref::secondarygun = 0;
    PlayerPref::AutoFire = false;
    PlayerPref::IsZoom = false;
    block("Floor", {0, -0.5f, 0}, {60, 1, 60});
  }
  void TearDown() override { PlayerPref::AutoFire = true; }

  // A static box centred at `at`.
  gw::Object& block(const std::string& name, glm::vec3 at, glm::vec3 size) {
    auto& o = world.createObject(name);
    o.transform().localPosition = at;
    o.addComponent<gw::physics::BoxCollider>().size = size;
    return o;
  }
  // The player standing at `feet`, facing -Z, look handed over.
  gw::Object& spawnPlayer(glm::vec3 feet = {0, 0, 0}) {
    kit::PlayerRigSettings s;
    s.feet = feet;
    s.lookReady = true;
    s.sound = false;
    player = &kit::createPlayer(world, s);
    frame(2);
    return *player;
  }
  // A target standing on the floor: a capsule body on layer 13 with a damage component, a head
  // taller than the player's eye.
  kit::CharacterDamage& dummy(glm::vec3 feet, float hp = 100.0f, const std::string& name = "Dummy") {
    auto& o = world.createObject(name);
    o.setLayer(13);
    o.transform().localPosition = feet + glm::vec3(0, 1.2f, 0);
    auto& cap = o.addComponent<gw::physics::CapsuleCollider>();
    cap.radius = 0.35f;
    cap.height = 2.4f;
    auto& cd = o.addComponent<kit::CharacterDamage>();
    cd.hitPoints = hp;
    cd.removeBody = false;
    return cd;
  }

  gw::platform::ActionState& actions() { return platform->actions; }
  void hold(kit::Action a, bool down = true) { actions().set(a, down); }
  void tap(kit::Action a) {
    actions().tap(a);
    frame();
  }
  kit::FPSRigidBodyWalker& walker() { return *player->getComponent<kit::FPSRigidBodyWalker>(); }
  kit::PlayerWeapons& weapons() { return *player->getComponentInChildren<kit::PlayerWeapons>(true); }
  glm::vec3 feet() { return player->transform().position() - glm::vec3(0, walker().capsule * 0.5f, 0); }

  gw::platform::PlatformService* platform = nullptr;
  gw::Object* player = nullptr;
};
