#include "state/scene_names.h"
#include "content/zombies.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/yard.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI.h"
#include "game/enemies/enemy_build.h"
#include "kit/character_damage.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"
#include "kit/waypoint_group.h"

namespace content {

namespace {

// Torn, faded clothes and skins from sickly to corpse-pale green.
constexpr glm::vec4 kShirts[] = {{0.24f, 0.19f, 0.15f, 1}, {0.17f, 0.20f, 0.23f, 1}, {0.31f, 0.13f, 0.11f, 1},
                                 {0.25f, 0.24f, 0.19f, 1}, {0.20f, 0.23f, 0.17f, 1}};
constexpr glm::vec4 kPants[] = {{0.13f, 0.13f, 0.17f, 1}, {0.20f, 0.17f, 0.13f, 1}, {0.10f, 0.11f, 0.10f, 1}};

float unit(int seed, int salt) {
  const unsigned h = unsigned(seed) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

void zombieVoice(AI& ai) {
  ai.tauntSnds = {"ZombieMoan1", "ZombieMoan2", "ZombieMoan3"};
  ai.tauntDelay = 4.0f;
  ai.tauntChance = 0.35f;
  ai.footSteps = {"Footstep1", "Footstep2", "Footstep3", "Footstep4"};
  ai.footStepVol = 0.35f;
}

AI& zombie(gw::Object& root, enemies::NpcSettings settings) {
  AI& ai = enemies::buildNpc(root, settings);
  ai.factionNum = 2;
  ai.shootAngle = 20.0f;  // a swing reaches wide
  ai.eyeHeight = 1.55f;
  zombieVoice(ai);
  root.getComponent<kit::CharacterDamage>()->IsUseRandomAnimation = true;
  return ai;
}

}  // namespace

gw::Template makeWalkerZombie(gw::World& world) {
  return world.makeTemplate("Walker Zombie", [](gw::Object& root) {
    enemies::NpcSettings settings;
    settings.hitPoints = 100.0f;
    settings.strikeDamage = 12.0f;
    AI& ai = zombie(root, settings);
    ai.walkSpeed = 0.8f;
    ai.runSpeed = 1.8f;
    ai.attackRange = 18.0f;
    ai.listenRange = 25.0f;
    ai.walkStepTime = 0.9f;
    ai.runStepTime = 0.55f;
  });
}

gw::Template makeRunnerZombie(gw::World& world) {
  return world.makeTemplate("Runner Zombie", [](gw::Object& root) {
    enemies::NpcSettings settings;
    settings.hitPoints = 70.0f;
    settings.strikeDamage = 8.0f;
    settings.strikeRate = 0.8f;
    settings.look.shirt = {0.30f, 0.12f, 0.10f, 1};
    AI& ai = zombie(root, settings);
    ai.walkSpeed = 1.2f;
    ai.runSpeed = 5.0f;
    ai.attackRange = 25.0f;
    ai.listenRange = 30.0f;
    ai.alertSnds = {"Scream"};
    ai.walkStepTime = 0.8f;
    ai.runStepTime = 0.32f;
  });
}

gw::Template makeHuntingZombie(gw::World& world) {
  return world.makeTemplate("Hunting Zombie", [](gw::Object& root) {
    enemies::NpcSettings settings;
    settings.hitPoints = 90.0f;
    settings.strikeDamage = 10.0f;
    AI& ai = zombie(root, settings);
    ai.huntPlayer = true;
    ai.walkSpeed = 1.0f;
    ai.runSpeed = 3.2f;
    ai.runStepTime = 0.45f;
  });
}

gw::Template makeSoldier(gw::World& world) {
  return world.makeTemplate("Soldier", [](gw::Object& root) {
    enemies::NpcSettings settings;
    settings.hitPoints = 150.0f;
    settings.strikeDamage = 6.0f;
    settings.strikeRate = 0.15f;
    settings.strikeRange = 60.0f;
    settings.shootRange = 20.0f;
    settings.burstShots = 3;
    settings.burstExtra = 2;
    settings.melee = false;
    settings.strikeSound = "M4";
    settings.look.skin = {0.78f, 0.60f, 0.47f, 1};
    settings.look.shirt = {0.23f, 0.27f, 0.17f, 1};
    settings.look.pants = {0.19f, 0.21f, 0.14f, 1};
    settings.look.tornSleeve = false;
    AI& ai = enemies::buildNpc(root, settings);
    ai.factionNum = 1;
    ai.eyeHeight = 1.6f;
    ai.walkSpeed = 1.6f;
    ai.runSpeed = 4.5f;
    ai.attackRange = 35.0f;
    ai.shootAngle = 4.0f;
    ai.followOnUse = true;
    ai.stayFx1 = ai.stayFx2 = "BeepShort";
    ai.followFx1 = ai.followFx2 = "BeepAlert";
    ai.footSteps = {"Footstep1", "Footstep2", "Footstep3", "Footstep4"};
    ai.walkStepTime = 0.6f;
    ai.runStepTime = 0.35f;
  });
}

gw::Object& placeZombie(gw::World& world, const gw::Template& t, glm::vec3 at, float yawDeg, int seed,
                        gw::Object* parent) {
  return placeZombieAt(world, t, {at.x, yardGroundHeight(at.x, at.z), at.z}, yawDeg, seed, parent);
}

gw::Object& placeZombieAt(gw::World& world, const gw::Template& t, glm::vec3 feet, float yawDeg, int seed,
                          gw::Object* parent) {
  gw::Object& z = world.instantiate(t, feet, glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)), parent);
  if (auto* fig = z.getComponent<gw::render::CharacterFigure>()) {
    fig->skin = glm::mix(glm::vec4(0.50f, 0.64f, 0.41f, 1), glm::vec4(0.66f, 0.73f, 0.55f, 1), unit(seed, 1));
    fig->shirt = kShirts[seed % 5];
    fig->pants = kPants[seed % 3];
    fig->tornSleeve = seed % 2 == 0;
  }
  return z;
}

