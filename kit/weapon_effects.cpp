/*
 * Builds each explosion from scene objects with limited lives and hands muzzle flashes, tracers
 * and impacts straight to the renderer's spawn functions. ExplosionEffect keeps a reference to its
 * latest blast, so a repeat call close in time and place can reuse that object. The blast's light
 * is driven by a FadingLight on the same object, which dims it at each update and can be started
 * over.
 */
#include "kit/weapon_effects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/render/effects_service.h"
#include "engine/render/scene_components.h"
#include "kit/sound.h"
#include "state/PlayerPref.h"

namespace kit {

void WeaponEffects::bind(gw::Binder<WeaponEffects>& b) {
  b.field("explosionSound", &WeaponEffects::explosionSound);
  b.field("debrisCount", &WeaponEffects::debrisCount);
  b.field("debrisLife", &WeaponEffects::debrisLife);
  b.field("lightIntensity", &WeaponEffects::lightIntensity);
  b.field("lightRange", &WeaponEffects::lightRange);
  b.field("lightTime", &WeaponEffects::lightTime);
}

// The flag is cleared and the fireball spawned before the check for a repeat, so both happen on
// every call, reused blast or not.
gw::Object& WeaponEffects::ExplosionEffect(glm::vec3 position) {
  PlayerPref::isGarnadeThrough = false;
  gw::render::spawnExplosion(world(), position, explosionRadius);

  // The time-over blast is asked for every frame while the shield holds: one that is still
  // flashing at the same spot is lit up again instead of piling up lights, debris and sounds.
  if (gw::Object* last = lastBoom_.get(); last && !last->destroying() && time().time - lastBoomTime_ < 0.5 &&
                                          glm::distance(last->transform().position(), position) < 1.0f) {
    // Moving the time forward lets a run of calls, each less than 0.5 s after the one before, keep
    // one object. Its removal, set when it was created, is not put off here, so a longer run goes
    // on to a new explosion.
    lastBoomTime_ = time().time;
    if (auto* fade = last->getComponent<FadingLight>()) fade->restart();
    return *last;
  }

  gw::Object& boom = world().createObject(kExplosionName);
  lastBoom_ = boom.ref();
  lastBoomTime_ = time().time;
  boom.transform().setPosition(position);
  auto& light = boom.addComponent<gw::render::LightComponent>();
  light.color = {1.0f, 0.55f, 0.2f};
  light.intensity = lightIntensity;
  light.range = lightRange;
  auto& fade = boom.addComponent<FadingLight>();
  fade.life = lightTime;
  // Must match the light's own intensity above, or the brightness would jump at the first update.
  fade.startIntensity = lightIntensity;
  if (world().service<gw::audio::AudioService>()) {
    auto& src = boom.addComponent<gw::audio::AudioSource>();
    src.playOnAwake = false;
    src.spatialBlend = 1.0f;
    src.maxDistance = 120.0f;
  }
  playSound(boom, explosionSound);
  world().destroy(boom, 3.0f);  // the sound needs the object for as long as it plays

  // Debris: a few chunks thrown up and out, scorched dark.
  auto& rnd = world().random();
  const gw::render::MeshDesc chunk =
      gw::render::MeshDesc::box({0.12f, 0.08f, 0.1f}, {0.16f, 0.13f, 0.1f, 1.0f});
  for (int i = 0; i < debrisCount; ++i) {
    gw::Object& d = world().createObject("Debris");
    // A random angle in radians, a full turn at most, gives a level direction of length 1: angle 0
    // gives (1, 0, 0), so that chunk starts 0.3 to the side and 0.3 above the blast.
    const float a = rnd.range(0.0f, 6.2831853f);
    const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
    d.transform().setPosition(position + out * 0.3f + glm::vec3(0.0f, 0.3f, 0.0f));
    d.addComponent<gw::render::MeshRenderer>(chunk);
    auto& box = d.addComponent<gw::physics::BoxCollider>();
    // The same size as the drawn box in `chunk`; change the two together.
    box.size = {0.12f, 0.08f, 0.1f};
    auto& body = d.addComponent<gw::physics::RigidBody>();
    body.mass = 0.2f;
    body.angularDrag = 0.5f;
    body.setVelocity(out * rnd.range(3.0f, 8.0f) + glm::vec3(0.0f, rnd.range(3.0f, 7.0f), 0.0f));
    body.setAngularVelocity({rnd.range(-10.0f, 10.0f), rnd.range(-10.0f, 10.0f), rnd.range(-10.0f, 10.0f)});
    world().destroy(d, debrisLife);
  }
  return boom;
}

void WeaponEffects::MuzzleFlash(glm::vec3 position, glm::vec3 direction) {
  gw::render::spawnMuzzleFlash(world(), position, direction, 8);
}

void WeaponEffects::Tracer(glm::vec3 from, glm::vec3 to) { gw::render::spawnTracer(world(), from, to); }

void WeaponEffects::Impact(glm::vec3 point, glm::vec3 normal, bool flesh) {
  if (flesh)
    gw::render::spawnBloodPuff(world(), point, normal);
  else
    gw::render::spawnHitSpark(world(), point, normal);
}

// The light has to be enabled again as well as brightened, because update() switches it off once
// the fade has ended.
void FadingLight::restart() {
  age_ = 0.0f;
  if (auto* light = object().getComponent<gw::render::LightComponent>()) {
    light->enabled = true;
    light->intensity = startIntensity;
  }
}

void FadingLight::update() {
  age_ += time().deltaTime;
  auto* light = object().getComponent<gw::render::LightComponent>();
  if (!light) return;
  // k runs from 1 down to 0 over `life`; a life of zero or less gives 0 at once and avoids the
  // division. Squaring it makes the light drop fast at first: with 7 over 0.6 s, 0.3 s in, k is
  // 0.5 and the intensity 1.75.
  const float k = life > 0.0f ? std::clamp(1.0f - age_ / life, 0.0f, 1.0f) : 0.0f;
  light->intensity = startIntensity * k * k;
  if (k <= 0.0f) light->enabled = false;
}

}  // namespace kit
