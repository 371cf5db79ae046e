// The kinds of NPC the missions place, content/data/zombies.json: one entry per kind (the zombies
// "walker", "runner", "hunter", "trooper" and the player's "soldier"), every value with its unit
// and its limits, checked when the table loads. The templates in content/zombies.h are made from
// these entries; mission files name the kinds in their "type" fields.
//
// The fields, their units and limits (all numbers are required; texts, lists and "look" are not):
//
//   kind            text, unique            the name mission files use
//   template        text                    the template's (and its copies') object name
//   side            "zombie" | "player"     faction 2 (zombies) or 1 (the player's side)
//   hitPoints       hit points, 1..10000    health of a fresh copy
//   strikeDamage    hit points, 0..1000     taken by the target per strike (per shot for a gun)
//   strikeRate      s, 0.05..10             between strikes (shots)
//   strikeRange     m, 0.5..200             how far a strike or shot reaches
//   attackDistance  m, 0.5..100             the controller attacks from within this distance
//   burstShots      count, 1..10            shots in a burst (1 for a bite)
//   burstExtra      count, 0..10            at most this many more, at random
//   melee           true | false            strikes at arm's length (no bullet)
//   agentRadius     m, 0.1..1.5             the navigation agent's radius
//   walkSpeed       m/s, 0.1..10            patrolling, wandering
//   runSpeed        m/s, 0.1..15            chasing; not below walkSpeed
//   sightRange      m, 1..200               sees a target this far off
//   hearingRange    m, 0..200               hears shots this far off
//   aimAngle        degrees, 1..90          strikes when the target is within this of its facing
//   eyeHeight       m, 0.2..2.5             sight line above the feet
//   walkStepTime    s, 0.1..3               between footsteps when walking
//   runStepTime     s, 0.1..3               between footsteps when running; not above walkStepTime
//   huntsPlayer     true | false            goes for the player from the start
//   followsOnUse    true | false            follows (or stays) when the player uses it (false)
//   moanEvery       s, 0.5..60              between chances of a moan (4; without moans: unused)
//   moanChance      0..1                    chance of a moan each time (0.35)
//   footstepVolume  0..1                    (0.5)
//   strikeSound, stayBeep, followBeep       sound names (texts)
//   moans, alertSounds, footsteps           lists of sound names
//   look            {"skin", "shirt", "pants": [r, g, b] 0..1, "tornSleeve": true|false,
//                    "uniform": true|false (the placed copies keep these clothes)}
//
// A fault is one log line naming the file and the field ("zombie kinds: zombies.json: field
// \"kinds[1].runSpeed\" must be from 0.1 to 15 m/s (is 40)"), one line for every fault, and then
// nothing of the file is used: each required kind (walker, runner, hunter, soldier) then stands as a
// plain NPC of the structs' defaults, so missions still load and play.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "game/enemies/enemy_build.h"

namespace content {

struct ZombieKind {
  std::string kind;
  std::string templateName;
  bool zombie = true;  // side "zombie"
  enemies::NpcSettings npc;
  float walkSpeed = 1.0f, runSpeed = 3.0f;
  float sightRange = 30.0f, hearingRange = 30.0f;
  float aimAngle = 20.0f, eyeHeight = 1.55f;
  float walkStepTime = 1.0f, runStepTime = 0.5f;
  bool huntsPlayer = false, followsOnUse = false;
  float moanEvery = 4.0f, moanChance = 0.35f, footstepVolume = 0.5f;
  std::string stayBeep, followBeep;
  std::vector<std::string> moans, alertSounds, footsteps;
  bool uniform = false;  // placed copies keep the look's clothes
};

struct ZombieKinds {
  std::vector<ZombieKind> kinds;
  const ZombieKind* find(std::string_view kind) const;
};

// Reads and checks the table's text; every fault is logged (one line each) and gives nullopt.
std::optional<ZombieKinds> parseZombieKinds(std::string_view text, std::string_view fileName);
// The shipped table, read once per process (the plain stand-ins when it does not load).
const ZombieKinds& zombieKinds();

}  // namespace content
