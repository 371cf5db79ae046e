// Aim assist for thumbs and sticks (never for the mouse): while the crosshair lies over an enemy
// the look slows down, and while the player steers (looks or walks) with an enemy a few degrees
// off the crosshair the view is drawn gently toward it. The player's own look always wins: the
// pull is a few degrees a second and stops at the target.
#pragma once
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gw {
class Object;
}

namespace kit {

struct AimAssistTuning {
  float slowdown = 0.5f;     // look speed over an enemy
  float bodyRadius = 0.45f;  // metres round a target's centre that count as "over" it
  float pullCone = 5.0f;     // degrees off the crosshair within which the pull acts
  float pullRate = 8.0f;     // degrees a second
  float range = 80.0f;       // metres
};

struct AimAssistStep {
  float slow = 1.0f;     // multiplies this frame's look
  glm::vec2 pull{0.0f};  // degrees to turn now: x yaw (positive turns left), y pitch (positive up)
};

// Targets as points in the view's own frame (x right, y up, -z ahead, metres). `steering`: the
// player looks or walks this frame.
AimAssistStep aimAssistStep(std::span<const glm::vec3> targetsInView, float dt, bool steering,
                            const AimAssistTuning& tuning = {});

// The living hostile NPCs of the scene's registry that `view` (the main camera) sees within the
// tuning's range and pull cone, as points in the view's frame (their chests); an unobstructed ray
// from the view reaches each. Empty without a registry.
void assistTargets(gw::Object& view, const AimAssistTuning& tuning, std::vector<glm::vec3>& out);

}  // namespace kit