void addMissionEnemies(gw::World& world) {
  if (!world.find(scene::kNpcManager)) world.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
  gw::Object& root = world.createObject("Enemies");
  const gw::Template walker = makeWalkerZombie(world);
  const gw::Template runner = makeRunnerZombie(world);
  const gw::Template hunter = makeHuntingZombie(world);

  // A walker on a round across the west and middle of the yard, clear of the cars and crates.
  gw::Object& route = world.createObject("Patrol Route", &root);
  const glm::vec3 points[] = {{-16.0f, 0, 2.0f}, {-3.0f, 0, -10.0f}, {18.0f, 0, -5.0f}};
  int n = 0;
  for (const glm::vec3& p : points) {
    gw::Object& wp = world.createObject("Waypoint " + std::to_string(++n), &route);
    wp.transform().localPosition = {p.x, yardGroundHeight(p.x, p.z), p.z};
  }
  auto& group = route.addComponent<kit::WaypointGroup>();
  gw::Object& patroller = placeZombie(world, walker, {-17.0f, 0, 5.0f}, 150.0f, 1, &root);
  patroller.setName("Patrol Zombie");
  patroller.getComponent<AI>()->waypointGroup = &group;

  // Watch posts, out of reach of the player's start: a walker by the east wall, a runner in the
  // north-west corner.
  gw::Object& post = placeZombie(world, walker, {20.0f, 0, -2.0f}, 220.0f, 2, &root);
  post.setName("Watch Zombie");
  post.getComponent<AI>()->standWatch = true;
  gw::Object& corner = placeZombie(world, runner, {-20.0f, 0, -14.0f}, 135.0f, 3, &root);
  corner.setName("Runner Zombie");
  corner.getComponent<AI>()->standWatch = true;

  // Hunters come in through the north gate, a few at a time.
  gw::Object& spawnerObj = world.createObject("Zombie Spawner", &root);
  spawnerObj.transform().localPosition = {0.0f, yardGroundHeight(0.0f, -25.0f), -25.0f};
  auto& spawner = spawnerObj.addComponent<kit::NPCSpawner>();
  spawner.NPCPrefab = hunter;
  spawner.spawnDelay = 12.0f;
  spawner.maxActiveNpcs = 3;
}

}  // namespace content
