/*
 * Turns entries of the kinds table into NPC templates and puts copies of them into a scene. A
 * template's builder carries its own copy of the entry and writes the tuning onto the AI that the
 * shared NPC builder returns. Placing a copy looks the entry up again by the template's name, to
 * decide whether skin and clothes may vary with the seed. The yard's own enemies are set up last,
 * through the same two steps.
 */
#include "content/zombies.h"
#include "state/scene_names.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/yard.h"
#include "content/zombie_kinds.h"
#include "engine/core/log.h"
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
constexpr glm::vec4 kShirts[] = {{0.24f, 0.19f, 0.15f, 1},
                                 {0.17f, 0.20f, 0.23f, 1},
                                 {0.31f, 0.13f, 0.11f, 1},
                                 {0.25f, 0.24f, 0.19f, 1},
                                 {0.20f, 0.23f, 0.17f, 1}};
// The lengths of both palettes, 5 and 3, are repeated as plain numbers in placeZombieAt; a colour
// added or removed here needs the same change there.
constexpr glm::vec4 kPants[] = {{0.13f, 0.13f, 0.17f, 1}, {0.20f, 0.17f, 0.13f, 1}, {0.10f, 0.11f, 0.10f, 1}};

// Hashes seed and salt into a repeatable value from 0 to 1, both ends included: the unsigned
// products wrap, and 16 middle bits are scaled by their maximum. For seed 0 and salt 1 the hash is
// 40503, shifted down to 158, which gives about 0.0024.
float unit(int seed, int salt) {
  const unsigned h = unsigned(seed) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

}  // namespace

gw::Template makeNpcKind(gw::World& world, const std::string& kindName) {
  const ZombieKind* found = zombieKinds().find(kindName);
  if (!found) {
    gw::logLine("zombie kinds: no kind \"" + kindName + "\"; a walker stands in");
    found = zombieKinds().find("walker");
  }
  // Copied by value, because the builder below keeps it for as long as the template needs it. With
  // no walker in the table either, the struct's defaults stand in, which count as a zombie.
  const ZombieKind kind = found ? *found : ZombieKind{};
  return world.makeTemplate(kind.templateName, [kind](gw::Object& root) {
    AI& ai = enemies::buildNpc(root, kind.npc);
    ai.factionNum = kind.zombie ? 2 : 1;
    ai.walkSpeed = kind.walkSpeed;
    ai.runSpeed = kind.runSpeed;
    // The AI's attackRange takes the sight range; the distance to attack from travels separately,
    // inside kind.npc.
    ai.attackRange = kind.sightRange;
    ai.listenRange = kind.hearingRange;
    ai.shootAngle = kind.aimAngle;
    ai.eyeHeight = kind.eyeHeight;
    ai.walkStepTime = kind.walkStepTime;
    ai.runStepTime = kind.runStepTime;
    ai.huntPlayer = kind.huntsPlayer;
    ai.followOnUse = kind.followsOnUse;
    ai.tauntSnds = kind.moans;
    ai.tauntDelay = kind.moanEvery;
    ai.tauntChance = kind.moanChance;
    ai.alertSnds = kind.alertSounds;
    ai.footSteps = kind.footsteps;
    ai.footStepVol = kind.footstepVolume;
    ai.stayFx1 = ai.stayFx2 = kind.stayBeep;
    ai.followFx1 = ai.followFx2 = kind.followBeep;
    // Zombies fall one of two ways, at random.
    if (kind.zombie)
      if (auto* damage = root.getComponent<kit::CharacterDamage>()) damage->IsUseRandomAnimation = true;
  });
}

gw::Template makeWalkerZombie(gw::World& world) { return makeNpcKind(world, "walker"); }
gw::Template makeRunnerZombie(gw::World& world) { return makeNpcKind(world, "runner"); }
gw::Template makeHuntingZombie(gw::World& world) { return makeNpcKind(world, "hunter"); }
gw::Template makeSoldier(gw::World& world) { return makeNpcKind(world, "soldier"); }

// The height in `at` is ignored and replaced by the yard's ground at that x and z.
gw::Object& placeZombie(gw::World& world, const gw::Template& t, glm::vec3 at, float yawDeg, int seed,
                        gw::Object* parent) {
  return placeZombieAt(world, t, {at.x, yardGroundHeight(at.x, at.z), at.z}, yawDeg, seed, parent);
}

gw::Object& placeZombieAt(gw::World& world, const gw::Template& t, glm::vec3 feet, float yawDeg, int seed,
                          gw::Object* parent) {
  const ZombieKind* kind = nullptr;
  // A template carries no link to its kind, so its name is the key. Kinds sharing a template name
  // resolve to the last one, and an unmatched name leaves null, which is dressed like an ordinary
  // zombie.
  for (const ZombieKind& k : zombieKinds().kinds)
    if (k.templateName == t.name()) kind = &k;
  gw::Object& z =
      world.instantiate(t, feet, glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)), parent);
  auto* fig = z.getComponent<gw::render::CharacterFigure>();
  // Zombies' skins vary from sickly to corpse-pale; a uniform's clothes stay as the kind has them.
  if (fig && (!kind || kind->zombie))
    fig->skin = glm::mix(glm::vec4(0.50f, 0.64f, 0.41f, 1), glm::vec4(0.66f, 0.73f, 0.55f, 1), unit(seed, 1));
  // The seed indexes the palettes directly, so it must not be negative. Seed 2 gives shirt 2,
  // pants 2 and a torn sleeve; seed 3 gives shirt 3, pants 0 and whole sleeves. The combination
  // repeats after 30 seeds.
  if (fig && !(kind && kind->uniform)) {
    fig->shirt = kShirts[seed % 5];
    fig->pants = kPants[seed % 3];
    fig->tornSleeve = seed % 2 == 0;
  }
  return z;
}

void addMissionEnemies(gw::World& world) {
  if (!world.find(scene::kNpcManager))
    world.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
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
  // Relies on the AI sitting on the copy's root object; the pointer is used unchecked here and for
  // both watch posts.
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
  // The hunter template is only handed over; no hunter is placed here directly.
  spawner.NPCPrefab = hunter;
  spawner.spawnDelay = 12.0f;
  spawner.maxActiveNpcs = 3;
}

}  // namespace content
