// Visual effects from game code, without GL: the kit's weapons and throwables call spawn*() with
// world positions; the world's EffectService keeps the particles and advances them on scaled time
// (a paused game freezes its sparks), and the scene renderer draws them when there is a window.
// Headless runs keep the same service, so tests can count what was spawned.
//
// Rules:
// - The service installs itself on the first spawn (or effectsOf), with its own Late system, so
//   no start-up order is needed and a world without a renderer still ages its effects.
// - Particles have a hard cap (EffectSystem): a long firefight never grows memory.
// - `layer` is the scene layer the effect is drawn on: a flash at the muzzle of the gun in hand
//   goes on the weapon's layer (8, or 22 with the scope open) so the weapon camera draws it.
#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/render/effects.h"

namespace gw::render {

// How many effects of each kind were spawned since the service started (tests, the bot's log).
struct EffectCounts {
  int muzzleFlashes = 0;
  int tracers = 0;
  int hitSparks = 0;
  int bloodPuffs = 0;
  int explosions = 0;
};

class EffectService : public Service {
 public:
  EffectSystem system;
  EffectCounts counts;
};

// The world's effect service, installed on first use.
EffectService& effectsOf(World& world);

// A flash and a short light at the muzzle, looking along `direction`.
void spawnMuzzleFlash(World& world, glm::vec3 position, glm::vec3 direction, std::uint8_t layer = 0);
// A bright streak from the muzzle to the hit point, gone in a few frames.
void spawnTracer(World& world, glm::vec3 from, glm::vec3 to);
// Sparks bouncing off a hard surface; `normal` points away from the surface.
void spawnHitSpark(World& world, glm::vec3 position, glm::vec3 normal);
// A red puff where a bullet hits flesh; `direction` is the bullet's travel.
void spawnBloodPuff(World& world, glm::vec3 position, glm::vec3 direction);
// One tongue of a fire that keeps burning (see EffectSystem::flames); ask a few times a frame.
void spawnFlames(World& world, glm::vec3 position, float size = 1.0f);
// A fireball, smoke, sparks and a strong orange light; `radius` in metres scales it all.
void spawnExplosion(World& world, glm::vec3 position, float radius = 3.0f);

}  // namespace gw::render
