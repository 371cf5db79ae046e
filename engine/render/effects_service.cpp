/*
 * Gives game code one call per effect and forwards it to the EffectSystem held by the world's
 * service. Each spawn function goes through effectsOf, which installs the service when it is
 * absent, and most also raise a counter.
 */
#include "engine/render/effects_service.h"

#include <glm/geometric.hpp>

namespace gw::render {

EffectService& effectsOf(World& world) {
  if (auto* s = world.service<EffectService>()) return *s;
  auto& s = world.setService(std::make_unique<EffectService>());
  // Registered only together with a new service, so effects are not aged twice a tick. The service
  // is looked up on each run, not captured, and a world without one is skipped.
  world.addSystem(Phase::Late, "effects", [](World& w, float dt) {
    if (auto* fx = w.service<EffectService>()) fx->system.update(dt);
  });
  return s;
}

void spawnMuzzleFlash(World& world, glm::vec3 position, glm::vec3 direction, std::uint8_t layer) {
  // muzzleFlash normalizes the direction, and a zero vector would turn into NaN positions.
  if (glm::length(direction) < 1e-6f) direction = {0, 0, -1};
  EffectService& fx = effectsOf(world);
  fx.system.muzzleFlash(position, direction, layer);
  ++fx.counts.muzzleFlashes;
}

void spawnTracer(World& world, glm::vec3 from, glm::vec3 to) {
  EffectService& fx = effectsOf(world);
  fx.system.tracer(from, to);
  ++fx.counts.tracers;
}

void spawnHitSpark(World& world, glm::vec3 position, glm::vec3 normal) {
  if (glm::length(normal) < 1e-6f) normal = {0, 1, 0};
  EffectService& fx = effectsOf(world);
  fx.system.sparks(position, glm::normalize(normal));
  ++fx.counts.hitSparks;
}

void spawnBloodPuff(World& world, glm::vec3 position, glm::vec3 direction) {
  if (glm::length(direction) < 1e-6f) direction = {0, 0, -1};
  EffectService& fx = effectsOf(world);
  fx.system.blood(position, direction);
  ++fx.counts.bloodPuffs;
}

void spawnFlames(World& world, glm::vec3 position, float size) {
  // Flames have no counter in EffectCounts.
  effectsOf(world).system.flames(position, size > 0.0f ? size : 1.0f);
}

void spawnExplosion(World& world, glm::vec3 position, float radius) {
  EffectService& fx = effectsOf(world);
  fx.system.explosion(position, radius > 0.0f ? radius : 3.0f);
  ++fx.counts.explosions;
}

}  // namespace gw::render
