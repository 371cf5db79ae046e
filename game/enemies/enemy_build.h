// Assembles an NPC on an object: navigation agent, jointed figure with its animator, damage, attack
// and the AI controller (in that order: the agent joins the crowd before AI is enabled), hit zones
// on layer 13 (head "HeadShot", torso, legs) with kinematic bodies, and the health bar
// ("powerbar" / "redbar" with FacingtoCanera and its text). Content templates call this with
// their tuning; tests and benchmarks use it to make the same NPCs.
#pragma once
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/anim/controller.h"
#include "engine/core/object.h"

class AI;

namespace enemies {

struct NpcLook {
  glm::vec4 skin{0.56f, 0.68f, 0.45f, 1.0f};  // pale green
  glm::vec4 shirt{0.24f, 0.19f, 0.15f, 1.0f};
  glm::vec4 pants{0.13f, 0.13f, 0.17f, 1.0f};
  bool tornSleeve = true;
};

struct NpcSettings {
  float hitPoints = 100.0f;
  float strikeDamage = 12.0f;
  float strikeRate = 1.0f;
  float strikeRange = 2.6f;
  float shootRange = 1.8f;  // the controller attacks within this distance
  int burstShots = 1;
  int burstExtra = 0;
  bool melee = true;
  std::string strikeSound = "ZombieBite";
  float agentRadius = 0.35f;
  bool zones = true;  // hit zones with bodies
  bool healthBar = true;
  NpcLook look;
};

// The animator controller every humanoid NPC shares: "Idle", "Walk", "Run", "Attack" (back to
// "Idle" when done), "death_1", "death_2", and the flag "Attacking".
std::shared_ptr<const gw::anim::AnimController> npcController();

// Adds the NPC's parts to `root` and returns its controller for tuning.
AI& buildNpc(gw::Object& root, const NpcSettings& settings);

}  // namespace enemies
