// Zombie and soldier templates, made from the kinds table (content/data/zombies.json, read by
// content/zombie_kinds.h), and the enemies of the playable mission area: a patrol route, a watch
// post and a spawner of hunting zombies.
//
// Every template is a jointed figure with the shared NPC animator ("Idle", "Walk", "Run",
// "Attack", "death_1", "death_2", flag "Attacking"), hit zones on layer 13 (head "HeadShot",
// torso "BodyShot", legs "LegShot"), a health bar and the AI controller, tuned by its kind:
// - walker: slow, strikes at arm's length, moans; stands watch or patrols.
// - runner: quick, screams once when it notices the player.
// - hunter: hunts the player from the start (the spawner's zombie).
// - trooper: a turned soldier in fatigues: slow to fall, hits hard, hunts.
// - soldier: the player's side (faction 1); fires bursts, follows or stays when used.
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/world.h"

namespace content {

// The template of the table's kind `kindName` (a walker, with a log line, for an unknown kind).
gw::Template makeNpcKind(gw::World& world, const std::string& kindName);
gw::Template makeWalkerZombie(gw::World& world);
gw::Template makeRunnerZombie(gw::World& world);
gw::Template makeHuntingZombie(gw::World& world);
gw::Template makeSoldier(gw::World& world);

// A copy of a zombie template at `at` (on the ground) facing `yawDeg`, its clothes varied by `seed`.
gw::Object& placeZombie(gw::World& world, const gw::Template& t, glm::vec3 at, float yawDeg, int seed,
                        gw::Object* parent = nullptr);
// The same with the feet given exactly (another area's ground).
gw::Object& placeZombieAt(gw::World& world, const gw::Template& t, glm::vec3 feet, float yawDeg, int seed,
                          gw::Object* parent = nullptr);

// Puts the mission area's enemies into the loaded gameplay scene: a walker patrolling a route of
// three waypoints across the yard, two watch posts (a walker and a runner) and a spawner of
// hunting zombies by the north gate. Makes "NPC Manager" when the scene has none.
void addMissionEnemies(gw::World& world);

}  // namespace content
