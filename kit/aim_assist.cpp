/*
 * Helps a player's aim toward hostile characters in two steps. assistTargets gathers the visible
 * ones as points in the view's own space, where ahead is -z, and aimAssistStep turns such points
 * into a slowdown and a small turn toward the one nearest the axis. Both apply the same range and
 * cone limits, so points from elsewhere are filtered too.
 */
#include "kit/aim_assist.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/world.h"
#include "kit/character_damage.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/shot.h"

namespace kit {

namespace {
// Degrees off the view's axis of a point ahead.
float offAxis(const glm::vec3& p) { return glm::degrees(std::atan2(std::hypot(p.x, p.y), -p.z)); }
}  // namespace

AimAssistStep aimAssistStep(std::span<const glm::vec3> targets, float dt, bool steering,
                            const AimAssistTuning& t) {
  AimAssistStep step;
  const glm::vec3* best = nullptr;
  // Starting at the cone's edge means a target must lie inside it to win.
  float bestOff = t.pullCone;
  for (const glm::vec3& p : targets) {
    const float dist = glm::length(p);
    if (p.z >= 0.0f || dist > t.range || dist < 0.01f) continue;
    const float off = offAxis(p);
    // The body's angular size shrinks with distance: a radius of 0.4 covers about 11.3 degrees at
    // 2 units and 2.3 at 10. This applies to any target under the axis, even without steering.
    if (off <= glm::degrees(std::atan2(t.bodyRadius, dist))) step.slow = t.slowdown;
    if (off < bestOff) {
      bestOff = off;
      best = &p;
    }
  }
  // A target exactly on the axis needs no pull, and bestOff divides below.
  if (!best || !steering || dt <= 0.0f || bestOff <= 0.0f) return step;
  const glm::vec3& p = *best;
  // Yaw, then pitch: a target to the right gives a negative yaw, one above a positive pitch.
  const glm::vec2 gap{glm::degrees(std::atan2(-p.x, -p.z)),
                      glm::degrees(std::atan2(p.y, std::hypot(p.x, p.z)))};
  // With a rate of 30, a step of 0.02 and a target 4 degrees off, the share is 0.6 / 4 = 0.15 of
  // the gap. The cap of 1 prevents overshooting.
  step.pull = gap * std::min(1.0f, t.pullRate * dt / bestOff);
  return step;
}

// The list is emptied first, so without a registry the caller gets no stale targets.
void assistTargets(gw::Object& view, const AimAssistTuning& t, std::vector<glm::vec3>& out) {
  out.clear();
  gw::World& w = view.world();
  gw::Object* manager = w.find(scene::kNpcManager);
  auto* registry = manager ? manager->getComponent<NPCRegistry>() : nullptr;
  if (!registry) return;
  const gw::Transform& eye = view.transform();
  const glm::vec3 from = eye.position();
  for (const gw::Ref<gw::Component>& r : registry->Npcs) {
    gw::Component* c = r.get();
    auto* agent = dynamic_cast<NpcAgent*>(c);
    if (!c || !agent || !c->object().activeInHierarchy() || !hostileFactions(1, agent->npcFaction()))
      continue;
    gw::Object& npc = c->object();
    auto* body = npc.getComponent<CharacterDamage>();
    if (!body) body = npc.getComponentInChildren<CharacterDamage>();
    if (body && body->dead()) continue;
    // An eye height of 1.6 puts the point 1.2 above the NPC's position.
    const glm::vec3 at = npc.transform().position() + glm::vec3(0.0f, agent->npcEyeHeight() * 0.75f, 0.0f);
    const glm::vec3 local = eye.inverseTransformPoint(at);
    const float dist = glm::length(local);
    if (local.z >= 0.0f || dist > t.range || offAxis(local) >= t.pullCone) continue;
    // Nothing but the NPC itself between the eye and its chest.
    if (auto hit = castShot(w, from, (at - from) / dist, dist)) {
      gw::Object* o = hit->object.get();
      auto* hitBody = o ? o->getComponentInParent<CharacterDamage>() : nullptr;
      // At distance 10, a hit at 9.5 passes; one at 8 blocks unless it struck this NPC's own body.
      if (hit->distance < dist - 0.6f && !(body && hitBody == body)) continue;
    }
    out.push_back(local);
  }
}

}  // namespace kit
