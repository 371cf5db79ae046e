// WeaponEffects: on scene::kPlayer, what the player's guns and grenades look and sound like in the
// world: muzzle flashes, tracers, impact sparks and blood, and the explosion (a fireball in the
// scene's effects, a fading light, flying debris and the blast sound). The effects draw through
// the scene renderer when there is one; lights, debris and sound are scene objects, so they also
// exist headless.
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "state/scene_names.h"

namespace kit {

inline constexpr const char* kExplosionName = "Explosion";

class WeaponEffects : public gw::Behaviour {
  GW_COMPONENT(WeaponEffects, gw::Behaviour)

 public:
  static void bind(gw::Binder<WeaponEffects>& b);

  std::string explosionSound = "Explosion";
  int debrisCount = 8;
  float debrisLife = 4.0f;  // seconds before debris is cleared
  float lightIntensity = 7.0f;
  float lightRange = 16.0f;
  float lightTime = 0.6f;        // seconds for the flash to fade
  float explosionRadius = 3.0f;  // size of the fireball

  // The explosion at `position`; also clears PlayerPref::isGarnadeThrough. Returns the object that
  // carries its light and sound ("Explosion"), removed a few seconds later. Asked again at the
  // same spot within half a second, it flares the same explosion's light again (the fireball is
  // drawn anew) rather than adding debris and sound.
  gw::Object& ExplosionEffect(glm::vec3 position);
  void MuzzleFlash(glm::vec3 position, glm::vec3 direction);
  void Tracer(glm::vec3 from, glm::vec3 to);
  // A bullet's hit: blood on flesh, sparks elsewhere.
  void Impact(glm::vec3 point, glm::vec3 normal, bool flesh);

 private:
  gw::ObjectRef lastBoom_;
  double lastBoomTime_ = -1e9;
};

// A light that fades to nothing over its life, then leaves (explosions, muzzle flashes).
class FadingLight : public gw::Behaviour {
  GW_COMPONENT(FadingLight, gw::Behaviour)

 public:
  float life = 0.5f;
  float startIntensity = 1.0f;
  // Back to full brightness, fading again.
  void restart();

 protected:
  void update() override;

 private:
  float age_ = 0.0f;
};

}  // namespace kit
